// A caller of the installed DLL: constructs, copies and assigns CEncrypt, reaches the ciphers
// through IEncrypt and the digests through CEncrypt, uses the C interface's ciphers, modes and
// digests, and checks published known answers. Prints one line per check and exits 1 if any
// fails.
#include <cipherkit.h>
#include <cipherkit_c.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

void check(const char* what, bool ok) {
  std::printf("%-44s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

// Block-pair words from the standard's bytes: least significant byte first (DES, triple DES,
// RC5) or most significant first (IDEA, CAST-128).
std::uint32_t word_le(const unsigned char* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}
std::uint32_t word_be(const unsigned char* b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 |
         std::uint32_t{b[3]};
}

struct Pair {
  std::uint32_t w[2];
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(w); }
};
Pair pair_le(const unsigned char* b) { return {{word_le(b), word_le(b + 4)}}; }
Pair pair_be(const unsigned char* b) { return {{word_be(b), word_be(b + 4)}}; }
bool same(const Pair& x, const Pair& y) { return x.w[0] == y.w[0] && x.w[1] == y.w[1]; }

void check_ciphers(const char* label, IEncrypt& cipher) {
  char what[64];

  // DES, FIPS 46-3 worked example.
  const unsigned char des_key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  const unsigned char des_pt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char des_ct[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
  DES_ks des;
  cipher.DES_set_key(des_key, &des);
  Pair b = pair_le(des_pt);
  cipher.DES_encrypt1(b.bytes(), &des, 1);
  std::snprintf(what, sizeof what, "%s DES encrypt", label);
  check(what, same(b, pair_le(des_ct)));
  cipher.DES_encrypt1(b.bytes(), &des, 0);
  std::snprintf(what, sizeof what, "%s DES decrypt", label);
  check(what, same(b, pair_le(des_pt)));

  // Triple DES, SP 800-67 three-key example, first block ("The qufc").
  const unsigned char k1[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char k2[8] = {0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01};
  const unsigned char k3[8] = {0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23};
  const unsigned char tdes_pt[8] = {0x54, 0x68, 0x65, 0x20, 0x71, 0x75, 0x66, 0x63};
  const unsigned char tdes_ct[8] = {0xA8, 0x26, 0xFD, 0x8C, 0xE5, 0x3B, 0x85, 0x5F};
  DES_ks ks1, ks2, ks3;
  cipher.DES_set_key(k1, &ks1);
  cipher.DES_set_key(k2, &ks2);
  cipher.DES_set_key(k3, &ks3);
  b = pair_le(tdes_pt);
  cipher.DES_encrypt3(b.bytes(), &ks1, &ks2, &ks3);
  std::snprintf(what, sizeof what, "%s triple DES encrypt", label);
  check(what, same(b, pair_le(tdes_ct)));
  cipher.DES_decrypt3(b.bytes(), &ks1, &ks2, &ks3);
  std::snprintf(what, sizeof what, "%s triple DES decrypt", label);
  check(what, same(b, pair_le(tdes_pt)));

  // RC5-32/12/16, the RC5 paper's first example (all-zero key and block).
  const unsigned char rc5_key[16] = {};
  const unsigned char rc5_pt[8] = {};
  const unsigned char rc5_ct[8] = {0x21, 0xA5, 0xDB, 0xEE, 0x15, 0x4B, 0x8F, 0x6D};
  rc5_key_st rc5;
  cipher.RC5_32_set_key(&rc5, rc5_key);
  b = pair_le(rc5_pt);
  cipher.RC5_32_encrypt(b.bytes(), &rc5);
  std::snprintf(what, sizeof what, "%s RC5 encrypt", label);
  check(what, same(b, pair_le(rc5_ct)));
  cipher.RC5_32_decrypt(b.bytes(), &rc5);
  std::snprintf(what, sizeof what, "%s RC5 decrypt", label);
  check(what, same(b, pair_le(rc5_pt)));

  // IDEA, the example encryption of its description (key words 1..8, block 0, 1, 2, 3).
  const unsigned char idea_key[16] = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8};
  const unsigned char idea_pt[8] = {0, 0, 0, 1, 0, 2, 0, 3};
  const unsigned char idea_ct[8] = {0x11, 0xFB, 0xED, 0x2B, 0x01, 0x98, 0x6D, 0xE5};
  idea_key_st idea_enc, idea_dec;
  cipher.idea_set_encrypt_key(idea_key, &idea_enc);
  cipher.idea_set_decrypt_key(&idea_enc, &idea_dec);
  b = pair_be(idea_pt);
  cipher.idea_encrypt(b.w, &idea_enc);
  std::snprintf(what, sizeof what, "%s IDEA encrypt", label);
  check(what, same(b, pair_be(idea_ct)));
  cipher.idea_encrypt(b.w, &idea_dec);
  std::snprintf(what, sizeof what, "%s IDEA decrypt", label);
  check(what, same(b, pair_be(idea_pt)));

  // CAST-128, RFC 2144 B.1 40-bit key zero-padded to the 8 bytes the operation takes.
  const unsigned char cast_key[8] = {0x01, 0x23, 0x45, 0x67, 0x12, 0x00, 0x00, 0x00};
  const unsigned char cast_pt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char cast_ct[8] = {0x7A, 0xC8, 0x16, 0xD1, 0x6E, 0x9B, 0x30, 0x2E};
  cast_key_st cast;
  cipher.CAST_set_key(&cast, cast_key);
  b = pair_be(cast_pt);
  cipher.CAST_encrypt(b.bytes(), &cast);
  std::snprintf(what, sizeof what, "%s CAST-128 encrypt", label);
  check(what, same(b, pair_be(cast_ct)));
  cipher.CAST_decrypt(b.bytes(), &cast);
  std::snprintf(what, sizeof what, "%s CAST-128 decrypt", label);
  check(what, same(b, pair_be(cast_pt)));
}

// The C interface: RFC 2144's 128-bit key by name over many blocks, RC5's 8 rounds, a mode by
// name both ways, MD5 in pieces, HMAC-MD5 (RFC 2202 case 2), many messages at once, an error.
void check_c_interface() {
  const unsigned char key[16] = {0x01, 0x23, 0x45, 0x67, 0x12, 0x34, 0x56, 0x78,
                                 0x23, 0x45, 0x67, 0x89, 0x34, 0x56, 0x78, 0x9A};
  const unsigned char cast_ct[8] = {0x23, 0x8B, 0x4F, 0xE5, 0x84, 0x7E, 0x44, 0xB2};
  unsigned char blocks[3 * 8];
  for (int i = 0; i < 3; ++i) {
    const unsigned char pt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::memcpy(blocks + 8 * i, pt, 8);
  }
  cipherkit_cipher* cast = nullptr;
  bool ok = cipherkit_cipher_new_by_name(&cast, "CAST5", key, 16, 0) == CIPHERKIT_OK &&
            cipherkit_cipher_encrypt(cast, blocks, blocks, 3) == CIPHERKIT_OK;
  for (int i = 0; ok && i < 3; ++i) ok = std::memcmp(blocks + 8 * i, cast_ct, 8) == 0;
  cipherkit_cipher_free(cast);
  check("C cast5, 16-byte key, 3 blocks", ok);

  // RC5-32/8/16 of the library's known answers: 0102..10, 0011223344556677 -> 825D893E8789F5CD.
  const unsigned char rc5_key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  unsigned char rc5_block[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  const unsigned char rc5_ct[8] = {0x82, 0x5D, 0x89, 0x3E, 0x87, 0x89, 0xF5, 0xCD};
  cipherkit_cipher* rc5 = nullptr;
  check("C rc5, 8 rounds",
        cipherkit_cipher_new(&rc5, CIPHERKIT_RC5, rc5_key, 16, 8) == CIPHERKIT_OK &&
            cipherkit_cipher_encrypt(rc5, rc5_block, rc5_block, 1) == CIPHERKIT_OK &&
            std::memcmp(rc5_block, rc5_ct, 8) == 0);
  cipherkit_cipher_free(rc5);

  const unsigned char iv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
  const char text[] = "Attack at dawn";
  const unsigned char expected[16] = {0x06, 0xC3, 0x48, 0x61, 0xCE, 0x18, 0x1E, 0x58,
                                      0xF0, 0x76, 0x38, 0x0C, 0xD6, 0x00, 0xEC, 0x95};
  unsigned char out[32], back[32];
  std::size_t head = 0, tail = 0, back_head = 0, back_tail = 0;
  cipherkit_mode *encrypt = nullptr, *decrypt = nullptr;
  ok = cipherkit_mode_new(&encrypt, "cast5-cbc", CIPHERKIT_ENCRYPT, key, 16, iv, 8,
                          CIPHERKIT_PADDING_PKCS7, 0) == CIPHERKIT_OK &&
       cipherkit_mode_update(encrypt, reinterpret_cast<const unsigned char*>(text), 14, out,
                             sizeof out, &head) == CIPHERKIT_OK &&
       cipherkit_mode_finish(encrypt, out + head, sizeof out - head, &tail) == CIPHERKIT_OK &&
       head + tail == 16 && std::memcmp(out, expected, 16) == 0 &&
       cipherkit_mode_new(&decrypt, "cast5-cbc", CIPHERKIT_DECRYPT, key, 16, iv, 8,
                          CIPHERKIT_PADDING_PKCS7, 0) == CIPHERKIT_OK &&
       cipherkit_mode_update(decrypt, out, 16, back, sizeof back, &back_head) == CIPHERKIT_OK &&
       cipherkit_mode_finish(decrypt, back + back_head, sizeof back - back_head, &back_tail) ==
           CIPHERKIT_OK &&
       back_head + back_tail == 14 && std::memcmp(back, text, 14) == 0;
  cipherkit_mode_free(encrypt);
  cipherkit_mode_free(decrypt);
  check("C cast5-cbc both ways", ok);

  const unsigned char abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                 0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  unsigned char digest[16];
  cipherkit_md5* md5 = nullptr;
  check("C md5 in pieces",
        cipherkit_md5_new(&md5) == CIPHERKIT_OK && cipherkit_md5_update(md5, "a", 1) == 0 &&
            cipherkit_md5_update(md5, "bc", 2) == 0 && cipherkit_md5_final(md5, digest) == 0 &&
            std::memcmp(digest, abc, 16) == 0);
  cipherkit_md5_free(md5);
  const unsigned char jefe[16] = {0x75, 0x0c, 0x78, 0x3e, 0x6a, 0xb0, 0xb5, 0x03,
                                  0xea, 0xa8, 0x6e, 0x31, 0x0a, 0x5d, 0xb7, 0x38};
  check("C hmac-md5, RFC 2202 case 2",
        cipherkit_hmac_md5_compute(reinterpret_cast<const unsigned char*>("Jefe"), 4,
                                   "what do ya want for nothing?", 28, digest) == 0 &&
            std::memcmp(digest, jefe, 16) == 0);
  const void* messages[20];
  std::size_t sizes[20];
  for (int i = 0; i < 20; ++i) {
    messages[i] = "abc";
    sizes[i] = 3;
  }
  unsigned char digests[20 * 16];
  ok = cipherkit_md5_many(20, messages, sizes, digests) == CIPHERKIT_OK;
  for (int i = 0; ok && i < 20; ++i) ok = std::memcmp(digests + 16 * i, abc, 16) == 0;
  check("C md5 of 20 messages at once", ok);
  cipherkit_cipher* none = nullptr;
  check("C wrong key size refused",
        cipherkit_cipher_new(&none, CIPHERKIT_IDEA, key, 8, 0) == CIPHERKIT_ERROR_KEY_SIZE &&
            none == nullptr &&
            std::strcmp(cipherkit_status_message(CIPHERKIT_ERROR_KEY_SIZE), "wrong key size") == 0);
}

bool digest_is(bool result, const unsigned char* digest, const char* expected) {
  return result && std::strcmp(reinterpret_cast<const char*>(digest), expected) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  CEncrypt object;
  check_ciphers("constructed", object);
  CEncrypt copy(object);
  check_ciphers("copied", copy);
  CEncrypt assigned;
  assigned = copy;
  check_ciphers("assigned", assigned);

  unsigned char digest[33];
  check("MD5_FromString(\"abc\")", digest_is(object.MD5_FromString("abc", digest), digest,
                                             "900150983cd24fb0d6963f7d28e17f72"));
  check("MD5_FromData(\"message digest\")",
        digest_is(object.MD5_FromData("message digest", 14, digest), digest,
                  "f96b697d7cb7938d525a2f31aaf161d0"));
  // The program's own file, read back through the C runtime and digested in memory.
  std::FILE* self = std::fopen(argv[0], "rb");
  static unsigned char image[1 << 22];
  std::size_t size = self ? std::fread(image, 1, sizeof image, self) : 0;
  if (self) std::fclose(self);
  unsigned char from_memory[33];
  check("MD5_FromFile(own program) = MD5_FromData",
        argc > 0 && size > 0 && size < sizeof image &&
            object.MD5_FromData(image, static_cast<unsigned int>(size), from_memory) &&
            digest_is(object.MD5_FromFile(argv[0], digest), digest,
                      reinterpret_cast<const char*>(from_memory)));

  check_c_interface();

  std::printf("%s\n", failures ? "FAILED" : "all checks passed");
  return failures ? 1 : 0;
}
