// DES and triple DES against independent implementations: random keys and blocks, both
// directions. Keys are random bytes (parity not corrected): every peer ignores parity.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cipherkit.h"
#include "support/test_support.h"

#if defined(CIPHERKIT_HAVE_NETTLE)
#include <nettle/des.h>
#endif
#if defined(CIPHERKIT_HAVE_CRYPTOPP)
#include <cryptopp/des.h>
#endif

namespace {

using namespace cipherkit_client;

constexpr int kCases = 2000;

// One random case: ours through IEncrypt, as bytes in the standard's order.
struct Case {
  Bytes k1, k2, k3, plain;
  Bytes des_enc, des_dec, ede_enc, ede_dec;
};

Case make_case(Rng& rng) {
  CEncrypt object;
  IEncrypt& cipher = object;
  Case c{rng.bytes(8), rng.bytes(8), rng.bytes(8), rng.bytes(8), {}, {}, {}, {}};
  DES_ks a, b, d;
  cipher.DES_set_key(c.k1.data(), &a);
  cipher.DES_set_key(c.k2.data(), &b);
  cipher.DES_set_key(c.k3.data(), &d);
  Block block = block_le(c.plain);
  cipher.DES_encrypt1(block.bytes(), &a, 1);
  c.des_enc = bytes_le(block);
  block = block_le(c.plain);
  cipher.DES_encrypt1(block.bytes(), &a, 0);
  c.des_dec = bytes_le(block);
  block = block_le(c.plain);
  cipher.DES_encrypt3(block.bytes(), &a, &b, &d);
  c.ede_enc = bytes_le(block);
  block = block_le(c.plain);
  cipher.DES_decrypt3(block.bytes(), &a, &b, &d);
  c.ede_dec = bytes_le(block);
  return c;
}

Bytes bundle(const Case& c) {
  Bytes k = c.k1;
  k.insert(k.end(), c.k2.begin(), c.k2.end());
  k.insert(k.end(), c.k3.begin(), c.k3.end());
  return k;
}

#if defined(CIPHERKIT_HAVE_NETTLE)
TEST(DesPeer, AgreesWithNettle) {
  Rng rng(0x4E7713);
  for (int i = 0; i < kCases; ++i) {
    const Case c = make_case(rng);
    SCOPED_TRACE(to_hex(bundle(c)) + " " + to_hex(c.plain));
    des_ctx single;
    des_set_key(&single, c.k1.data());  // the result only reports weak keys
    Bytes out(8);
    des_encrypt(&single, 8, out.data(), c.plain.data());
    EXPECT_EQ(out, c.des_enc);
    des_decrypt(&single, 8, out.data(), c.plain.data());
    EXPECT_EQ(out, c.des_dec);
    des3_ctx triple;
    des3_set_key(&triple, bundle(c).data());
    des3_encrypt(&triple, 8, out.data(), c.plain.data());
    EXPECT_EQ(out, c.ede_enc);
    des3_decrypt(&triple, 8, out.data(), c.plain.data());
    EXPECT_EQ(out, c.ede_dec);
  }
}
#endif

#if defined(CIPHERKIT_HAVE_CRYPTOPP)
TEST(DesPeer, AgreesWithCryptopp) {
  Rng rng(0xC7B7);
  for (int i = 0; i < kCases; ++i) {
    const Case c = make_case(rng);
    SCOPED_TRACE(to_hex(bundle(c)) + " " + to_hex(c.plain));
    Bytes out(8);
    CryptoPP::DES::Encryption des_enc(c.k1.data(), 8);
    des_enc.ProcessBlock(c.plain.data(), out.data());
    EXPECT_EQ(out, c.des_enc);
    CryptoPP::DES::Decryption des_dec(c.k1.data(), 8);
    des_dec.ProcessBlock(c.plain.data(), out.data());
    EXPECT_EQ(out, c.des_dec);
    const Bytes key = bundle(c);
    CryptoPP::DES_EDE3::Encryption ede_enc(key.data(), key.size());
    ede_enc.ProcessBlock(c.plain.data(), out.data());
    EXPECT_EQ(out, c.ede_enc);
    CryptoPP::DES_EDE3::Decryption ede_dec(key.data(), key.size());
    ede_dec.ProcessBlock(c.plain.data(), out.data());
    EXPECT_EQ(out, c.ede_dec);
  }
}
#endif

}  // namespace
