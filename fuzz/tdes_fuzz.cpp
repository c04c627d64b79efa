// Triple DES (EDE, three key schedules): arbitrary keys and blocks against Crypto++'s
// DES_EDE3, through IEncrypt. Input: K1, K2, K3 (8 bytes each), one byte choosing the block
// offset, then blocks (the standard's bytes).
#include <cryptopp/des.h>

#include "cipherkit.h"
#include "fuzz_common.h"

using namespace cipherkit_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 25) return 0;
  const unsigned offset = data[24] & 7;

  CEncrypt object;
  IEncrypt& cipher = object;
  DES_ks ks[3];
  for (int i = 0; i < 3; ++i) cipher.DES_set_key(data + 8 * i, &ks[i]);
  DES_ks saved[3];
  std::memcpy(saved, ks, sizeof ks);

  CryptoPP::DES_EDE3::Encryption peer_enc(data, 24);
  CryptoPP::DES_EDE3::Decryption peer_dec(data, 24);
  check_blocks(
      data + 25, size - 25, Order::kLittle, offset,
      [&](unsigned char* b) { cipher.DES_encrypt3(b, &ks[0], &ks[1], &ks[2]); },
      [&](unsigned char* b) { cipher.DES_decrypt3(b, &ks[0], &ks[1], &ks[2]); }, peer_enc,
      peer_dec);
  check(std::memcmp(saved, ks, sizeof ks) == 0, "block operations wrote a schedule");
  return 0;
}
