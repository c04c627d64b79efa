// A caller of the installed DLL: constructs, copies and assigns CEncrypt, reaches the ciphers
// through IEncrypt and the digests through CEncrypt, and checks published known answers. Prints
// one line per check and exits 1 if any fails.
#include <cipherkit.h>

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

  std::printf("%s\n", failures ? "FAILED" : "all checks passed");
  return failures ? 1 : 0;
}
