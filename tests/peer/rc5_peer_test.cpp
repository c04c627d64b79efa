// RC5-32 against independent implementations: random keys and blocks, both directions.
#include <gtest/gtest.h>

#include <string>

#include "cipherkit.h"
#include "peer/peer_checks.h"
#include "peer/peer_libraries.h"
#include "rc5/rc5.h"
#include "support/test_support.h"

namespace {

using namespace cipherkit_client;
using namespace cipherkit_test;

// Our encryption and decryption of one block given in the standard's byte form, with the block
// pair built from those bytes (least significant byte first in each word). Unused when neither
// peer that has RC5 is found.
struct Ours {
  Bytes encrypted, decrypted;
};

[[maybe_unused]] Ours ours(const rc5_key_st& ks, const Bytes& block_bytes) {
  Ours out;
  Block block = block_le(block_bytes);
  rc5_encrypt_block(block.bytes(), &ks);
  out.encrypted = bytes_le(block);
  block = block_le(block_bytes);
  rc5_decrypt_block(block.bytes(), &ks);
  out.decrypted = bytes_le(block);
  return out;
}

#if defined(CIPHERKIT_HAVE_CRYPTOPP)
TEST(Rc5Peer, CryptoppRandomKeysRoundsAndBlocks) {
  Rng rng(0x0C5);
  for (int n = 0; n < 600; ++n) {
    // The 16-byte, 12-round case through the object half of the time; otherwise any key
    // length the peer accepts (0..255) and 8, 12 or 16 rounds.
    const bool object_case = n % 2 == 0;
    const unsigned rounds = object_case ? 12u : (n % 3 == 0 ? 8u : n % 3 == 1 ? 12u : 16u);
    const Bytes key = rng.bytes(object_case ? 16u : static_cast<std::size_t>(rng.next() % 256));
    const Bytes block_bytes = rng.bytes(8);
    SCOPED_TRACE("case " + std::to_string(n) + ", rounds " + std::to_string(rounds) + ", key " +
                 to_hex(key) + ", block " + to_hex(block_bytes));

    rc5_key_st ks;
    if (object_case) {
      CEncrypt object;
      static_cast<IEncrypt&>(object).RC5_32_set_key(&ks, key.data());
    } else {
      rc5_make_schedule(&ks, static_cast<int>(key.size()), key.data(), static_cast<int>(rounds));
    }
    const Ours got = ours(ks, block_bytes);

    CryptoPP::RC5::Encryption enc(key.data(), key.size(), rounds);
    CryptoPP::RC5::Decryption dec(key.data(), key.size(), rounds);
    Bytes encrypted(8), decrypted(8);
    enc.ProcessBlock(block_bytes.data(), encrypted.data());
    dec.ProcessBlock(block_bytes.data(), decrypted.data());
    EXPECT_EQ(to_hex(got.encrypted), to_hex(encrypted));
    EXPECT_EQ(to_hex(got.decrypted), to_hex(decrypted));
  }
  cipherkit_peer::checked("rc5", "cryptopp");
}
#endif

#if defined(CIPHERKIT_HAVE_TOMCRYPT)
TEST(Rc5Peer, TomcryptRandomKeysRoundsAndBlocks) {
  Rng rng(0x70C);
  for (int n = 0; n < 600; ++n) {
    // libtomcrypt takes 8..128 key bytes and 12..24 rounds.
    const int rounds = n % 2 == 0 ? 12 : 16;
    const Bytes key = rng.bytes(n % 2 == 0 ? 16u : 8u + static_cast<std::size_t>(rng.next() % 121));
    const Bytes block_bytes = rng.bytes(8);
    SCOPED_TRACE("case " + std::to_string(n) + ", rounds " + std::to_string(rounds) + ", key " +
                 to_hex(key) + ", block " + to_hex(block_bytes));

    rc5_key_st ks;
    rc5_make_schedule(&ks, static_cast<int>(key.size()), key.data(), rounds);
    const Ours got = ours(ks, block_bytes);

    symmetric_key peer;
    ASSERT_EQ(rc5_setup(key.data(), static_cast<int>(key.size()), rounds, &peer), CRYPT_OK);
    Bytes encrypted(8), decrypted(8);
    ASSERT_EQ(rc5_ecb_encrypt(block_bytes.data(), encrypted.data(), &peer), CRYPT_OK);
    ASSERT_EQ(rc5_ecb_decrypt(block_bytes.data(), decrypted.data(), &peer), CRYPT_OK);
    EXPECT_EQ(to_hex(got.encrypted), to_hex(encrypted));
    EXPECT_EQ(to_hex(got.decrypted), to_hex(decrypted));
  }
  cipherkit_peer::checked("rc5", "tomcrypt");
}
#endif

}  // namespace
