// The n-block routines of RC5, IDEA and CAST-128 against Crypto++'s own ECB mode, on every
// processor path this machine runs: random keys (every key length and round count the routines
// take), runs of random length spanning several widths of the widest routine, both directions.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "cast/cast.h"
#include "idea/idea.h"
#include "peer/peer_checks.h"
#include "rc5/rc5.h"
#include "support/cpu_path_test.h"
#include "support/test_support.h"

#if defined(CIPHERKIT_HAVE_CRYPTOPP)
#include <cryptopp/cast.h>
#include <cryptopp/idea.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc5.h>

namespace {

using cipherkit_client::Bytes;
using cipherkit_client::to_hex;
using cipherkit_test::Rng;

constexpr int kTrials = 40;

// A run of 0 to 199 blocks: past three widths of the widest routine (64 blocks), with tails.
Bytes random_run(Rng& rng) { return rng.bytes(8 * (rng.next() % 200)); }

// Checks ours(run, encrypt) against the peer's ECB encryption and decryption of the run.
template <typename Ours>
void compare(const Bytes& run, CryptoPP::StreamTransformation& encryption,
             CryptoPP::StreamTransformation& decryption, const Ours& ours) {
  Bytes expected(run.size()), ours_out(run.size());
  encryption.ProcessData(expected.data(), run.data(), run.size());
  ours(run.data(), ours_out.data(), run.size() / 8, true);
  ASSERT_EQ(to_hex(ours_out), to_hex(expected)) << run.size() / 8 << " blocks, encrypt";
  decryption.ProcessData(expected.data(), run.data(), run.size());
  ours(run.data(), ours_out.data(), run.size() / 8, false);
  ASSERT_EQ(to_hex(ours_out), to_hex(expected)) << run.size() / 8 << " blocks, decrypt";
}

class BlocksPeer : public cipherkit_test::CpuPathTest {};

TEST_P(BlocksPeer, Rc5AgreesWithCryptoppEcb) {
  Rng rng(0x7c5b'0001);
  for (int trial = 0; trial < kTrials; ++trial) {
    const int rounds = trial % 3 == 0 ? 8 : trial % 3 == 1 ? 12 : 16;
    const Bytes key = rng.bytes(rng.next() % 33);
    rc5_key_st schedule;
    rc5_make_schedule(&schedule, static_cast<int>(key.size()), key.data(), rounds);
    CryptoPP::ECB_Mode<CryptoPP::RC5>::Encryption e;
    CryptoPP::ECB_Mode<CryptoPP::RC5>::Decryption d;
    e.SetKeyWithRounds(key.data(), key.size(), rounds);
    d.SetKeyWithRounds(key.data(), key.size(), rounds);
    compare(random_run(rng), e, d,
            [&](const unsigned char* in, unsigned char* out, std::size_t n, bool encrypt) {
              rc5_crypt_blocks(&schedule, in, out, n, encrypt);
            });
  }
  cipherkit_peer::checked("rc5", "cryptopp");
}

TEST_P(BlocksPeer, IdeaAgreesWithCryptoppEcb) {
  Rng rng(0x1dea'0001);
  for (int trial = 0; trial < kTrials; ++trial) {
    const Bytes key = rng.bytes(16);
    idea_key_st encrypt_schedule, decrypt_schedule;
    idea_make_encrypt_schedule(key.data(), &encrypt_schedule);
    idea_make_decrypt_schedule(&encrypt_schedule, &decrypt_schedule);
    CryptoPP::ECB_Mode<CryptoPP::IDEA>::Encryption e(key.data(), key.size());
    CryptoPP::ECB_Mode<CryptoPP::IDEA>::Decryption d(key.data(), key.size());
    compare(random_run(rng), e, d,
            [&](const unsigned char* in, unsigned char* out, std::size_t n, bool encrypt) {
              idea_crypt_blocks(encrypt ? &encrypt_schedule : &decrypt_schedule, in, out, n);
            });
  }
  cipherkit_peer::checked("idea", "cryptopp");
}

TEST_P(BlocksPeer, CastAgreesWithCryptoppEcb) {
  Rng rng(0xca57'0101);
  for (int trial = 0; trial < kTrials; ++trial) {
    const Bytes key = rng.bytes(5 + rng.next() % 12);  // Crypto++ takes 5 to 16 bytes
    cast_key_st schedule;
    cast_make_schedule(&schedule, static_cast<int>(key.size()), key.data());
    CryptoPP::ECB_Mode<CryptoPP::CAST128>::Encryption e(key.data(), key.size());
    CryptoPP::ECB_Mode<CryptoPP::CAST128>::Decryption d(key.data(), key.size());
    compare(random_run(rng), e, d,
            [&](const unsigned char* in, unsigned char* out, std::size_t n, bool encrypt) {
              cast_crypt_blocks(&schedule, in, out, n, encrypt);
            });
  }
  cipherkit_peer::checked("cast", "cryptopp");
}

CIPHERKIT_INSTANTIATE_CPU_PATHS(BlocksPeer);

}  // namespace
#endif
