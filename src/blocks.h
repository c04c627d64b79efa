// Runs of blocks: the standard's block bytes mapped to a cipher's block pair (cipherkit.h) and
// back, one block at a time, for the n-block routines' one-block path and their tails.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_BLOCKS_H
#define CIPHERKIT_SRC_BLOCKS_H

#include <cstddef>
#include <cstdint>

#include "bits.h"

namespace cipherkit {

constexpr std::size_t kBlockBytes = 8;

// How a cipher's block pair holds the standard's bytes b0..b7: DES, triple DES and RC5 read each
// half least significant byte first, IDEA and CAST-128 most significant first.
enum class PairOrder { kLittleEndian, kBigEndian };

// For each of n blocks from in to out (in may be out; otherwise they do not overlap): builds the
// block pair in host byte order, calls one(pair) to transform it in place, and stores it back.
template <PairOrder order, typename One>
CIPHERKIT_FORCE_INLINE void each_block(const unsigned char* in, unsigned char* out, std::size_t n,
                                       const One& one) {
  for (std::size_t i = 0; i < n; ++i, in += kBlockBytes, out += kBlockBytes) {
    unsigned char pair[kBlockBytes];
    if (order == PairOrder::kLittleEndian) {
      store_u32_host(pair, load_u32_le(in));
      store_u32_host(pair + 4, load_u32_le(in + 4));
    } else {
      store_u32_host(pair, load_u32_be(in));
      store_u32_host(pair + 4, load_u32_be(in + 4));
    }
    one(pair);
    if (order == PairOrder::kLittleEndian) {
      store_u32_le(out, load_u32_host(pair));
      store_u32_le(out + 4, load_u32_host(pair + 4));
    } else {
      store_u32_be(out, load_u32_host(pair));
      store_u32_be(out + 4, load_u32_host(pair + 4));
    }
  }
}

}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_BLOCKS_H
