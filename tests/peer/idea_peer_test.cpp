// IDEA against independent implementations: random keys and blocks, both directions. The peers
// take the block as eight bytes in the cipher's byte order; the block pair holds them as two
// numbers, most significant byte first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cipherkit.h"
#include "peer/peer_checks.h"
#include "peer/peer_libraries.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_client::to_hex;
using cipherkit_test::block_be;
using cipherkit_test::bytes_be;
using cipherkit_test::Rng;

// Encrypts and decrypts one block with a peer: a function of key, input, output.
using PeerCrypt = void (*)(const Bytes& key, const Bytes& in, Bytes& out);

// Unused when no peer that has IDEA is found.
[[maybe_unused]] void compare_with_peer(const char* name, PeerCrypt peer_encrypt,
                                        PeerCrypt peer_decrypt, std::uint64_t seed) {
  CEncrypt object;
  IEncrypt& cipher = object;
  Rng rng(seed);
  for (int trial = 0; trial < 2000; ++trial) {
    const Bytes key = rng.bytes(16), block = rng.bytes(8);
    idea_key_st enc, dec;
    cipher.idea_set_encrypt_key(key.data(), &enc);
    cipher.idea_set_decrypt_key(&enc, &dec);

    Bytes expected(8);
    peer_encrypt(key, block, expected);
    auto pair = block_be(block);
    cipher.idea_encrypt(pair.word, &enc);
    ASSERT_EQ(to_hex(bytes_be(pair)), to_hex(expected))
        << "encrypt, seed " << seed << " key " << to_hex(key) << " block " << to_hex(block);

    // Decrypt a block that neither side produced.
    peer_decrypt(key, block, expected);
    pair = block_be(block);
    cipher.idea_encrypt(pair.word, &dec);
    ASSERT_EQ(to_hex(bytes_be(pair)), to_hex(expected))
        << "decrypt, seed " << seed << " key " << to_hex(key) << " block " << to_hex(block);
  }
  cipherkit_peer::checked("idea", name);
}

#if defined(CIPHERKIT_HAVE_CRYPTOPP)
template <typename Direction>
void cryptopp_crypt(const Bytes& key, const Bytes& in, Bytes& out) {
  Direction cipher(key.data(), key.size());
  cipher.ProcessBlock(in.data(), out.data());
}

TEST(IdeaPeer, MatchesCryptopp) {
  compare_with_peer("cryptopp", cryptopp_crypt<CryptoPP::IDEA::Encryption>,
                    cryptopp_crypt<CryptoPP::IDEA::Decryption>, 0xC0FFEE);
}
#endif

#if defined(CIPHERKIT_HAVE_GCRYPT)
template <bool Encrypt>
void gcrypt_crypt(const Bytes& key, const Bytes& in, Bytes& out) {
  gcry_cipher_hd_t handle = nullptr;
  ASSERT_EQ(gcry_cipher_open(&handle, GCRY_CIPHER_IDEA, GCRY_CIPHER_MODE_ECB, 0), 0);
  ASSERT_EQ(gcry_cipher_setkey(handle, key.data(), key.size()), 0);
  const gcry_error_t err = Encrypt ? gcry_cipher_encrypt(handle, out.data(), 8, in.data(), 8)
                                   : gcry_cipher_decrypt(handle, out.data(), 8, in.data(), 8);
  gcry_cipher_close(handle);
  ASSERT_EQ(err, 0);
}

TEST(IdeaPeer, MatchesLibgcrypt) {
  if (!cipherkit_peer::gcrypt_has(GCRY_CIPHER_IDEA)) {
    GTEST_SKIP() << "this libgcrypt is built without IDEA";
  }
  compare_with_peer("gcrypt", gcrypt_crypt<true>, gcrypt_crypt<false>, 0x6C1B);
}
#endif

#if defined(CIPHERKIT_HAVE_BOTAN)
template <bool Encrypt>
void botan_crypt(const Bytes& key, const Bytes& in, Bytes& out) {
  const auto cipher = Botan::BlockCipher::create_or_throw("IDEA");
  cipher->set_key(key.data(), key.size());
  if (Encrypt) {
    cipher->encrypt(in.data(), out.data());
  } else {
    cipher->decrypt(in.data(), out.data());
  }
}

TEST(IdeaPeer, MatchesBotan) {
  compare_with_peer("botan", botan_crypt<true>, botan_crypt<false>, 0xB07A);
}
#endif

}  // namespace
