// Uses the installed library as an application would: through IEncrypt for a cipher, and the
// digest operations of CEncrypt. Exits 0 when both known answers hold.
#include <cipherkit.h>

#include <cstdio>
#include <cstring>

int main() {
  CEncrypt object;
  CEncrypt copy(object);
  IEncrypt& cipher = copy;

  // FIPS 46-3 worked example: key 133457799BBCDFF1, plaintext 0123456789ABCDEF. The block pair
  // is built from the standard's bytes least significant byte first, as DES reads it.
  const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  const unsigned char plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  const unsigned char expected[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
  std::uint32_t block[2] = {0, 0};
  for (int i = 0; i < 8; ++i) block[i / 4] |= std::uint32_t{plain[i]} << (8 * (i % 4));
  DES_ks schedule;
  cipher.DES_set_key(key, &schedule);
  cipher.DES_encrypt1(reinterpret_cast<unsigned char*>(block), &schedule, 1);
  bool des_ok = true;
  for (int i = 0; i < 8; ++i)
    des_ok = des_ok && static_cast<unsigned char>(block[i / 4] >> (8 * (i % 4))) == expected[i];

  unsigned char digest[33];
  bool md5_ok =
      object.MD5_FromString("abc", digest) &&
      std::strcmp(reinterpret_cast<char*>(digest), "900150983cd24fb0d6963f7d28e17f72") == 0;

  std::printf("des %s\nmd5 %s\n", des_ok ? "ok" : "FAILED", md5_ok ? "ok" : "FAILED");
  return des_ok && md5_ok ? 0 : 1;
}
