// A caller of the installed DLL: constructs, copies and assigns CEncrypt, reaches the ciphers
// through IEncrypt and the digests through CEncrypt, uses the C interface's ciphers, modes and
// digests, and checks published known answers. Prints one line per check and exits 1 if any
// fails.
#include <cipherkit.h>
#include <cipherkit_c.h>

#include <cstdio>
#include <cstring>

#include "caller_checks.h"

namespace {

using cipherkit_caller::check;
using cipherkit_caller::check_ciphers;

// RFC 2144's 128-bit key, for the C interface's CAST-128.
const unsigned char kCastKey16[16] = {0x01, 0x23, 0x45, 0x67, 0x12, 0x34, 0x56, 0x78,
                                      0x23, 0x45, 0x67, 0x89, 0x34, 0x56, 0x78, 0x9A};

// The C interface's ciphers: RFC 2144's 128-bit key by name over many blocks, RC5's 8 rounds,
// and a key of the wrong size refused.
void check_c_ciphers() {
  const unsigned char cast_ct[8] = {0x23, 0x8B, 0x4F, 0xE5, 0x84, 0x7E, 0x44, 0xB2};
  // Three copies of one plaintext: the blocks are encrypted independently, without chaining, so
  // all three must give the same ciphertext.
  unsigned char blocks[3 * 8];
  for (int i = 0; i < 3; ++i) {
    const unsigned char pt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::memcpy(blocks + 8 * i, pt, 8);
  }
  cipherkit_cipher* cast = nullptr;
  // The buffer is both input and output, and the final 3 counts blocks, not bytes. If the cipher
  // cannot be created, && skips the encryption.
  bool ok = cipherkit_cipher_new_by_name(&cast, "CAST5", kCastKey16, 16, 0) == CIPHERKIT_OK &&
            cipherkit_cipher_encrypt(cast, blocks, blocks, 3) == CIPHERKIT_OK;
  // Starting from ok keeps an earlier failure and stops at the first block that differs.
  for (int i = 0; ok && i < 3; ++i) ok = std::memcmp(blocks + 8 * i, cast_ct, 8) == 0;
  cipherkit_cipher_free(cast);
  check("C cast5, 16-byte key, 3 blocks", ok);

  // RC5-32/8/16 of the library's known answers: 0102..10, 0011223344556677 -> 825D893E8789F5CD.
  const unsigned char rc5_key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Not const, unlike the key and the expected bytes, because it is encrypted in place.
  unsigned char rc5_block[8] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  const unsigned char rc5_ct[8] = {0x82, 0x5D, 0x89, 0x3E, 0x87, 0x89, 0xF5, 0xCD};
  cipherkit_cipher* rc5 = nullptr;
  check("C rc5, 8 rounds",
        cipherkit_cipher_new(&rc5, CIPHERKIT_RC5, rc5_key, 16, 8) == CIPHERKIT_OK &&
            cipherkit_cipher_encrypt(rc5, rc5_block, rc5_block, 1) == CIPHERKIT_OK &&
            std::memcmp(rc5_block, rc5_ct, 8) == 0);
  cipherkit_cipher_free(rc5);

  // The array holds 16 bytes but the call declares 8, which IDEA does not accept. Besides the
  // status, the check requires that the refused call leaves the handle null and that the message
  // text is exact.
  cipherkit_cipher* none = nullptr;
  check("C wrong key size refused",
        cipherkit_cipher_new(&none, CIPHERKIT_IDEA, kCastKey16, 8, 0) == CIPHERKIT_ERROR_KEY_SIZE &&
            none == nullptr &&
            std::strcmp(cipherkit_status_message(CIPHERKIT_ERROR_KEY_SIZE), "wrong key size") == 0);
}

// A mode by name both ways: CAST-128 in CBC with PKCS#7 padding.
void check_c_mode() {
  const unsigned char iv[8] = {0x12, 0x34, 0x56, 0x78, 0x90, 0xAB, 0xCD, 0xEF};
  const char text[] = "Attack at dawn";
  const unsigned char expected[16] = {0x06, 0xC3, 0x48, 0x61, 0xCE, 0x18, 0x1E, 0x58,
                                      0xF0, 0x76, 0x38, 0x0C, 0xD6, 0x00, 0xEC, 0x95};
  // Both buffers leave room beyond the 16 bytes of padded ciphertext. PKCS#7 fills the 14
  // characters with two bytes of value 2; the terminating NUL of text is not encrypted.
  unsigned char out[32], back[32];
  std::size_t head = 0, tail = 0, back_head = 0, back_tail = 0;
  cipherkit_mode *encrypt = nullptr, *decrypt = nullptr;
  // One && chain, so a step runs only if those before it succeeded, and decryption starts only
  // from ciphertext already found correct. Finish writes directly after what update produced, with
  // the remaining capacity. Only the sums are checked, 16 and then 14, so the test does not depend
  // on how the bytes are split between update and finish.
  const bool ok =
      cipherkit_mode_new(&encrypt, "cast5-cbc", CIPHERKIT_ENCRYPT, kCastKey16, 16, iv, 8,
                         CIPHERKIT_PADDING_PKCS7, 0) == CIPHERKIT_OK &&
      cipherkit_mode_update(encrypt, reinterpret_cast<const unsigned char*>(text), 14, out,
                            sizeof out, &head) == CIPHERKIT_OK &&
      cipherkit_mode_finish(encrypt, out + head, sizeof out - head, &tail) == CIPHERKIT_OK &&
      head + tail == 16 && std::memcmp(out, expected, 16) == 0 &&
      cipherkit_mode_new(&decrypt, "cast5-cbc", CIPHERKIT_DECRYPT, kCastKey16, 16, iv, 8,
                         CIPHERKIT_PADDING_PKCS7, 0) == CIPHERKIT_OK &&
      cipherkit_mode_update(decrypt, out, 16, back, sizeof back, &back_head) == CIPHERKIT_OK &&
      cipherkit_mode_finish(decrypt, back + back_head, sizeof back - back_head, &back_tail) ==
          CIPHERKIT_OK &&
      back_head + back_tail == 14 && std::memcmp(back, text, 14) == 0;
  // Both frees run whatever happened above; if the encrypting half failed, decrypt is still the
  // null it was initialised with.
  cipherkit_mode_free(encrypt);
  cipherkit_mode_free(decrypt);
  check("C cast5-cbc both ways", ok);
}

// The C interface's digests: MD5 in pieces, HMAC-MD5 (RFC 2202 case 2), many messages at once.
void check_c_digests() {
  // The raw 16-byte MD5 of "abc", used for the digest in pieces and again for the batch below.
  const unsigned char abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                 0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  unsigned char digest[16];
  cipherkit_md5* md5 = nullptr;
  // Splitting the message after one byte makes the object carry an incomplete 64-byte block from
  // one update to the next.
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
  // The batch call takes parallel arrays of pointers and lengths and packs the results 16 bytes
  // apart, so message 3 has its digest at bytes 48 to 63.
  const void* messages[20];
  std::size_t sizes[20];
  for (int i = 0; i < 20; ++i) {
    messages[i] = "abc";
    sizes[i] = 3;
  }
  unsigned char digests[20 * 16];
  bool ok = cipherkit_md5_many(20, messages, sizes, digests) == CIPHERKIT_OK;
  for (int i = 0; ok && i < 20; ++i) ok = std::memcmp(digests + 16 * i, abc, 16) == 0;
  check("C md5 of 20 messages at once", ok);
}

// The result is tested first, so a failed call's buffer, which may be uninitialised, is never read
// as a string. The comparison is exact, so the hex digits must be lower case.
bool digest_is(bool result, const unsigned char* digest, const char* expected) {
  return result && std::strcmp(reinterpret_cast<const char*>(digest), expected) == 0;
}

}  // namespace

// Runs the cipher checks on a constructed, a copied and an assigned object, then the digests and
// the C interface. The checks do not stop the program: failures are counted, and report turns the
// count into the exit status, so it has to come last.
int main(int argc, char** argv) {
  CEncrypt object;
  check_ciphers("constructed", object);
  CEncrypt copy(object);
  check_ciphers("copied", copy);
  CEncrypt assigned;
  assigned = copy;
  check_ciphers("assigned", assigned);

  // 32 hex digits and the terminating NUL that strcmp needs.
  unsigned char digest[33];
  check("MD5_FromString(\"abc\")", digest_is(object.MD5_FromString("abc", digest), digest,
                                             "900150983cd24fb0d6963f7d28e17f72"));
  check("MD5_FromData(\"message digest\")",
        digest_is(object.MD5_FromData("message digest", 14, digest), digest,
                  "f96b697d7cb7938d525a2f31aaf161d0"));
  // The program's own file, read back through the C runtime and digested in memory.
  std::FILE* self = std::fopen(argv[0], "rb");
  // Static because 4 MiB (1 << 22 bytes) is more than the usual 1 MiB stack of a Windows program.
  static unsigned char image[1 << 22];
  // A file that cannot be opened gives size 0, which fails the check below.
  std::size_t size = self ? std::fread(image, 1, sizeof image, self) : 0;
  if (self) std::fclose(self);
  unsigned char from_memory[33];
  // A completely filled buffer could mean a truncated file, so size must stay below the buffer's,
  // which also keeps the cast to unsigned int lossless. The order matters: MD5_FromData fills
  // from_memory before digest_is uses it as the expected text.
  check("MD5_FromFile(own program) = MD5_FromData",
        argc > 0 && size > 0 && size < sizeof image &&
            object.MD5_FromData(image, static_cast<unsigned int>(size), from_memory) &&
            digest_is(object.MD5_FromFile(argv[0], digest), digest,
                      reinterpret_cast<const char*>(from_memory)));

  check_c_ciphers();
  check_c_mode();
  check_c_digests();
  return cipherkit_caller::report();
}
