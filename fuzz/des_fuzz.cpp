// DES: arbitrary key and blocks against Crypto++, through IEncrypt. Input: 8 key bytes, one byte
// choosing the block offset and the direction flag, then blocks (the standard's bytes).
#include <cryptopp/des.h>

#include "cipherkit.h"
#include "fuzz_common.h"

using namespace cipherkit_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const unsigned char* key = data;
  const unsigned offset = data[8] & 7;
  // Any non-zero flag encrypts: try values other than 1.
  const int encrypt_flag = (data[8] >> 3) == 0 ? 1 : (data[8] >> 3) * -977;

  CEncrypt object;
  IEncrypt& cipher = object;
  DES_ks schedule;
  cipher.DES_set_key(key, &schedule);
  const DES_ks saved = schedule;

  CryptoPP::DES::Encryption peer_enc(key, 8);
  CryptoPP::DES::Decryption peer_dec(key, 8);
  check_blocks(
      data + 9, size - 9, Order::kLittle, offset,
      [&](unsigned char* b) { cipher.DES_encrypt1(b, &schedule, encrypt_flag); },
      [&](unsigned char* b) { cipher.DES_encrypt1(b, &schedule, 0); }, peer_enc, peer_dec);
  check(std::memcmp(&saved, &schedule, sizeof saved) == 0, "block operations wrote the schedule");
  return 0;
}
