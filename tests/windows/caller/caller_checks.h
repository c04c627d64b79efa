// What the callers of the installed DLL share (tests/windows/caller, tests/msvc/abi): a check
// that prints one line and counts failures, and published known answers of the five ciphers,
// each checked both ways through IEncrypt's operations.
#ifndef CIPHERKIT_TESTS_WINDOWS_CALLER_CALLER_CHECKS_H
#define CIPHERKIT_TESTS_WINDOWS_CALLER_CALLER_CHECKS_H

#include <cipherkit.h>
#include <cipherkit_block.h>

#include <cstdio>

namespace cipherkit_caller {

inline int failures = 0;

inline void check(const char* what, bool ok) {
  std::printf("%-44s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

// The program's last line and exit status: 1 if a check failed.
inline int report() {
  std::printf("%s\n", failures ? "FAILED" : "all checks passed");
  return failures ? 1 : 0;
}

// Block pairs from the standard's bytes, through the installed header's mapping: least
// significant byte first (DES, triple DES, RC5) or most significant first (IDEA, CAST-128).
using Pair = cipherkit::BlockPair;
inline Pair pair_le(const unsigned char* b) {
  return cipherkit::to_block_pair(b, cipherkit::WordOrder::little_endian);
}
inline Pair pair_be(const unsigned char* b) {
  return cipherkit::to_block_pair(b, cipherkit::WordOrder::big_endian);
}
inline bool same(const Pair& x, const Pair& y) {
  return x.word[0] == y.word[0] && x.word[1] == y.word[1];
}

// Encrypts plain in place, expecting cipher_text, and decrypts it back: two checks, named
// "LABEL CIPHER encrypt" and "LABEL CIPHER decrypt".
template <typename Encrypt, typename Decrypt>
void check_both_ways(const char* label, const char* cipher, const Pair& plain,
                     const Pair& cipher_text, Encrypt encrypt, Decrypt decrypt) {
  char what[64];
  Pair b = plain;
  encrypt(b);
  std::snprintf(what, sizeof what, "%s %s encrypt", label, cipher);
  check(what, same(b, cipher_text));
  decrypt(b);
  std::snprintf(what, sizeof what, "%s %s decrypt", label, cipher);
  check(what, same(b, plain));
}

// DES, FIPS 46-3 worked example.
inline void check_des(const char* label, IEncrypt& cipher) {
  const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  const unsigned char pt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char ct[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
  DES_ks ks;
  cipher.DES_set_key(key, &ks);
  check_both_ways(
      label, "DES", pair_le(pt), pair_le(ct),
      [&](Pair& b) { cipher.DES_encrypt1(b.bytes(), &ks, 1); },
      [&](Pair& b) { cipher.DES_encrypt1(b.bytes(), &ks, 0); });
}

// Triple DES, SP 800-67 three-key example, first block ("The qufc").
inline void check_tdes(const char* label, IEncrypt& cipher) {
  const unsigned char k1[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char k2[8] = {0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01};
  const unsigned char k3[8] = {0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23};
  const unsigned char pt[8] = {0x54, 0x68, 0x65, 0x20, 0x71, 0x75, 0x66, 0x63};
  const unsigned char ct[8] = {0xA8, 0x26, 0xFD, 0x8C, 0xE5, 0x3B, 0x85, 0x5F};
  DES_ks ks1, ks2, ks3;
  cipher.DES_set_key(k1, &ks1);
  cipher.DES_set_key(k2, &ks2);
  cipher.DES_set_key(k3, &ks3);
  check_both_ways(
      label, "triple DES", pair_le(pt), pair_le(ct),
      [&](Pair& b) { cipher.DES_encrypt3(b.bytes(), &ks1, &ks2, &ks3); },
      [&](Pair& b) { cipher.DES_decrypt3(b.bytes(), &ks1, &ks2, &ks3); });
}

// RC5-32/12/16, the RC5 paper's first two examples: the all-zero key and block, then the
// first ciphertext under the key that follows it.
inline void check_rc5_example(const char* label, const char* example, IEncrypt& cipher,
                              const unsigned char key[16], const unsigned char pt[8],
                              const unsigned char ct[8]) {
  rc5_key_st ks;
  cipher.RC5_32_set_key(&ks, key);
  check_both_ways(
      label, example, pair_le(pt), pair_le(ct),
      [&](Pair& b) { cipher.RC5_32_encrypt(b.bytes(), &ks); },
      [&](Pair& b) { cipher.RC5_32_decrypt(b.bytes(), &ks); });
}
inline void check_rc5(const char* label, IEncrypt& cipher) {
  const unsigned char zero[16] = {};
  const unsigned char ct1[8] = {0x21, 0xA5, 0xDB, 0xEE, 0x15, 0x4B, 0x8F, 0x6D};
  check_rc5_example(label, "RC5 example 1", cipher, zero, zero, ct1);
  const unsigned char key2[16] = {0x91, 0x5F, 0x46, 0x19, 0xBE, 0x41, 0xB2, 0x51,
                                  0x63, 0x55, 0xA5, 0x01, 0x10, 0xA9, 0xCE, 0x91};
  const unsigned char ct2[8] = {0xF7, 0xC0, 0x13, 0xAC, 0x5B, 0x2B, 0x89, 0x52};
  check_rc5_example(label, "RC5 example 2", cipher, key2, ct1, ct2);
}

// IDEA, the example encryption of its description (key words 1..8, block 0, 1, 2, 3).
inline void check_idea(const char* label, IEncrypt& cipher) {
  const unsigned char key[16] = {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8};
  const unsigned char pt[8] = {0, 0, 0, 1, 0, 2, 0, 3};
  const unsigned char ct[8] = {0x11, 0xFB, 0xED, 0x2B, 0x01, 0x98, 0x6D, 0xE5};
  idea_key_st enc, dec;
  cipher.idea_set_encrypt_key(key, &enc);
  cipher.idea_set_decrypt_key(&enc, &dec);
  check_both_ways(
      label, "IDEA", pair_be(pt), pair_be(ct), [&](Pair& b) { cipher.idea_encrypt(b.word, &enc); },
      [&](Pair& b) { cipher.idea_encrypt(b.word, &dec); });
}

// CAST-128, RFC 2144 B.1 40-bit key zero-padded to the 8 bytes the operation takes.
inline void check_cast(const char* label, IEncrypt& cipher) {
  const unsigned char key[8] = {0x01, 0x23, 0x45, 0x67, 0x12, 0x00, 0x00, 0x00};
  const unsigned char pt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char ct[8] = {0x7A, 0xC8, 0x16, 0xD1, 0x6E, 0x9B, 0x30, 0x2E};
  cast_key_st ks;
  cipher.CAST_set_key(&ks, key);
  check_both_ways(
      label, "CAST-128", pair_be(pt), pair_be(ct),
      [&](Pair& b) { cipher.CAST_encrypt(b.bytes(), &ks); },
      [&](Pair& b) { cipher.CAST_decrypt(b.bytes(), &ks); });
}

// Every cipher's known answers through cipher, each check named after label.
inline void check_ciphers(const char* label, IEncrypt& cipher) {
  check_des(label, cipher);
  check_tdes(label, cipher);
  check_rc5(label, cipher);
  check_idea(label, cipher);
  check_cast(label, cipher);
}

}  // namespace cipherkit_caller

#endif  // CIPHERKIT_TESTS_WINDOWS_CALLER_CALLER_CHECKS_H
