// What the callers of the installed DLL share (tests/windows/caller, tests/msvc/abi): a check
// that prints one line and counts failures, block pairs built from the standard's bytes, and a
// known answer checked both ways through IEncrypt's operations.
#ifndef CIPHERKIT_TESTS_WINDOWS_CALLER_CALLER_CHECKS_H
#define CIPHERKIT_TESTS_WINDOWS_CALLER_CALLER_CHECKS_H

#include <cstdint>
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

// Block-pair words from the standard's bytes: least significant byte first (DES, triple DES,
// RC5) or most significant first (IDEA, CAST-128).
inline std::uint32_t word_le(const unsigned char* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}
inline std::uint32_t word_be(const unsigned char* b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 |
         std::uint32_t{b[3]};
}

struct Pair {
  std::uint32_t w[2];
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(w); }
};
inline Pair pair_le(const unsigned char* b) { return {{word_le(b), word_le(b + 4)}}; }
inline Pair pair_be(const unsigned char* b) { return {{word_be(b), word_be(b + 4)}}; }
inline bool same(const Pair& x, const Pair& y) { return x.w[0] == y.w[0] && x.w[1] == y.w[1]; }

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

}  // namespace cipherkit_caller

#endif  // CIPHERKIT_TESTS_WINDOWS_CALLER_CALLER_CHECKS_H
