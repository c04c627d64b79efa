// cipherkit_modes.h against the peers' own modes of operation: every cipher and mode, random
// keys, IVs and messages whose lengths cross block boundaries (and the runs of blocks the
// parallel directions take at once), fed to ours in pieces cut at random points. Besides the
// peers' encryption, their decryption of messages that no encryption made, with padding that is
// valid about half the time. Each peer runs the ciphers and modes it has; the test prints which
// peers checked each cipher and mode.
#include <cipherkit_modes.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "modes_support.h"
#include "peer/peer_libraries.h"
#include "support/test_support.h"

namespace {

using cipherkit::Direction;
using cipherkit::Mode;
using cipherkit::Padding;
using cipherkit::Status;
using cipherkit_client::Bytes;
using cipherkit_client::to_hex;
using cipherkit_test::NamedMode;
using cipherkit_test::Rng;

// What a peer made of a message: it lacks the cipher or mode, it gave bytes, or it rejected the
// message (bad padding).
struct Answer {
  enum Kind { unsupported, done, rejected } kind;
  Bytes bytes;
};
const Answer kUnsupported{Answer::unsupported, {}};

// The cipher by the names of modes_support.h, its key as the exported key operation takes it
// (3des: k1 k2 k3; rc5: 16 bytes, 12 rounds; cast: 8 bytes, 12 rounds).
struct Job {
  std::string cipher;
  const NamedMode& mode;
  Direction direction;
  const Bytes& key;
  const Bytes& iv;
  const Bytes& in;
  bool encrypt() const { return direction == Direction::encrypt; }
};

struct Peer {
  const char* name;
  Answer (*crypt)(const Job& job);
};

// The peers built in, in the order of this file: each adds itself after its code.
std::vector<Peer>& peers() {
  static std::vector<Peer> all;
  return all;
}
struct AddPeer {
  explicit AddPeer(const Peer& peer) { peers().push_back(peer); }
};

#if defined(CIPHERKIT_HAVE_CRYPTOPP)
template <template <class> class ModeOf, class Cipher>
Answer cryptopp_mode(const Job& job) {
  using CryptoPP::StreamTransformationFilter;
  CryptoPP::AlgorithmParameters params =
      CryptoPP::MakeParameters(CryptoPP::Name::Rounds(), 12, false);
  if (!job.iv.empty()) {
    params(CryptoPP::Name::IV(), CryptoPP::ConstByteArrayParameter(job.iv.data(), job.iv.size()));
  }
  const auto padding = job.mode.padding == Padding::pkcs7 ? StreamTransformationFilter::PKCS_PADDING
                                                          : StreamTransformationFilter::NO_PADDING;
  std::string out;
  const auto run = [&](CryptoPP::StreamTransformation& mode) {
    CryptoPP::StringSource(
        job.in.data(), job.in.size(), true,
        new StreamTransformationFilter(mode, new CryptoPP::StringSink(out), padding));
  };
  try {
    if (job.encrypt()) {
      typename ModeOf<Cipher>::Encryption mode;
      mode.SetKey(job.key.data(), job.key.size(), params);
      run(mode);
    } else {
      typename ModeOf<Cipher>::Decryption mode;
      mode.SetKey(job.key.data(), job.key.size(), params);
      run(mode);
    }
  } catch (const CryptoPP::InvalidCiphertext&) {
    return {Answer::rejected, {}};
  }
  return {Answer::done, Bytes(out.begin(), out.end())};
}

template <class Cipher>
Answer cryptopp_cipher(const Job& job) {
  switch (job.mode.mode) {
    case Mode::ecb:
      return cryptopp_mode<CryptoPP::ECB_Mode, Cipher>(job);
    case Mode::cbc:
      return cryptopp_mode<CryptoPP::CBC_Mode, Cipher>(job);
    case Mode::cfb64:
      return cryptopp_mode<CryptoPP::CFB_Mode, Cipher>(job);
    case Mode::ofb:
      return cryptopp_mode<CryptoPP::OFB_Mode, Cipher>(job);
    case Mode::ctr:
      return cryptopp_mode<CryptoPP::CTR_Mode, Cipher>(job);
  }
  return kUnsupported;
}

Answer cryptopp_crypt(const Job& job) {
  if (job.cipher == "des") return cryptopp_cipher<CryptoPP::DES>(job);
  if (job.cipher == "3des") return cryptopp_cipher<CryptoPP::DES_EDE3>(job);
  if (job.cipher == "rc5") return cryptopp_cipher<CryptoPP::RC5>(job);
  if (job.cipher == "idea") return cryptopp_cipher<CryptoPP::IDEA>(job);
  if (job.cipher == "cast") return cryptopp_cipher<CryptoPP::CAST128>(job);
  return kUnsupported;
}
const AddPeer kCryptoppPeer({"Crypto++", cryptopp_crypt});
#endif

#if defined(CIPHERKIT_HAVE_NETTLE)
// nettle's block functions, behind the type its mode functions take.
template <typename Context, void (*F)(const Context*, size_t, uint8_t*, const uint8_t*)>
void nettle_block(const void* context, size_t length, uint8_t* dst, const uint8_t* src) {
  F(static_cast<const Context*>(context), length, dst, src);
}

struct NettleCipher {
  const void* context;
  nettle_cipher_func* encrypt;
  nettle_cipher_func* decrypt;
};

Answer nettle_mode(const Job& job, const NettleCipher& c) {
  if (job.mode.padding != Padding::none || job.mode.mode == Mode::ofb) return kUnsupported;
  Bytes out(job.in.size()), iv = job.iv;
  const std::size_t n = job.in.size();
  if (job.mode.mode == Mode::ecb) {
    (job.encrypt() ? c.encrypt : c.decrypt)(c.context, n, out.data(), job.in.data());
    return {Answer::done, out};
  }
  // CBC, CFB and CTR take the same arguments; only CBC decryption runs the cipher backwards.
  using ModeFunction = void (*)(const void*, nettle_cipher_func*, size_t, uint8_t*, size_t,
                                uint8_t*, const uint8_t*);
  ModeFunction run = ctr_crypt;
  if (job.mode.mode == Mode::cbc) run = job.encrypt() ? nettle_cbc_encrypt : nettle_cbc_decrypt;
  if (job.mode.mode == Mode::cfb64) run = job.encrypt() ? nettle_cfb_encrypt : nettle_cfb_decrypt;
  const bool backwards = job.mode.mode == Mode::cbc && !job.encrypt();
  run(c.context, backwards ? c.decrypt : c.encrypt, 8, iv.data(), n, out.data(), job.in.data());
  return {Answer::done, out};
}

Answer nettle_crypt(const Job& job) {
  if (job.cipher == "des") {
    des_ctx ctx;
    des_set_key(&ctx, job.key.data());  // the result only reports weak keys
    return nettle_mode(
        job, {&ctx, nettle_block<des_ctx, des_encrypt>, nettle_block<des_ctx, des_decrypt>});
  }
  if (job.cipher == "3des") {
    des3_ctx ctx;
    des3_set_key(&ctx, job.key.data());
    return nettle_mode(
        job, {&ctx, nettle_block<des3_ctx, des3_encrypt>, nettle_block<des3_ctx, des3_decrypt>});
  }
  if (job.cipher == "cast") {
    cast128_ctx ctx;
    cast5_set_key(&ctx, job.key.size(), job.key.data());
    return nettle_mode(job, {&ctx, nettle_block<cast128_ctx, cast128_encrypt>,
                             nettle_block<cast128_ctx, cast128_decrypt>});
  }
  return kUnsupported;
}
const AddPeer kNettlePeer({"nettle", nettle_crypt});
#endif

#if defined(CIPHERKIT_HAVE_GCRYPT)
Answer gcrypt_crypt(const Job& job) {
  // libgcrypt's CAST5 takes 16-byte keys only; it has no PKCS#7.
  int algo = 0;
  if (job.cipher == "des") algo = GCRY_CIPHER_DES;
  if (job.cipher == "3des") algo = GCRY_CIPHER_3DES;
  if (job.cipher == "idea") algo = GCRY_CIPHER_IDEA;
  if (algo == 0 || job.mode.padding != Padding::none) return kUnsupported;
  if (!cipherkit_peer::gcrypt_has(algo)) return kUnsupported;
  const Mode m = job.mode.mode;
  const int mode = m == Mode::ecb     ? GCRY_CIPHER_MODE_ECB
                   : m == Mode::cbc   ? GCRY_CIPHER_MODE_CBC
                   : m == Mode::cfb64 ? GCRY_CIPHER_MODE_CFB  // whole-block feedback
                   : m == Mode::ofb   ? GCRY_CIPHER_MODE_OFB
                                      : GCRY_CIPHER_MODE_CTR;
  gcry_cipher_hd_t handle = nullptr;
  EXPECT_EQ(gcry_cipher_open(&handle, algo, mode, 0), 0);
  EXPECT_EQ(gcry_cipher_setkey(handle, job.key.data(), job.key.size()), 0);
  if (job.mode.mode == Mode::ctr) {
    EXPECT_EQ(gcry_cipher_setctr(handle, job.iv.data(), job.iv.size()), 0);
  } else if (!job.iv.empty()) {
    EXPECT_EQ(gcry_cipher_setiv(handle, job.iv.data(), job.iv.size()), 0);
  }
  Bytes out(job.in.size());
  const gcry_error_t err =
      job.encrypt()
          ? gcry_cipher_encrypt(handle, out.data(), out.size(), job.in.data(), out.size())
          : gcry_cipher_decrypt(handle, out.data(), out.size(), job.in.data(), out.size());
  gcry_cipher_close(handle);
  EXPECT_EQ(err, 0);
  return {Answer::done, out};
}
const AddPeer kGcryptPeer({"libgcrypt", gcrypt_crypt});
#endif

#if defined(CIPHERKIT_HAVE_BOTAN)
Answer botan_crypt(const Job& job) {
  std::string name;  // Botan 2 has no RC5
  if (job.cipher == "des") name = "DES";
  if (job.cipher == "3des") name = "TripleDES";
  if (job.cipher == "idea") name = "IDEA";
  if (job.cipher == "cast") name = "CAST-128";  // 11 to 16 key bytes only
  if (name.empty()) return kUnsupported;
  const bool pkcs7 = job.mode.padding == Padding::pkcs7;
  if (job.mode.mode == Mode::ofb || job.mode.mode == Mode::ctr) {
    auto stream =
        Botan::StreamCipher::create((job.mode.mode == Mode::ofb ? "OFB(" : "CTR-BE(") + name + ")");
    if (!stream || !stream->valid_keylength(job.key.size())) return kUnsupported;
    stream->set_key(job.key.data(), job.key.size());
    stream->set_iv(job.iv.data(), job.iv.size());
    Bytes out(job.in.size());
    stream->cipher(job.in.data(), out.data(), out.size());
    return {Answer::done, out};
  }
  const char* padding = pkcs7 ? "/PKCS7" : "/NoPadding";
  const std::string algorithm =
      name + (job.mode.mode == Mode::ecb   ? std::string("/ECB") + padding
              : job.mode.mode == Mode::cbc ? std::string("/CBC") + padding
                                           : "/CFB");  // CFB: whole-block feedback
  auto mode = Botan::Cipher_Mode::create(
      algorithm, job.encrypt() ? Botan::Cipher_Dir::ENCRYPTION : Botan::Cipher_Dir::DECRYPTION);
  if (!mode || !mode->valid_keylength(job.key.size())) return kUnsupported;
  // Botan refuses to decrypt an empty message even without padding; it decrypts to nothing.
  if (!pkcs7 && !job.encrypt() && job.in.empty()) return {Answer::done, {}};
  mode->set_key(job.key.data(), job.key.size());
  mode->start(job.iv.data(), job.iv.size());
  Botan::secure_vector<uint8_t> buffer(job.in.begin(), job.in.end());
  try {
    mode->finish(buffer);
  } catch (const Botan::Decoding_Error&) {
    return {Answer::rejected, {}};
  }
  return {Answer::done, Bytes(buffer.begin(), buffer.end())};
}
const AddPeer kBotanPeer({"Botan 2", botan_crypt});
#endif

#if defined(CIPHERKIT_HAVE_TOMCRYPT)
// One libtomcrypt mode: start fills its state, then the whole message one way or the other.
template <typename State, typename Start>
int tomcrypt_mode(const Job& job, const unsigned char* in, unsigned char* out,
                  int (*encrypt)(const unsigned char*, unsigned char*, unsigned long, State*),
                  int (*decrypt)(const unsigned char*, unsigned char*, unsigned long, State*),
                  Start start) {
  State state;
  const int err = start(&state);
  if (err != CRYPT_OK) return err;
  return (job.encrypt() ? encrypt : decrypt)(in, out, job.in.size(), &state);
}

Answer tomcrypt_crypt(const Job& job) {
  const ltc_cipher_descriptor* descriptor = nullptr;  // libtomcrypt 1.18 has no IDEA
  if (job.cipher == "des") descriptor = &des_desc;
  if (job.cipher == "3des") descriptor = &des3_desc;
  if (job.cipher == "rc5") descriptor = &rc5_desc;
  if (job.cipher == "cast") descriptor = &cast5_desc;
  if (descriptor == nullptr || job.mode.padding != Padding::none) return kUnsupported;
  const int cipher = register_cipher(descriptor);
  const int rounds = job.cipher == "rc5" ? 12 : 0;  // 0: the cipher's only or usual count
  const unsigned char* key = job.key.data();
  const int key_size = static_cast<int>(job.key.size());
  const unsigned char* iv = job.iv.data();
  // libtomcrypt rejects null buffers, which empty vectors may give.
  Bytes out(job.in.size() + 1);
  const Bytes in_buffer = job.in.empty() ? Bytes(1) : job.in;
  const unsigned char* in = in_buffer.data();
  // CBC, CFB and OFB start alike.
  const auto chained = [&](auto start) {
    return [&, start](auto* state) { return start(cipher, iv, key, key_size, rounds, state); };
  };
  unsigned char* o = out.data();
  int err = CRYPT_OK;
  switch (job.mode.mode) {
    case Mode::ecb:
      err = tomcrypt_mode(job, in, o, ecb_encrypt, ecb_decrypt, [&](symmetric_ECB* state) {
        return ecb_start(cipher, key, key_size, rounds, state);
      });
      break;
    case Mode::cbc:
      err = tomcrypt_mode(job, in, o, cbc_encrypt, cbc_decrypt, chained(cbc_start));
      break;
    case Mode::cfb64:
      err = tomcrypt_mode(job, in, o, cfb_encrypt, cfb_decrypt, chained(cfb_start));
      break;
    case Mode::ofb:
      err = tomcrypt_mode(job, in, o, ofb_encrypt, ofb_decrypt, chained(ofb_start));
      break;
    case Mode::ctr:
      err = tomcrypt_mode(job, in, o, ctr_encrypt, ctr_decrypt, [&](symmetric_CTR* state) {
        return ctr_start(cipher, iv, key, key_size, rounds, CTR_COUNTER_BIG_ENDIAN, state);
      });
      break;
  }
  EXPECT_EQ(err, CRYPT_OK) << error_to_string(err);
  out.pop_back();
  return {Answer::done, out};
}
const AddPeer kTomcryptPeer({"libtomcrypt", tomcrypt_crypt});
#endif

// Mostly short messages around the block size, a quarter long enough to cross the runs of
// blocks the parallel directions take at once; whole blocks where the mode needs them.
std::size_t random_size(Rng& rng, const NamedMode& mode) {
  const std::size_t size = rng.next() % 4 == 0 ? rng.next() % 2400 : rng.next() % 80;
  return cipherkit_test::whole_blocks_only(mode) ? size / 8 * 8 : size;
}

std::vector<std::size_t> random_cuts(Rng& rng, std::size_t size) {
  std::vector<std::size_t> cuts(rng.next() % 6);
  for (auto& cut : cuts) cut = size == 0 ? 0 : rng.next() % (size + 1);
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

// A message to decrypt that no encryption made. With padding: whole blocks whose last block
// decrypts to padding that is valid about half the time (lengths 0 to 9, one byte of it wrong),
// made with the unpadded mode, which the peers check elsewhere.
Bytes forged_ciphertext(Rng& rng, const cipherkit::BlockCipher& cipher, const NamedMode& mode,
                        const Bytes& iv) {
  if (mode.padding == Padding::none) return rng.bytes(random_size(rng, mode));
  Bytes plain = rng.bytes(8 * (1 + rng.next() % 4));
  const unsigned n = static_cast<unsigned>(rng.next() % 10);
  const unsigned span = n < 8 ? n : 8;
  for (unsigned i = 1; i <= span; ++i) plain[plain.size() - i] = static_cast<unsigned char>(n);
  if (span > 1 && rng.next() % 2 == 0) plain[plain.size() - 2 - rng.next() % (span - 1)] ^= 0x40;
  const NamedMode raw{mode.name, mode.mode, Padding::none};
  return cipherkit_test::crypt_at_once(cipher, raw, Direction::encrypt, iv, plain).bytes;
}

constexpr int kTrials = 48;

// Runs kTrials messages through ours and the peer; false when the peer lacks cipher or mode.
bool agrees_with(const Peer& peer, const cipherkit_client::CipherDescription& named,
                 const NamedMode& mode, std::uint64_t seed) {
  CEncrypt object;
  Rng rng(seed);
  for (int trial = 0; trial < kTrials; ++trial) {
    const Bytes key = rng.bytes(named.default_key_size);
    const Bytes iv = cipherkit_test::iv_for(mode, rng.bytes(8));
    const Bytes plain = rng.bytes(random_size(rng, mode));
    SCOPED_TRACE("seed " + std::to_string(seed) + " trial " + std::to_string(trial) + " key " +
                 to_hex(key) + " iv " + to_hex(iv) + ", " + std::to_string(plain.size()) +
                 " bytes");
    const auto ours = named.make(object, key.data(), key.size());
    const Answer theirs = peer.crypt({named.name, mode, Direction::encrypt, key, iv, plain});
    if (theirs.kind == Answer::unsupported) return false;
    const auto pieces = [&](Direction direction, const Bytes& in) {
      return cipherkit_test::crypt_in_pieces(*ours, mode, direction, iv, in,
                                             random_cuts(rng, in.size()));
    };
    const cipherkit_test::Crypted encrypted = pieces(Direction::encrypt, plain);
    EXPECT_EQ(encrypted.status, Status::ok);
    EXPECT_EQ(theirs.kind, Answer::done);
    EXPECT_EQ(to_hex(encrypted.bytes), to_hex(theirs.bytes)) << "encryption";
    const cipherkit_test::Crypted back = pieces(Direction::decrypt, theirs.bytes);
    EXPECT_EQ(back.status, Status::ok);
    EXPECT_EQ(to_hex(back.bytes), to_hex(plain)) << "decryption of the peer's encryption";

    const Bytes forged = forged_ciphertext(rng, *ours, mode, iv);
    const cipherkit_test::Crypted mine = pieces(Direction::decrypt, forged);
    const Answer peer_plain = peer.crypt({named.name, mode, Direction::decrypt, key, iv, forged});
    SCOPED_TRACE("decrypting " + to_hex(forged));
    EXPECT_EQ(mine.status == Status::ok, peer_plain.kind == Answer::done);
    if (mine.status == Status::ok) {
      EXPECT_EQ(to_hex(mine.bytes), to_hex(peer_plain.bytes));
    }
    if (::testing::Test::HasFailure()) return true;
  }
  return true;
}

TEST(ModesPeer, EveryCipherAndModeAgreesWithEachPeer) {
  std::uint64_t seed = 0x30DE5000;
  std::vector<std::pair<std::string, std::string>> checked_by;  // cipher and mode, peers
  for (const auto& named : cipherkit_client::kCiphers) {
    for (const NamedMode& mode : cipherkit_test::named_modes()) {
      checked_by.push_back({std::string(named.name) + " " + mode.name, ""});
      std::string& names = checked_by.back().second;
      for (const Peer& peer : peers()) {
        SCOPED_TRACE(checked_by.back().first + " against " + peer.name);
        if (agrees_with(peer, named, mode, ++seed)) {
          names += (names.empty() ? "" : ", ") + std::string(peer.name);
        }
        ASSERT_FALSE(HasFailure());
      }
    }
  }
  for (const auto& [what, names] : checked_by) {
    std::printf("[ modes    ] %-16s checked against %s\n", what.c_str(),
                names.empty() ? "no peer" : names.c_str());
  }
}

}  // namespace
