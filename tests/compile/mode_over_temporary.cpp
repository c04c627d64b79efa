// A ModeCipher keeps a reference to its cipher, so one made over a temporary would read a dead
// object: that must not compile. Built twice by tests/compile/CMakeLists.txt: with
// CIPHERKIT_OVER_A_TEMPORARY it must fail on the deleted constructor; without, the same code
// over a named cipher compiles (so the failure is the one meant).
#include <cipherkit_modes.h>

int main() {
  CEncrypt object;
  const unsigned char key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char iv[8] = {0};
#ifdef CIPHERKIT_OVER_A_TEMPORARY
  cipherkit::ModeCipher mode(cipherkit::Des(object, key), cipherkit::Mode::cbc,
                             cipherkit::Direction::encrypt, cipherkit::Padding::pkcs7, iv,
                             sizeof iv);
#else
  const cipherkit::Des des(object, key);
  cipherkit::ModeCipher mode(des, cipherkit::Mode::cbc, cipherkit::Direction::encrypt,
                             cipherkit::Padding::pkcs7, iv, sizeof iv);
#endif
  return mode.status() == cipherkit::Status::ok ? 0 : 1;
}
