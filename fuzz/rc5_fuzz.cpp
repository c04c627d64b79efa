// RC5-32: arbitrary keys and blocks against Crypto++'s RC5. Input: 16 key bytes, one byte
// choosing the block offset, one byte choosing a key length and round count for the internal
// key schedule, then blocks (the standard's bytes: A and B least significant byte first). The
// exported operations (16-byte key, 12 rounds) run through IEncrypt; the internal routine is
// also run with other key lengths (the first bytes of the input, repeated as needed) and round
// counts, whose out-of-range values it maps to 16 rounds.
#include <cryptopp/rc5.h>

#include "cipherkit.h"
#include "fuzz_common.h"
#include "rc5/rc5.h"

using namespace cipherkit_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return 0;
  const unsigned offset = data[16] & 7;
  const std::uint8_t* blocks = data + 18;
  const std::size_t blocks_size = size - 18;

  CEncrypt object;
  IEncrypt& cipher = object;
  rc5_key_st schedule;
  cipher.RC5_32_set_key(&schedule, data);
  check(schedule.round_count == 12, "RC5_32_set_key did not select 12 rounds");
  const rc5_key_st saved = schedule;
  {
    CryptoPP::RC5::Encryption peer_enc(data, 16, 12);
    CryptoPP::RC5::Decryption peer_dec(data, 16, 12);
    check_blocks(
        blocks, blocks_size, Order::kLittle, offset,
        [&](unsigned char* b) { cipher.RC5_32_encrypt(b, &schedule); },
        [&](unsigned char* b) { cipher.RC5_32_decrypt(b, &schedule); }, peer_enc, peer_dec);
  }
  check(std::memcmp(&saved, &schedule, sizeof saved) == 0, "block operations wrote the schedule");

  // Internal schedule: key length 0..255 built from the input, rounds 8, 12, 16 or another value.
  const int length = data[17];
  unsigned char key[255];
  for (int i = 0; i < length; ++i) key[i] = data[i % 16] ^ static_cast<unsigned char>(i);
  static const int kRounds[] = {8, 12, 16, 0, -3, 20};
  const int asked = kRounds[(data[16] >> 3) % 6];
  const int rounds = asked == 8 || asked == 12 || asked == 16 ? asked : 16;
  rc5_key_st internal;
  rc5_make_schedule(&internal, length, key, asked);
  check(internal.round_count == rounds, "rc5_make_schedule round count");
  CryptoPP::RC5::Encryption peer_enc(key, static_cast<std::size_t>(length), rounds);
  CryptoPP::RC5::Decryption peer_dec(key, static_cast<std::size_t>(length), rounds);
  check_blocks(
      blocks, blocks_size, Order::kLittle, offset,
      [&](unsigned char* b) { rc5_encrypt_block(b, &internal); },
      [&](unsigned char* b) { rc5_decrypt_block(b, &internal); }, peer_enc, peer_dec);
  return 0;
}
