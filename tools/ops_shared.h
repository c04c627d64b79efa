// What every library's measured operations have in common: the keys, the message contents and
// the shape of the timed loops. The operations in ops.cpp and the peers' adapters in bench/ are
// all written with these helpers, so that every library does exactly the same work around its
// own call.
#ifndef CIPHERKIT_TOOLS_OPS_SHARED_H
#define CIPHERKIT_TOOLS_OPS_SHARED_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "client/bytes.h"

namespace cipherkit_ops {

// The throughput rows walk a buffer of this many independent 8-byte blocks (4 KiB).
constexpr std::size_t kBufferBlocks = 512;
constexpr std::size_t kBufferBytes = kBufferBlocks * 8;

// Message sizes of the in-memory digest rows.
constexpr std::size_t kDigestSizes[3] = {64, 1024, 1024 * 1024};

// Keys, in each standard's byte order: those of published test vectors, so that a library
// proves its key schedule on the very key it is timed with.
// DES: the FIPS 46 worked example.
constexpr unsigned char kDesKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
// Triple DES: the three keys of the NIST SP 800-67 example (K1, K2, K3).
constexpr unsigned char kDes3Keys[3][8] = {
    {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
    {0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01},
    {0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23},
};
// RC5-32/12/16: the key of the second example in Rivest's RC5 paper.
constexpr unsigned char kRc5Key[16] = {0x91, 0x5F, 0x46, 0x19, 0xBE, 0x41, 0xB2, 0x51,
                                       0x63, 0x55, 0xA5, 0x01, 0x10, 0xA9, 0xCE, 0x91};
// IDEA: a key of the IDEA validation data that Crypto++ ships (TestData/ideaval.dat). Not the
// Lai-Massey example key 0001 0002 ... 0008: its subkeys are mostly zero bits, which flatters
// any multiplication whose cost depends on its operands.
constexpr unsigned char kIdeaKey[16] = {0x3A, 0x98, 0x4E, 0x20, 0x00, 0x19, 0x5D, 0xB3,
                                        0x2E, 0xE5, 0x01, 0xC8, 0xC4, 0x7C, 0xEA, 0x60};
// CAST-128: the 40-bit key of RFC 2144 B.1, zero-padded to 8 bytes (the same schedule).
constexpr unsigned char kCastKey[8] = {0x01, 0x23, 0x45, 0x67, 0x12, 0x00, 0x00, 0x00};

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

// The digest text: 32 lowercase hex digits and a NUL. The peers' rows format their digests
// with this; ours writes its own text.
inline void digest_to_hex(const unsigned char digest[16], char out[33]) {
  cipherkit_client::write_hex(digest, 16, out, cipherkit_client::HexCase::lower);
}

}  // namespace cipherkit_ops

#endif  // CIPHERKIT_TOOLS_OPS_SHARED_H
