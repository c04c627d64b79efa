// The five ciphers, each described once for every client of the library: the tool's commands, the
// benchmarks, the fuzzers and the tests all iterate over kCiphers. A row names the cipher, the key
// sizes it takes, how its block pair holds the standard's bytes (cipherkit_block.h), its set-key,
// encrypt and decrypt operations through IEncrypt, and where its published known answers are.
// Adding a cipher is adding a row.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_CLIENT_CIPHERS_H
#define CIPHERKIT_CLIENT_CIPHERS_H

#include <cipherkit.h>
#include <cipherkit_block.h>
#include <cipherkit_c.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/bytes.h"
#include "client/cast_maintenance.h"

namespace cipherkit_client {

// The key-schedule records of one keyed cipher. A description fills and reads only its own
// member.
union Schedule {
  DES_ks des[3];  // DES: des[0]; triple DES: the schedules of K1, K2 and K3
  rc5_key_st rc5;
  idea_key_st idea[2];  // IDEA: the encryption schedule and the decryption one derived from it
  cast_key_st cast;
};

// A keyed cipher of cipherkit_block.h, over blocks of the standard's bytes.
using KeyedCipher = std::unique_ptr<cipherkit::BlockCipher>;

// Key sizes in bytes, ascending; unused entries are 0.
struct KeySizes {
  std::size_t size[3];

  constexpr std::size_t count() const {
    std::size_t n = 0;
    while (n < 3 && size[n] != 0) ++n;
    return n;
  }
  constexpr bool contains(std::size_t bytes) const {
    for (std::size_t i = 0; i < count(); ++i) {
      if (size[i] == bytes) return true;
    }
    return false;
  }
};

// Keys beyond IEncrypt's fixed sizes, which the library's C interface takes
// (cipherkit::LibraryCipher, made by make_library_cipher).
struct PreparedKeys {
  std::size_t min_size;  // the key lengths the cipher's standard allows, in bytes
  std::size_t max_size;
  int round_counts[3];  // those it allows; all 0 when the cipher has no round parameter

  constexpr bool allows(std::size_t size, int round_count) const {
    if (size < min_size || size > max_size) return false;
    if (round_counts[0] == 0) return round_count == 0;
    for (int r : round_counts) {
      if (r != 0 && r == round_count) return true;
    }
    return false;
  }
};

// Where a cipher's published known answers are, and how the tool describes them.
struct KnownAnswers {
  const char* file;     // in tests/vectors: label [rounds] key... plaintext ciphertext per line
  const char* source;   // short, for the self-test's table
  const char* summary;  // for the self-test's help; a "\n" starts an indented continuation
  // The key (hex, in the file's row order) whose row the benchmarks time and check each
  // library with: the first row with this key gives the plaintext and ciphertext.
  const char* measured_key;
  // A known-answer procedure of the standard beyond single blocks, for the rows labelled
  // "maintenance": iterations, a and b at the start, a and b at the end (RFC 2144 B.2). nullptr
  // when the cipher has none.
  void (*maintenance)(unsigned long iterations, Bytes& a, Bytes& b);
};

// One cipher as every client sees it. A row of kCiphers reads without comments through the
// named constants after it (kWholeKey, kNoRounds, kOneSchedule, kOnlyTheseKeys, kNoMaintenance).
struct CipherDescription {
  int library_id;       // the C interface's id (cipherkit_c.h)
  const char* name;     // the library's name; its other names are the library's aliases too
  const char* summary;  // for help texts; a "\n" starts an indented continuation
  KeySizes key_sizes;   // what the IEncrypt path takes
  // Triple DES's key is three DES keys K1 K2 K3, one field each in its known-answer file.
  std::size_t key_parts;
  int default_rounds;  // what the IEncrypt path runs when the cipher has a round parameter, else 0
  cipherkit::WordOrder word_order;

  // The record operations through IEncrypt, on a block pair in place at any address. set_key
  // makes what encryption needs; derive_decrypt, where it is not nullptr, must follow it before
  // decryption.
  void (*set_key)(IEncrypt& library, const unsigned char* key, std::size_t size,
                  Schedule& schedule);
  void (*derive_decrypt)(IEncrypt& library, Schedule& schedule);
  void (*encrypt)(IEncrypt& library, Schedule& schedule, unsigned char* pair);
  void (*decrypt)(IEncrypt& library, Schedule& schedule, unsigned char* pair);

  const PreparedKeys* prepared;  // nullptr: IEncrypt's key sizes are all there is
  KnownAnswers known_answers;
  // The key size the tests, fuzzers and benchmarks use when any will do: the largest that
  // IEncrypt takes. Rows leave it out.
  std::size_t default_key_size = key_sizes.size[key_sizes.count() - 1];

  constexpr bool has_round_count() const { return default_rounds != 0; }
  // The one rule for which keys go where. IEncrypt's records take key_sizes at default_rounds;
  // the library's C interface takes those and every size and round count of prepared. rounds 0
  // means the default.
  constexpr bool records_take(std::size_t size, int rounds) const {
    return key_sizes.contains(size) && (rounds == 0 || rounds == default_rounds);
  }
  constexpr bool takes_key_size(std::size_t size) const {
    return key_sizes.contains(size) ||
           (prepared != nullptr && size >= prepared->min_size && size <= prepared->max_size);
  }
  constexpr bool takes(std::size_t size, int rounds) const {
    return records_take(size, rounds) ||
           (prepared != nullptr &&
            prepared->allows(size,
                             has_round_count() ? (rounds == 0 ? default_rounds : rounds) : 0));
  }
  // The same cipher over blocks of the standard's bytes, through the record operations above,
  // for a key of one of key_sizes. The IEncrypt must outlive it.
  KeyedCipher make(IEncrypt& library, const unsigned char* key, std::size_t size) const;
};

// The names a row uses in place of bare numbers and null pointers.
inline constexpr std::size_t kWholeKey = 1;
inline constexpr std::size_t kThreeKeys = 3;
inline constexpr int kNoRounds = 0;
inline constexpr void (*kOneSchedule)(IEncrypt&, Schedule&) = nullptr;  // no derive_decrypt
inline constexpr const PreparedKeys* kOnlyTheseKeys = nullptr;
inline constexpr void (*kNoMaintenance)(unsigned long, Bytes&, Bytes&) = nullptr;

// set_key and, where the cipher needs it, derive_decrypt: a schedule for both directions.
inline void key_both_ways(const CipherDescription& cipher, IEncrypt& library,
                          const unsigned char* key, std::size_t size, Schedule& schedule) {
  cipher.set_key(library, key, size, schedule);
  if (cipher.derive_decrypt != nullptr) cipher.derive_decrypt(library, schedule);
}

// A description's record operations as a keyed cipher of cipherkit_block.h, so that each cipher
// is wired to IEncrypt once, in its row.
class RecordCipher final : public cipherkit::PairCipher {
 public:
  RecordCipher(const CipherDescription& cipher, IEncrypt& library, const unsigned char* key,
               std::size_t size)
      : PairCipher(cipher.word_order), cipher_(cipher), library_(library) {
    key_both_ways(cipher, library, key, size, schedule_);
  }
  ~RecordCipher() override { cipherkit::detail::wipe(&schedule_, sizeof schedule_); }

 private:
  void crypt_pair(cipherkit::BlockPair& pair,
                  cipherkit::Direction direction) const noexcept override {
    const auto operation =
        direction == cipherkit::Direction::encrypt ? cipher_.encrypt : cipher_.decrypt;
    operation(library_, schedule_, pair.bytes());
  }
  const CipherDescription& cipher_;
  IEncrypt& library_;
  mutable Schedule schedule_;  // the block operations only read it; IEncrypt takes it non-const
};

inline KeyedCipher CipherDescription::make(IEncrypt& library, const unsigned char* key,
                                           std::size_t size) const {
  return std::make_unique<RecordCipher>(*this, library, key, size);
}

// IDEA takes its block pair as words; the pair may lie at any address, and the library only
// ever touches it as bytes.
inline std::uint32_t* idea_words(unsigned char* pair) {
  return static_cast<std::uint32_t*>(static_cast<void*>(pair));
}

// The RC5 paper: RC5-32 with keys of 0 to 255 bytes; the library runs 8, 12 or 16 rounds.
inline constexpr PreparedKeys kRc5Prepared = {0, 255, {8, 12, 16}};

// RFC 2144: keys of 40 to 128 bits; up to 80 bits run 12 rounds, longer keys 16.
inline constexpr PreparedKeys kCastPrepared = {5, 16, {0, 0, 0}};

inline constexpr CipherDescription kCiphers[] = {
    {
        CIPHERKIT_DES,
        "des",
        "DES (FIPS 46-3); the key's parity bits are ignored",
        {{8}},
        kWholeKey,
        kNoRounds,
        cipherkit::WordOrder::little_endian,
        [](IEncrypt& e, const unsigned char* key, std::size_t, Schedule& s) {
          e.DES_set_key(key, &s.des[0]);
        },
        kOneSchedule,
        [](IEncrypt& e, Schedule& s, unsigned char* b) { e.DES_encrypt1(b, &s.des[0], 1); },
        [](IEncrypt& e, Schedule& s, unsigned char* b) { e.DES_encrypt1(b, &s.des[0], 0); },
        kOnlyTheseKeys,
        {"des_sp800_17.txt", "NIST SP 800-17, tables 1-4",
         "NIST SP 800-17 tables 1 to 4 (variable plaintext, inverse permutation,\n"
         "variable key, permutation operation, substitution table)",
         "7CA110454A1A6E57", kNoMaintenance},
    },
    {
        // SP 800-67: C = E_K3(D_K2(E_K1(P))); a 16-byte key is keying option 2, K3 = K1.
        CIPHERKIT_TRIPLE_DES,
        "3des",
        "triple DES, EDE (NIST SP 800-67): key K1 K2 K3, or K1 K2 with K3 = K1",
        {{16, 24}},
        kThreeKeys,
        kNoRounds,
        cipherkit::WordOrder::little_endian,
        [](IEncrypt& e, const unsigned char* key, std::size_t size, Schedule& s) {
          e.DES_set_key(key, &s.des[0]);
          e.DES_set_key(key + 8, &s.des[1]);
          e.DES_set_key(size == 24 ? key + 16 : key, &s.des[2]);
        },
        kOneSchedule,
        [](IEncrypt& e, Schedule& s, unsigned char* b) {
          e.DES_encrypt3(b, &s.des[0], &s.des[1], &s.des[2]);
        },
        [](IEncrypt& e, Schedule& s, unsigned char* b) {
          e.DES_decrypt3(b, &s.des[0], &s.des[1], &s.des[2]);
        },
        kOnlyTheseKeys,
        {"tdes_sp800_67.txt", "NIST SP 800-67, example", "the three-key example of NIST SP 800-67",
         "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123", kNoMaintenance},
    },
    {
        CIPHERKIT_RC5,
        "rc5",
        "RC5-32 (Rivest's RC5 paper), 12 rounds unless the name says otherwise",
        {{16}},
        kWholeKey,
        12,
        cipherkit::WordOrder::little_endian,
        [](IEncrypt& e, const unsigned char* key, std::size_t, Schedule& s) {
          e.RC5_32_set_key(&s.rc5, key);
        },
        kOneSchedule,
        [](IEncrypt& e, Schedule& s, unsigned char* b) { e.RC5_32_encrypt(b, &s.rc5); },
        [](IEncrypt& e, Schedule& s, unsigned char* b) { e.RC5_32_decrypt(b, &s.rc5); },
        &kRc5Prepared,
        {"rc5_32_12_16.txt", "RC5 paper, RC5-32/12/16 examples",
         "the five RC5-32/12/16 examples of Rivest's RC5 paper", "915F4619BE41B2516355A50110A9CE91",
         kNoMaintenance},
    },
    {
        CIPHERKIT_IDEA,
        "idea",
        "IDEA (Lai and Massey)",
        {{16}},
        kWholeKey,
        kNoRounds,
        cipherkit::WordOrder::big_endian,
        [](IEncrypt& e, const unsigned char* key, std::size_t, Schedule& s) {
          e.idea_set_encrypt_key(key, &s.idea[0]);
        },
        [](IEncrypt& e, Schedule& s) { e.idea_set_decrypt_key(&s.idea[0], &s.idea[1]); },
        [](IEncrypt& e, Schedule& s, unsigned char* b) {
          e.idea_encrypt(idea_words(b), &s.idea[0]);
        },
        [](IEncrypt& e, Schedule& s, unsigned char* b) {
          e.idea_encrypt(idea_words(b), &s.idea[1]);
        },
        kOnlyTheseKeys,
        // Timed with a key of the IDEA validation data that Crypto++ ships (TestData/ideaval.dat),
        // not the Lai-Massey example key 0001 0002 ... 0008: its subkeys are mostly zero bits,
        // which flatters any multiplication whose cost depends on its operands.
        {"idea.txt", "Lai and Massey, example", "the example encryption of Lai and Massey",
         "3A984E2000195DB32EE501C8C47CEA60", kNoMaintenance},
    },
    {
        // RFC 2144: keys of up to 80 bits run 12 rounds; IEncrypt's 8-byte key is one of them.
        CIPHERKIT_CAST128,
        "cast",
        "CAST-128 (RFC 2144): 12 rounds for keys up to 10 bytes, 16 beyond",
        {{8}},
        kWholeKey,
        kNoRounds,
        cipherkit::WordOrder::big_endian,
        [](IEncrypt& e, const unsigned char* key, std::size_t, Schedule& s) {
          e.CAST_set_key(&s.cast, key);
        },
        kOneSchedule,
        [](IEncrypt& e, Schedule& s, unsigned char* b) { e.CAST_encrypt(b, &s.cast); },
        [](IEncrypt& e, Schedule& s, unsigned char* b) { e.CAST_decrypt(b, &s.cast); },
        &kCastPrepared,
        // Timed with RFC 2144 B.1's 40-bit key, zero-padded to 8 bytes (the same schedule).
        {"cast128_rfc2144.txt", "RFC 2144, B.1 and B.2",
         "RFC 2144 appendix B.1 (128-, 80- and 40-bit keys) and the B.2 maintenance test\n"
         "(its 1- and 1000-iteration checkpoints; all 1,000,000 iterations with --full)",
         "0123456712000000", cast_maintenance_forward},
    },
};

// The cipher over the library's C interface, for any key size and round count (0: the
// default) its standard allows; the caller checks them first (PreparedKeys::allows,
// cipherkit_cipher_check_key).
inline KeyedCipher make_library_cipher(const CipherDescription& cipher, const unsigned char* key,
                                       std::size_t size, int rounds) {
  return std::make_unique<cipherkit::LibraryCipher>(cipher.library_id, key, size, rounds);
}

// Names compare without regard to ASCII letter case ("DES", "Cast5").
inline bool same_name(std::string_view typed, std::string_view name) {
  if (typed.size() != name.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c =
        typed[i] >= 'A' && typed[i] <= 'Z' ? static_cast<char>(typed[i] - 'A' + 'a') : typed[i];
    if (c != name[i]) return false;
  }
  return true;
}

// The description of the cipher with this name or alias (the library's names, in any letter
// case), or nullptr.
inline const CipherDescription* find_cipher(std::string_view name) {
  int id = 0;
  if (cipherkit_cipher_id(std::string(name).c_str(), &id) != CIPHERKIT_OK) return nullptr;
  for (const CipherDescription& cipher : kCiphers) {
    if (cipher.library_id == id) return &cipher;
  }
  return nullptr;
}

// The names, in table order, for messages: "des, 3des, rc5, idea, cast" with last_separator
// ", ", or "des, 3des, rc5, idea or cast" with " or ".
inline std::string cipher_names(std::string_view last_separator = ", ") {
  std::string names;
  const std::size_t count = sizeof kCiphers / sizeof kCiphers[0];
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) names += i + 1 == count ? last_separator : std::string_view(", ");
    names += kCiphers[i].name;
  }
  return names;
}

}  // namespace cipherkit_client

#endif  // CIPHERKIT_CLIENT_CIPHERS_H
