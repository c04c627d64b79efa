// CAST-128 against independent implementations: random keys of 1 to 16 bytes (11 to 16 for
// Botan, which takes no shorter key) and random blocks, both directions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cast/cast.h"
#include "peer/peer_checks.h"
#include "peer/peer_libraries.h"
#include "support/test_support.h"

namespace {

using namespace cipherkit_test;

constexpr int kTrials = 2000;

// The peers take keys of 5 to 16 bytes; a shorter key is the same key zero-padded to 5 bytes.
// Unused when no peer that has CAST-128 is found.
[[maybe_unused]] Bytes peer_key(const Bytes& key) {
  Bytes padded = key;
  if (padded.size() < 5) padded.resize(5, 0);
  return padded;
}

struct Ours {
  cast_key_st ks;
  explicit Ours(const Bytes& key) {
    cast_make_schedule(&ks, static_cast<int>(key.size()), key.data());
  }
  Bytes encrypt(const Bytes& in) const {
    Block b = block_be(in);
    cast_encrypt_block(b.bytes(), &ks);
    return bytes_be(b);
  }
  Bytes decrypt(const Bytes& in) const {
    Block b = block_be(in);
    cast_decrypt_block(b.bytes(), &ks);
    return bytes_be(b);
  }
};

// Runs kTrials random keys of shortest_key to 16 bytes and random blocks through ours and a peer
// (encrypt, decrypt on 8-byte strings in the standard's byte order). Also checks that zero
// rotations turned up.
template <typename Peer>
void compare_with(const char* name, std::uint64_t seed, std::size_t shortest_key = 1) {
  Rng rng(seed);
  int zero_rotations = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    const Bytes key = rng.bytes(shortest_key + rng.next() % (17 - shortest_key));
    const Bytes plain = rng.bytes(8);
    SCOPED_TRACE("seed " + std::to_string(seed) + " trial " + std::to_string(trial) + " key " +
                 to_hex(key) + " block " + to_hex(plain));
    const Ours ours(key);
    Peer peer(peer_key(key));
    for (const auto& rk : ours.ks.round_keys) zero_rotations += rk.rotate_amount == 0;
    const Bytes cipher = peer.encrypt(plain);
    ASSERT_EQ(to_hex(ours.encrypt(plain)), to_hex(cipher));
    ASSERT_EQ(to_hex(ours.decrypt(cipher)), to_hex(plain));
    ASSERT_EQ(to_hex(ours.decrypt(plain)), to_hex(peer.decrypt(plain)));
  }
  EXPECT_GT(zero_rotations, 0);
  cipherkit_peer::checked("cast", name);
}

#if defined(CIPHERKIT_HAVE_NETTLE)
struct Nettle {
  cast128_ctx ctx;
  explicit Nettle(const Bytes& key) { cast5_set_key(&ctx, key.size(), key.data()); }
  Bytes encrypt(const Bytes& in) {
    Bytes out(8);
    cast128_encrypt(&ctx, 8, out.data(), in.data());
    return out;
  }
  Bytes decrypt(const Bytes& in) {
    Bytes out(8);
    cast128_decrypt(&ctx, 8, out.data(), in.data());
    return out;
  }
};

TEST(CastPeer, AgreesWithNettle) { compare_with<Nettle>("nettle", 0xCA57'0001); }
#endif

#if defined(CIPHERKIT_HAVE_TOMCRYPT)
struct Tomcrypt {
  symmetric_key skey;
  explicit Tomcrypt(const Bytes& key) {
    EXPECT_EQ(cast5_setup(key.data(), static_cast<int>(key.size()), 0, &skey), CRYPT_OK);
  }
  Bytes encrypt(const Bytes& in) {
    Bytes out(8);
    EXPECT_EQ(cast5_ecb_encrypt(in.data(), out.data(), &skey), CRYPT_OK);
    return out;
  }
  Bytes decrypt(const Bytes& in) {
    Bytes out(8);
    EXPECT_EQ(cast5_ecb_decrypt(in.data(), out.data(), &skey), CRYPT_OK);
    return out;
  }
};

TEST(CastPeer, AgreesWithLibtomcrypt) { compare_with<Tomcrypt>("tomcrypt", 0xCA57'0002); }
#endif

#if defined(CIPHERKIT_HAVE_CRYPTOPP)
struct Cryptopp {
  CryptoPP::CAST128::Encryption enc;
  CryptoPP::CAST128::Decryption dec;
  explicit Cryptopp(const Bytes& key) : enc(key.data(), key.size()), dec(key.data(), key.size()) {}
  Bytes encrypt(const Bytes& in) {
    Bytes out(8);
    enc.ProcessBlock(in.data(), out.data());
    return out;
  }
  Bytes decrypt(const Bytes& in) {
    Bytes out(8);
    dec.ProcessBlock(in.data(), out.data());
    return out;
  }
};

TEST(CastPeer, AgreesWithCryptopp) { compare_with<Cryptopp>("cryptopp", 0xCA57'0003); }
#endif

#if defined(CIPHERKIT_HAVE_BOTAN)
struct Botan2 {
  std::unique_ptr<Botan::BlockCipher> cipher = Botan::BlockCipher::create_or_throw("CAST-128");
  explicit Botan2(const Bytes& key) { cipher->set_key(key.data(), key.size()); }
  Bytes encrypt(const Bytes& in) {
    Bytes out(8);
    cipher->encrypt(in.data(), out.data());
    return out;
  }
  Bytes decrypt(const Bytes& in) {
    Bytes out(8);
    cipher->decrypt(in.data(), out.data());
    return out;
  }
};

// Botan keys CAST-128 with 11 to 16 bytes only: the 16-round schedules.
TEST(CastPeer, AgreesWithBotan) { compare_with<Botan2>("botan", 0xCA57'0004, 11); }
#endif

}  // namespace
