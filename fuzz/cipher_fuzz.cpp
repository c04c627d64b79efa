// One cipher description (client/ciphers.h) against Crypto++: arbitrary keys and blocks. Built
// once per cipher from this one source, the cipher named by CIPHERKIT_FUZZ_CIPHER. Input: the key
// (the description's default size), one byte choosing the block offset (bits 0-2) and a variant
// of the call (bits 3-7), for ciphers with prepared schedules one more byte choosing the key
// length of the internal routine, then blocks (the standard's bytes). Checks: encryption and
// decryption agree with the peer and invert each other for a block pair at every offset, nothing
// around the pair is written, block operations leave the records as they were, and deriving the
// decryption schedule leaves the encryption schedule alone. Ciphers with prepared schedules also
// run the internal routine with key lengths (and round counts) up to a little past what it takes,
// which it documents how it treats.
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/idea.h>
#include <cryptopp/rc5.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "cast/cast.h"
#include "cipherkit.h"
#include "client/ciphers.h"
#include "fuzz_common.h"
#include "rc5/rc5.h"

using namespace cipherkit_client;
using namespace cipherkit_fuzz;
using cipherkit_client::CipherDescription;
using cipherkit_client::Schedule;

namespace {

using Transformation = std::unique_ptr<CryptoPP::BlockTransformation>;

template <class Cipher>
Transformation keyed(bool encrypt, const std::uint8_t* key, std::size_t size) {
  if (encrypt) return std::make_unique<typename Cipher::Encryption>(key, size);
  return std::make_unique<typename Cipher::Decryption>(key, size);
}

// Crypto++'s side of each cipher.
struct Peer {
  const char* cipher;
  // The peer's cipher for a key as the library's routines read it: `size` bytes and, where the
  // cipher has a round parameter, `rounds`.
  Transformation (*make)(bool encrypt, const std::uint8_t* key, std::size_t size, int rounds);
  // Another form of the library's encryption call that must give the same result, chosen by a
  // fuzzed value; nullptr when there is none.
  void (*encrypt_variant)(IEncrypt& library, Schedule& schedule, unsigned char* pair,
                          unsigned choice);
};

const Peer kPeers[] = {
    {"des",
     [](bool encrypt, const std::uint8_t* key, std::size_t, int) {
       return keyed<CryptoPP::DES>(encrypt, key, 8);
     },
     // Any non-zero direction flag encrypts: try values other than 1.
     [](IEncrypt& library, Schedule& schedule, unsigned char* pair, unsigned choice) {
       library.DES_encrypt1(pair, &schedule.des[0],
                            choice == 0 ? 1 : static_cast<int>(choice) * -977);
     }},
    {"3des",
     [](bool encrypt, const std::uint8_t* key, std::size_t, int) {
       return keyed<CryptoPP::DES_EDE3>(encrypt, key, 24);
     },
     nullptr},
    {"rc5",
     [](bool encrypt, const std::uint8_t* key, std::size_t size, int rounds) -> Transformation {
       // The library's routine runs 16 rounds for a count other than 8, 12 or 16.
       const unsigned r = rounds == 8 || rounds == 12 || rounds == 16 ? unsigned(rounds) : 16u;
       if (encrypt) return std::make_unique<CryptoPP::RC5::Encryption>(key, size, r);
       return std::make_unique<CryptoPP::RC5::Decryption>(key, size, r);
     },
     nullptr},
    {"idea",
     [](bool encrypt, const std::uint8_t* key, std::size_t, int) {
       return keyed<CryptoPP::IDEA>(encrypt, key, 16);
     },
     nullptr},
    {"cast",
     [](bool encrypt, const std::uint8_t* key, std::size_t size, int) {
       // The library's routine takes a key of any length as zero-padded to at least 5 bytes and
       // cut at 16, the lengths RFC 2144 allows.
       std::uint8_t padded[16] = {};
       const std::size_t used = std::min<std::size_t>(size, 16);
       std::memcpy(padded, key, used);
       return keyed<CryptoPP::CAST128>(encrypt, padded, std::max<std::size_t>(used, 5));
     },
     nullptr},
};

const CipherDescription& the_cipher() {
  static const CipherDescription* const cipher = [] {
    const CipherDescription* found = cipherkit_client::find_cipher(CIPHERKIT_FUZZ_CIPHER);
    if (found == nullptr) fail("CIPHERKIT_FUZZ_CIPHER names no cipher description");
    return found;
  }();
  return *cipher;
}

const Peer& the_peer() {
  for (const Peer& peer : kPeers) {
    if (std::string_view(peer.cipher) == the_cipher().name) return peer;
  }
  fail("no peer for the cipher");
}

bool same(const Schedule& a, const Schedule& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Runs every whole 8-byte block of data (the standard's bytes) through our encryption and
// decryption, placed at the given offset, and checks: encryption agrees with the peer, decryption
// agrees with the peer's on the same input, and decryption inverts encryption.
void check_blocks(const std::uint8_t* data, std::size_t size, IEncrypt& library, Schedule& schedule,
                  unsigned offset, unsigned choice,
                  const CryptoPP::BlockTransformation& peer_encrypt,
                  const CryptoPP::BlockTransformation& peer_decrypt) {
  const CipherDescription& cipher = the_cipher();
  const Peer& peer = the_peer();
  for (std::size_t at = 0; at + 8 <= size; at += 8) {
    const unsigned char* in = data + at;
    unsigned char ours[8], theirs[8], back[8];
    peer_encrypt.ProcessBlock(in, theirs);

    PairAt pair(in, cipher.word_order, offset + static_cast<unsigned>(at / 8));
    cipher.encrypt(library, schedule, pair.bytes());
    pair.standard(ours);
    check(std::memcmp(ours, theirs, 8) == 0, "encryption differs from the peer");
    cipher.decrypt(library, schedule, pair.bytes());
    pair.standard(back);
    check(std::memcmp(back, in, 8) == 0, "decryption does not invert encryption");

    if (peer.encrypt_variant != nullptr) {
      PairAt variant(in, cipher.word_order, offset);
      peer.encrypt_variant(library, schedule, variant.bytes(), choice);
      variant.standard(ours);
      check(std::memcmp(ours, theirs, 8) == 0, "the other form of encryption differs");
    }

    PairAt raw(in, cipher.word_order, offset);
    cipher.decrypt(library, schedule, raw.bytes());
    raw.standard(ours);
    peer_decrypt.ProcessBlock(in, theirs);
    check(std::memcmp(ours, theirs, 8) == 0, "decryption differs from the peer");
  }
}

// Deriving the decryption schedule leaves every byte that set_key wrote as it was. (A byte that
// set_key happened to write equal to the fill is checked with the other fill.)
void check_derivation(IEncrypt& library, const std::uint8_t* key, std::size_t size) {
  const CipherDescription& cipher = the_cipher();
  for (int fill : {0x00, 0xFF}) {
    Schedule encrypt_only, both;
    std::memset(&encrypt_only, fill, sizeof encrypt_only);
    std::memset(&both, fill, sizeof both);
    cipher.set_key(library, key, size, encrypt_only);
    cipherkit_client::key_both_ways(cipher, library, key, size, both);
    const unsigned char* a = reinterpret_cast<const unsigned char*>(&encrypt_only);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&both);
    for (std::size_t i = 0; i < sizeof(Schedule); ++i) {
      check(a[i] == fill || a[i] == b[i], "deriving the decryption schedule wrote its source");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CipherDescription& cipher = the_cipher();
  const Peer& peer = the_peer();
  const std::size_t key_size = cipher.default_key_size;
  const std::size_t header = key_size + 1 + (cipher.prepared != nullptr ? 1 : 0);
  if (size < header) return 0;
  const unsigned offset = data[key_size] & 7;
  const unsigned choice = data[key_size] >> 3;
  const std::uint8_t* blocks = data + header;
  const std::size_t blocks_size = size - header;

  CEncrypt object;
  IEncrypt& library = object;
  Schedule schedule;
  std::memset(&schedule, 0, sizeof schedule);
  cipherkit_client::key_both_ways(cipher, library, data, key_size, schedule);
  Schedule saved;
  std::memcpy(&saved, &schedule, sizeof saved);
  check_blocks(blocks, blocks_size, library, schedule, offset, choice,
               *peer.make(true, data, key_size, cipher.default_rounds),
               *peer.make(false, data, key_size, cipher.default_rounds));
  check(same(saved, schedule), "block operations wrote the schedule");
  if (cipher.derive_decrypt != nullptr) check_derivation(library, data, key_size);

  if (const cipherkit_client::PreparedKeys* prepared = cipher.prepared) {
    // A key of 0 to max_size + 4 bytes (as far as one byte reaches) built from the input, and
    // one of the allowed round counts or a few others.
    const std::size_t length = data[key_size + 1] % (prepared->max_size + 5);
    unsigned char key[260];
    for (std::size_t i = 0; i < length; ++i) {
      key[i] = static_cast<unsigned char>(data[i % key_size] ^ (i * 37));
    }
    const int kOtherRounds[] = {0, -3, 20};
    const unsigned pick = choice % 6;
    const int rounds = prepared->round_counts[0] == 0 ? 0
                       : pick < 3                     ? prepared->round_counts[pick]
                                                      : kOtherRounds[pick - 3];
    Schedule internal;
    std::memset(&internal, 0, sizeof internal);
    // The internal routines the C interface keys these ciphers with.
    if (cipher.library_id == CIPHERKIT_RC5) {
      rc5_make_schedule(&internal.rc5, static_cast<int>(length), key, rounds);
    } else {
      cast_make_schedule(&internal.cast, static_cast<int>(length), key);
    }
    std::memcpy(&saved, &internal, sizeof saved);
    check_blocks(blocks, blocks_size, library, internal, offset, choice,
                 *peer.make(true, key, length, rounds), *peer.make(false, key, length, rounds));
    check(same(saved, internal), "block operations wrote the prepared schedule");
  }
  return 0;
}
