// The library's operations as measurable units, shared by `cipherkit speed` and the benchmarks
// (bench/) so that both time exactly the same work, and what every library's measured operations
// have in common: the keys and known answers they are timed and checked with, the message
// contents and the shape of the timed loops. The peers' adapters in bench/ are written with the
// same helpers, so that every library does exactly the same work around its own call.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_CLIENT_MEASURE_H
#define CIPHERKIT_CLIENT_MEASURE_H

#include <cipherkit_modes.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client/bytes.h"
#include "client/ciphers.h"
#include "client/vectors.h"

namespace cipherkit_client {

// The throughput rows walk a buffer of this many independent 8-byte blocks (4 KiB).
constexpr std::size_t kBufferBlocks = 512;
constexpr std::size_t kBufferBytes = kBufferBlocks * 8;

// Message sizes of the in-memory digest rows.
constexpr std::size_t kDigestSizes[3] = {64, 1024, 1024 * 1024};

// The known answer a cipher's rows are timed and checked with: the first row of its built-in
// known-answer file with the description's measured key. A library thus proves its key schedule
// on the very key it is timed with.
const CipherVector& measured_vector(const CipherDescription& cipher);

// The RFC 1321 suite: the published rows of the built-in md5_rfc1321.txt.
struct DigestVector {
  Bytes message;
  std::string hex;
  // The message's bytes, never a null pointer (an empty vector may give one, which some
  // libraries refuse even with a length of 0).
  const unsigned char* data() const {
    static const unsigned char kNone = 0;
    return message.empty() ? &kNone : message.data();
  }
};
const std::vector<DigestVector>& md5_known_answers();

// The names of one cipher's rows, in the table's order: its key schedule (IDEA: encryption, then
// decryption), then its block operations. decrypt_key is empty when the cipher has one
// key-schedule row.
struct CipherRowNames {
  std::string key;
  std::string decrypt_key;
  std::string encrypt_buffer;
  std::string encrypt_chained;
  std::string decrypt_buffer;
  std::string decrypt_chained;
};
CipherRowNames row_names(const CipherDescription& cipher);
// "md5 64 B", "md5 1 KiB", "md5 1 MiB".
std::string digest_row_name(std::size_t bytes);

enum class Kind {
  kBlock,        // one call transforms one 8-byte block
  kKeySchedule,  // one call makes one key schedule
  kDigest,       // one call digests `bytes` bytes (hex text included)
  kMessage,      // one call runs a mode of operation over a message of `bytes` bytes
};

struct Operation {
  const char* algorithm;  // a cipher's name, or "md5"
  std::string name;       // the row's label, e.g. "des encrypt, 4 KiB of blocks"
  Kind kind;
  std::size_t bytes;  // bytes processed per call: 8 for a block, the message size for a digest,
                      // 0 for a key schedule
  // Runs `calls` calls and returns a value that depends on every result, so that no call can be
  // optimised away. Operations reach the library through IEncrypt&, as callers do.
  std::uint64_t (*run)(std::size_t calls);
};

// This library's operations: every cipher's rows in the descriptions' order, then MD5's.
std::size_t operation_count();
const Operation& operation(std::size_t index);

// The modes' timed directions: ECB (n blocks per call, encryption), CBC encryption, CBC decryption
// and CTR (the same both ways). `cipherkit speed` and the modes benchmark (bench/) time these.
struct ModeRow {
  cipherkit::Mode mode;
  cipherkit::Direction direction;
};
constexpr ModeRow kModeRows[] = {{cipherkit::Mode::ecb, cipherkit::Direction::encrypt},
                                 {cipherkit::Mode::cbc, cipherkit::Direction::encrypt},
                                 {cipherkit::Mode::cbc, cipherkit::Direction::decrypt},
                                 {cipherkit::Mode::ctr, cipherkit::Direction::encrypt}};
constexpr std::size_t kModeRowCount = sizeof kModeRows / sizeof kModeRows[0];
// "ecb", "cbc-encrypt", "cbc-decrypt", "ctr": the mode's name, and the direction where the two
// differ in cost.
std::string mode_row_name(const ModeRow& row);
bool operator==(const ModeRow& a, const ModeRow& b);
// The row of that name, or nullptr.
const ModeRow* find_mode_row(const std::string& name);

// The message of a mode operation: 64 KiB, the piece the tool feeds its ModeCipher.
constexpr std::size_t kModeMessageBytes = 64 << 10;
// The mode operations (Kind::kMessage): every cipher in every ModeRow, the cipher made over the
// C interface (LibraryCipher, its multi-block routines on the processor path in use) with the
// measured key, a fresh ModeCipher per call; named "des ecb, 64 KiB" and so on.
std::size_t mode_operation_count();
const Operation& mode_operation(std::size_t index);

// Runs every operation's records on its known answers (the ciphers' measured vectors, both ways,
// and the RFC 1321 suite); returns one message per failure, each starting with the algorithm.
std::vector<std::string> check_operations();

// Fills n bytes with a fixed pseudo-random sequence (xorshift32 from the seed).
inline void fill_pattern(unsigned char* out, std::size_t n, std::uint32_t seed) {
  std::uint32_t x = seed ? seed : 1u;
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<unsigned char>(x >> 24);
  }
}

inline std::uint32_t load_word(const unsigned char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

inline std::uint64_t load_block(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Throughput: `calls` calls of f(block), one per block, walking the buffer of kBufferBlocks
// independent blocks from its start and wrapping around. The first word of every result is
// folded into the value returned.
template <class F>
inline std::uint64_t over_buffer(unsigned char* buffer, std::size_t calls, F&& f) {
  std::uint64_t fold = 0;
  while (calls != 0) {
    const std::size_t n = calls < kBufferBlocks ? calls : kBufferBlocks;
    for (std::size_t k = 0; k < n; ++k) {
      unsigned char* block = buffer + 8 * k;
      f(block);
      fold += load_word(block);
    }
    calls -= n;
  }
  return fold;
}

// Latency: `calls` calls of f(block) on one block, each output the next input.
template <class F>
inline std::uint64_t chained(unsigned char* block, std::size_t calls, F&& f) {
  for (std::size_t i = 0; i < calls; ++i) f(block);
  return load_block(block);
}

// `calls` calls of f(), folding the values it returns (a word of each key schedule, a byte of
// each digest text).
template <class F>
inline std::uint64_t repeated(std::size_t calls, F&& f) {
  std::uint64_t fold = 0;
  for (std::size_t i = 0; i < calls; ++i) fold += f();
  return fold;
}

// The digest text: 32 lowercase hex digits and a NUL, as the library writes it. The peers' rows
// format their digests with this.
inline void digest_to_hex(const unsigned char digest[16], char out[33]) {
  write_hex(digest, 16, out, HexCase::lower);
}

}  // namespace cipherkit_client

#endif  // CIPHERKIT_CLIENT_MEASURE_H
