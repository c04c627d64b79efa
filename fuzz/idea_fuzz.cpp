// IDEA: arbitrary key and blocks against Crypto++, through IEncrypt. Input: 16 key bytes, one
// byte choosing the block offset, then blocks (the standard's bytes: X1..X4 most significant
// byte first).
#include <cryptopp/idea.h>

#include "cipherkit.h"
#include "fuzz_common.h"

using namespace cipherkit_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 17) return 0;
  const unsigned offset = data[16] & 7;

  CEncrypt object;
  IEncrypt& cipher = object;
  idea_key_st enc, dec;
  std::memset(&dec, 0, sizeof dec);  // the decryption schedule leaves its spare words alone
  cipher.idea_set_encrypt_key(data, &enc);
  const idea_key_st saved_enc = enc;
  cipher.idea_set_decrypt_key(&enc, &dec);
  check(std::memcmp(&saved_enc, &enc, sizeof enc) == 0, "decryption schedule wrote its source");
  const idea_key_st saved_dec = dec;

  // idea_encrypt takes a pointer to the pair's words; the pair may lie at any address, so it is
  // passed the offset buffer's address as that type, exactly as a caller holding bytes would.
  auto run = [&](unsigned char* b, idea_key_st* schedule) {
    cipher.idea_encrypt(reinterpret_cast<std::uint32_t*>(b), schedule);
  };
  CryptoPP::IDEA::Encryption peer_enc(data, 16);
  CryptoPP::IDEA::Decryption peer_dec(data, 16);
  check_blocks(
      data + 17, size - 17, Order::kBig, offset, [&](unsigned char* b) { run(b, &enc); },
      [&](unsigned char* b) { run(b, &dec); }, peer_enc, peer_dec);
  check(std::memcmp(&saved_enc, &enc, sizeof enc) == 0 &&
            std::memcmp(&saved_dec, &dec, sizeof dec) == 0,
        "block operations wrote a schedule");
  return 0;
}
