// A caller that derives its own class from CEncrypt, as an application may to attach state of
// its own. The derived class gets a virtual table of its own, emitted here, whose slots hold the
// addresses of CEncrypt's cipher operations: those private overrides must therefore be exported
// from cipherkit.dll and listed in cipherkit.lib, or this program does not link. It checks an
// RC5 and a CAST-128 known answer through the derived table, and that copies of the derived
// object work. Exits 1 if a check fails.
#include <cipherkit.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

class LabelledCipher : public CEncrypt {
 public:
  explicit LabelledCipher(const char* label) : label_(label) {}
  const char* label() const { return label_; }

 private:
  const char* label_;
};

int failures = 0;

void check(const char* what, bool ok) {
  std::printf("%-44s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++failures;
}

std::uint32_t word_le(const unsigned char* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}
std::uint32_t word_be(const unsigned char* b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 |
         std::uint32_t{b[3]};
}

void check_through(IEncrypt& cipher, const char* label) {
  char what[64];
  // RC5-32/12/16, the RC5 paper's second example.
  const unsigned char rc5_key[16] = {0x91, 0x5F, 0x46, 0x19, 0xBE, 0x41, 0xB2, 0x51,
                                     0x63, 0x55, 0xA5, 0x01, 0x10, 0xA9, 0xCE, 0x91};
  const unsigned char rc5_pt[8] = {0x21, 0xA5, 0xDB, 0xEE, 0x15, 0x4B, 0x8F, 0x6D};
  const unsigned char rc5_ct[8] = {0xF7, 0xC0, 0x13, 0xAC, 0x5B, 0x2B, 0x89, 0x52};
  rc5_key_st rc5;
  cipher.RC5_32_set_key(&rc5, rc5_key);
  std::uint32_t block[2] = {word_le(rc5_pt), word_le(rc5_pt + 4)};
  cipher.RC5_32_encrypt(reinterpret_cast<unsigned char*>(block), &rc5);
  std::snprintf(what, sizeof what, "%s RC5 encrypt", label);
  check(what, block[0] == word_le(rc5_ct) && block[1] == word_le(rc5_ct + 4));

  // CAST-128, RFC 2144 B.1 40-bit key zero-padded to 8 bytes.
  const unsigned char cast_key[8] = {0x01, 0x23, 0x45, 0x67, 0x12, 0x00, 0x00, 0x00};
  const unsigned char cast_pt[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char cast_ct[8] = {0x7A, 0xC8, 0x16, 0xD1, 0x6E, 0x9B, 0x30, 0x2E};
  cast_key_st cast;
  cipher.CAST_set_key(&cast, cast_key);
  block[0] = word_be(cast_pt);
  block[1] = word_be(cast_pt + 4);
  cipher.CAST_encrypt(reinterpret_cast<unsigned char*>(block), &cast);
  std::snprintf(what, sizeof what, "%s CAST-128 encrypt", label);
  check(what, block[0] == word_be(cast_ct) && block[1] == word_be(cast_ct + 4));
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

  std::printf("%s\n", failures ? "FAILED" : "all checks passed");
  return failures ? 1 : 0;
}
