// Runs of blocks: the standard's block bytes mapped to a cipher's block pair (cipherkit.h) and
// back, one block at a time, for the n-block routines' one-block path and their tails; and the
// choice among a cipher's multi-block routines by the processor path in use.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_BLOCKS_H
#define CIPHERKIT_SRC_BLOCKS_H

#include <cstddef>
#include <cstdint>

#include "bits.h"
#include "cpu/cpu.h"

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

// A multi-block routine: n blocks of the standard's bytes from in to out, n a multiple of
// width, which is a power of two; in may be out (otherwise no overlap), both at any address.
// encrypt chooses the direction for ciphers that have two routines; others ignore it. Inside
// the library a direction is always `bool encrypt`: IEncrypt's `int encrypt` is fixed by the
// binary contract, and the layers above spell it cipherkit::Direction.
template <typename Schedule>
struct BlocksKernel {
  std::size_t width;
  void (*run)(const Schedule* schedule, const unsigned char* in, unsigned char* out, std::size_t n,
              bool encrypt);
};

// The routines of one processor path, widest first; the last one has width 1. A run takes as
// many blocks as it can through each in turn, so that a tail too short for the widest routine
// still goes through a narrower multi-block one.
template <typename Schedule>
struct BlocksPath {
  CpuPath path;
  BlocksKernel<Schedule> kernels[4];
  unsigned count;
};

// The entry of paths (listed widest path first, the portable one last) for the path in use.
template <typename Schedule, std::size_t N>
const BlocksPath<Schedule>& blocks_path_in_use(const BlocksPath<Schedule> (&paths)[N]) {
  const CpuPath path = cpu_path();
  for (const BlocksPath<Schedule>& p : paths) {
    if (p.path == path) return p;
  }
  return paths[N - 1];
}

template <typename Schedule>
void run_blocks(const BlocksPath<Schedule>& p, const Schedule* schedule, const unsigned char* in,
                unsigned char* out, std::size_t n, bool encrypt) {
  if (n == 1) {
    // The serial modes' call: straight to the one-block routine, the last on every path.
    p.kernels[p.count - 1].run(schedule, in, out, 1, encrypt);
    return;
  }
  for (unsigned k = 0; k < p.count && n != 0; ++k) {
    // The width is a power of two: a mask, not a division, which would cost more than a block
    // does in the serial modes' calls of one block.
    const std::size_t now = n & ~(p.kernels[k].width - 1);
    if (now == 0) continue;
    p.kernels[k].run(schedule, in, out, now, encrypt);
    in += now * kBlockBytes;
    out += now * kBlockBytes;
    n -= now;
  }
}

}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_BLOCKS_H
