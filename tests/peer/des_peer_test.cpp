// DES and triple DES against independent implementations: random keys and blocks, both
// directions. Keys are random bytes (parity not corrected): every peer ignores parity.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cipherkit.h"
#include "peer/peer_checks.h"
#include "peer/peer_libraries.h"
#include "support/test_support.h"

namespace {

using namespace cipherkit_client;
using namespace cipherkit_test;

// Each case makes four comparisons, so a peer's test checks 8000 results.
constexpr int kCases = 2000;

// One random case: ours through IEncrypt, as bytes in the standard's order. The helpers are
// unused when no peer that has DES is found.
struct Case {
  // Eight random bytes each; every result below starts from this same plain.
  Bytes k1, k2, k3, plain;
  // The two _dec fields hold plain itself put through decryption, not des_enc or ede_enc undone,
  // so decryption is compared with the peer on its own input and not merely as a round trip.
  Bytes des_enc, des_dec, ede_enc, ede_dec;
};

// The braces of c draw k1, k2, k3 and plain in that order, 32 bytes a case, since a braced list is
// evaluated left to right. A seed therefore keeps giving the same cases only while that order
// stands.
[[maybe_unused]] Case make_case(Rng& rng) {
  CEncrypt object;
  IEncrypt& cipher = object;
  Case c{rng.bytes(8), rng.bytes(8), rng.bytes(8), rng.bytes(8), {}, {}, {}, {}};
  DES_ks a, b, d;
  cipher.DES_set_key(c.k1.data(), &a);
  cipher.DES_set_key(c.k2.data(), &b);
  cipher.DES_set_key(c.k3.data(), &d);
  // The cipher calls work in place, so block is loaded from plain again before each of the next
  // three; otherwise a call would transform the previous result.
  Block block = block_le(c.plain);
  // The last argument picks the direction: 1 encrypts, 0 decrypts.
  cipher.DES_encrypt1(block.bytes(), &a, 1);
  c.des_enc = bytes_le(block);
  block = block_le(c.plain);
  cipher.DES_encrypt1(block.bytes(), &a, 0);
  c.des_dec = bytes_le(block);
  block = block_le(c.plain);
  cipher.DES_encrypt3(block.bytes(), &a, &b, &d);
  c.ede_enc = bytes_le(block);
  block = block_le(c.plain);
  // The schedules go in as k1, k2, k3 here too; the callee applies them in reverse for decryption.
  cipher.DES_decrypt3(block.bytes(), &a, &b, &d);
  c.ede_dec = bytes_le(block);
  return c;
}

// Joins the keys into the 24-byte form the peers' triple DES takes, k1 first.
[[maybe_unused]] Bytes bundle(const Case& c) {
  Bytes k = c.k1;
  k.insert(k.end(), c.k2.begin(), c.k2.end());
  k.insert(k.end(), c.k3.begin(), c.k3.end());
  return k;
}

// Runs kCases random cases through a peer: Peer(k1, k1 k2 k3) keys DES with k1 and triple DES
// with the three keys; des() and ede() transform one 8-byte block.
template <typename Peer>
void compare_with(const char* name, std::uint64_t seed) {
  Rng rng(seed);
  for (int i = 0; i < kCases; ++i) {
    const Case c = make_case(rng);
    // Printed with a mismatch, so a failing case can be repeated from its keys and block without
    // replaying the generator.
    SCOPED_TRACE(to_hex(bundle(c)) + " " + to_hex(c.plain));
    Peer peer(c.k1, bundle(c));
    EXPECT_EQ(peer.des(c.plain, true), c.des_enc);
    EXPECT_EQ(peer.des(c.plain, false), c.des_dec);
    EXPECT_EQ(peer.ede(c.plain, true), c.ede_enc);
    EXPECT_EQ(peer.ede(c.plain, false), c.ede_dec);
  }
  // One run covers both ciphers, so the peer is recorded under each.
  cipherkit_peer::checked("des", name);
  cipherkit_peer::checked("3des", name);
}

#if defined(CIPHERKIT_HAVE_NETTLE)
// The key calls take no length: they read 8 bytes for single and 24 for triple.
struct Nettle {
  des_ctx single;
  des3_ctx triple;
  Nettle(const Bytes& k1, const Bytes& k123) {
    des_set_key(&single, k1.data());  // the results only report weak keys
    des3_set_key(&triple, k123.data());
  }
  Bytes des(const Bytes& in, bool encrypt) const {
    Bytes out(8);
    (encrypt ? des_encrypt : des_decrypt)(&single, 8, out.data(), in.data());
    return out;
  }
  Bytes ede(const Bytes& in, bool encrypt) const {
    Bytes out(8);
    (encrypt ? des3_encrypt : des3_decrypt)(&triple, 8, out.data(), in.data());
    return out;
  }
};

TEST(DesPeer, AgreesWithNettle) { compare_with<Nettle>("nettle", 0x4E7713); }
#endif

#if defined(CIPHERKIT_HAVE_CRYPTOPP)
// Crypto++ fixes the direction in the type, hence an object for each cipher and direction.
struct Cryptopp {
  CryptoPP::DES::Encryption des_enc;
  CryptoPP::DES::Decryption des_dec;
  CryptoPP::DES_EDE3::Encryption ede_enc;
  CryptoPP::DES_EDE3::Decryption ede_dec;
  Cryptopp(const Bytes& k1, const Bytes& k123)
      : des_enc(k1.data(), 8),
        des_dec(k1.data(), 8),
        ede_enc(k123.data(), k123.size()),
        ede_dec(k123.data(), k123.size()) {}
  // BlockTransformation is the base the four cipher types share, so one helper serves them all.
  static Bytes crypt(const CryptoPP::BlockTransformation& cipher, const Bytes& in) {
    Bytes out(8);
    cipher.ProcessBlock(in.data(), out.data());
    return out;
  }
  Bytes des(const Bytes& in, bool encrypt) const {
    return encrypt ? crypt(des_enc, in) : crypt(des_dec, in);
  }
  Bytes ede(const Bytes& in, bool encrypt) const {
    return encrypt ? crypt(ede_enc, in) : crypt(ede_dec, in);
  }
};

TEST(DesPeer, AgreesWithCryptopp) { compare_with<Cryptopp>("cryptopp", 0xC7B7); }
#endif

#if defined(CIPHERKIT_HAVE_BOTAN)
// A Botan cipher object works both ways once keyed, so two are enough. create_or_throw fails the
// test if the library lacks the cipher.
struct Botan2 {
  std::unique_ptr<Botan::BlockCipher> single = Botan::BlockCipher::create_or_throw("DES");
  std::unique_ptr<Botan::BlockCipher> triple = Botan::BlockCipher::create_or_throw("TripleDES");
  Botan2(const Bytes& k1, const Bytes& k123) {
    single->set_key(k1.data(), k1.size());
    // The length matters: 24 bytes select three-key triple DES, where 16 would select the two-key
    // form.
    triple->set_key(k123.data(), k123.size());
  }
  static Bytes crypt(const Botan::BlockCipher& cipher, const Bytes& in, bool encrypt) {
    Bytes out(8);
    if (encrypt) {
      cipher.encrypt(in.data(), out.data());
    } else {
      cipher.decrypt(in.data(), out.data());
    }
    return out;
  }
  Bytes des(const Bytes& in, bool encrypt) const { return crypt(*single, in, encrypt); }
  Bytes ede(const Bytes& in, bool encrypt) const { return crypt(*triple, in, encrypt); }
};

TEST(DesPeer, AgreesWithBotan) { compare_with<Botan2>("botan", 0xB07A); }
#endif

}  // namespace
