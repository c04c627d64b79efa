// MD5 against independent implementations: random messages of random lengths, absorbed in
// random pieces, and MD5_FromData of the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "cipherkit.h"
#include "md5/md5.h"
#include "peer/peer_checks.h"
#include "support/test_support.h"

#if defined(CIPHERKIT_HAVE_NETTLE)
#include <nettle/md5.h>
#endif
#if defined(CIPHERKIT_HAVE_CRYPTOPP)
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/md5.h>
#endif
#if defined(CIPHERKIT_HAVE_BOTAN)
#include <botan/hash.h>
#endif

namespace {

using cipherkit_client::Bytes;

// Unused when no peer that has MD5 is found.
[[maybe_unused]] std::string lower_hex(const unsigned char* digest) {
  return cipherkit_client::to_hex(digest, 16, cipherkit_client::HexCase::lower);
}

// Random messages through ours and a peer's digest (a function of the message that returns
// lowercase hex). Lengths up to a few blocks past the 4096-byte file chunk, biased towards the
// block boundaries.
template <typename PeerDigest>
void compare_with(const char* name, PeerDigest peer_digest) {
  const std::uint64_t seed = 20261218;
  SCOPED_TRACE("seed " + std::to_string(seed));
  cipherkit_test::Rng rng(seed);
  CEncrypt md5;
  for (int trial = 0; trial < 400; ++trial) {
    // Every fourth length is 64k - 1, 64k or 64k + 1 (k = 1..70).
    const std::size_t length =
        trial % 4 == 0 ? 64 * (rng.next() % 70) + 63 + rng.next() % 3 : rng.next() % 4500;
    const Bytes message = rng.bytes(length);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", length " + std::to_string(length));

    Md5Context ctx;
    md5_begin(&ctx);
    std::size_t at = 0;
    while (at < length) {  // pieces of 0 to 199 bytes
      const std::size_t piece = std::min<std::size_t>(length - at, rng.next() % 200);
      md5_absorb(&ctx, message.data() + at, static_cast<std::uint32_t>(piece));
      at += piece;
    }
    unsigned char digest[16];
    md5_finish(&ctx, digest);
    unsigned char text[33];
    ASSERT_TRUE(md5.MD5_FromData(message.data(), static_cast<unsigned>(length), text));

    const std::string expected = peer_digest(message);
    ASSERT_EQ(lower_hex(digest), expected) << "in pieces";
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(text), 32), expected) << "MD5_FromData";
  }
  cipherkit_peer::checked("md5", name);
}

#if defined(CIPHERKIT_HAVE_NETTLE)
TEST(Md5Peer, AgreesWithNettle) {
  compare_with("nettle", [](const Bytes& m) {
    md5_ctx ctx;
    nettle_md5_init(&ctx);
    nettle_md5_update(&ctx, m.size(), m.data());
    unsigned char d[MD5_DIGEST_SIZE];
    nettle_md5_digest(&ctx, sizeof d, d);
    return lower_hex(d);
  });
}
#endif

#if defined(CIPHERKIT_HAVE_CRYPTOPP)
TEST(Md5Peer, AgreesWithCryptopp) {
  compare_with("cryptopp", [](const Bytes& m) {
    CryptoPP::Weak::MD5 h;
    unsigned char d[16];
    h.CalculateDigest(d, m.data(), m.size());
    return lower_hex(d);
  });
}
#endif

#if defined(CIPHERKIT_HAVE_BOTAN)
TEST(Md5Peer, AgreesWithBotan) {
  const auto h = Botan::HashFunction::create_or_throw("MD5");
  compare_with("botan", [&h](const Bytes& m) {
    h->update(m.data(), m.size());
    return lower_hex(h->final().data());
  });
}
#endif

}  // namespace
