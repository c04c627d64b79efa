// CAST-128 (RFC 2144): arbitrary keys and blocks against Crypto++'s CAST128. Input: 8 key bytes,
// one byte choosing the block offset and a key length for the internal key schedule, then
// blocks (the standard's bytes: L and R most significant byte first). CAST_set_key (8-byte key,
// 12 rounds) runs through IEncrypt; the internal routine is also run with lengths 0..20, which
// behave as the key zero-padded to at least 5 and cut to at most 16 bytes.
#include <cryptopp/cast.h>

#include <algorithm>

#include "cast/cast.h"
#include "cipherkit.h"
#include "fuzz_common.h"

using namespace cipherkit_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const unsigned offset = data[8] & 7;
  const std::uint8_t* blocks = data + 9;
  const std::size_t blocks_size = size - 9;

  CEncrypt object;
  IEncrypt& cipher = object;
  cast_key_st schedule;
  cipher.CAST_set_key(&schedule, data);
  check(schedule.twelve_rounds == 1, "CAST_set_key did not select 12 rounds");
  const cast_key_st saved = schedule;
  {
    CryptoPP::CAST128::Encryption peer_enc(data, 8);
    CryptoPP::CAST128::Decryption peer_dec(data, 8);
    check_blocks(
        blocks, blocks_size, Order::kBig, offset,
        [&](unsigned char* b) { cipher.CAST_encrypt(b, &schedule); },
        [&](unsigned char* b) { cipher.CAST_decrypt(b, &schedule); }, peer_enc, peer_dec);
  }
  check(std::memcmp(&saved, &schedule, sizeof saved) == 0, "block operations wrote the schedule");

  // Internal schedule with a key of length 0..20 taken from the key bytes (repeated).
  const int length = (data[8] >> 3) % 21;
  unsigned char key[20];
  for (int i = 0; i < length; ++i) key[i] = data[i % 8] ^ static_cast<unsigned char>(i * 37);
  unsigned char padded[16] = {};
  const int used = std::min(length, 16);
  std::memcpy(padded, key, static_cast<std::size_t>(used));
  const std::size_t peer_length = static_cast<std::size_t>(std::max(used, 5));
  cast_key_st internal;
  cast_make_schedule(&internal, length, key);
  check(internal.twelve_rounds == (used <= 10 ? 1 : 0), "cast_make_schedule round flag");
  CryptoPP::CAST128::Encryption peer_enc(padded, peer_length);
  CryptoPP::CAST128::Decryption peer_dec(padded, peer_length);
  check_blocks(
      blocks, blocks_size, Order::kBig, offset,
      [&](unsigned char* b) { cast_encrypt_block(b, &internal); },
      [&](unsigned char* b) { cast_decrypt_block(b, &internal); }, peer_enc, peer_dec);
  return 0;
}
