// A caller that derives its own class from CEncrypt, as an application may to attach state of
// its own. The derived class gets a virtual table of its own, emitted here, whose slots hold the
// addresses of CEncrypt's cipher operations: those private overrides must therefore be exported
// from cipherkit.dll and listed in cipherkit.lib, or this program does not link. It checks an
// RC5 and a CAST-128 known answer both ways through the derived table, and that copies of the
// derived object work. Exits 1 if a check fails.
#include <cipherkit.h>

#include <cstdio>
#include <cstring>

#include "caller_checks.h"  // tests/windows/caller

namespace {

using cipherkit_caller::check;
using cipherkit_caller::check_both_ways;
using cipherkit_caller::Pair;
using cipherkit_caller::pair_be;
using cipherkit_caller::pair_le;

class LabelledCipher : public CEncrypt {
 public:
  explicit LabelledCipher(const char* label) : label_(label) {}
  const char* label() const { return label_; }

 private:
  const char* label_;
};

void check_through(IEncrypt& cipher, const char* label) {
  // RC5-32/12/16, the RC5 paper's second example.
  const unsigned char rc5_key[16] = {0x91, 0x5F, 0x46, 0x19, 0xBE, 0x41, 0xB2, 0x51,
                                     0x63, 0x55, 0xA5, 0x01, 0x10, 0xA9, 0xCE, 0x91};
  const unsigned char rc5_pt[8] = {0x21, 0xA5, 0xDB, 0xEE, 0x15, 0x4B, 0x8F, 0x6D};
  const unsigned char rc5_ct[8] = {0xF7, 0xC0, 0x13, 0xAC, 0x5B, 0x2B, 0x89, 0x52};
  rc5_key_st rc5;
  cipher.RC5_32_set_key(&rc5, rc5_key);
  check_both_ways(
      label, "RC5", pair_le(rc5_pt), pair_le(rc5_ct),
      [&](Pair& b) { cipher.RC5_32_encrypt(b.bytes(), &rc5); },
      [&](Pair& b) { cipher.RC5_32_decrypt(b.bytes(), &rc5); });

  // CAST-128, RFC 2144 B.1 40-bit key zero-padded to 8 bytes.
  const unsigned char cast_key[8] = {0x01, 0x23, 0x45, 0x67, 0x12, 0x00, 0x00, 0x00};
  const unsigned char cast_pt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char cast_ct[8] = {0x7A, 0xC8, 0x16, 0xD1, 0x6E, 0x9B, 0x30, 0x2E};
  cast_key_st cast;
  cipher.CAST_set_key(&cast, cast_key);
  check_both_ways(
      label, "CAST-128", pair_be(cast_pt), pair_be(cast_ct),
      [&](Pair& b) { cipher.CAST_encrypt(b.bytes(), &cast); },
      [&](Pair& b) { cipher.CAST_decrypt(b.bytes(), &cast); });
}

}  // namespace

int main() {
  LabelledCipher derived("derived");
  check_through(derived, derived.label());
  LabelledCipher copy(derived);
  check_through(copy, "copied derived");

  unsigned char digest[33];
  check("derived MD5_FromString(\"abc\")",
        derived.MD5_FromString("abc", digest) &&
            std::strcmp(reinterpret_cast<const char*>(digest),
                        "900150983cd24fb0d6963f7d28e17f72") == 0);
  return cipherkit_caller::report();
}
