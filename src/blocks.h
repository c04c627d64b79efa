// Runs of blocks: the standard's block bytes mapped to a cipher's block pair (cipherkit.h) and
// back, and the choice among a cipher's multi-block routines by the processor path in use.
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

// one(pair) transforms each block pair in place, in host byte order. in may equal out but must
// not otherwise overlap it.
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

// A multi-block routine takes n a multiple of width, a power of two. in may equal out but must
// not otherwise overlap it; both may lie at any address. Ciphers with a single routine ignore
// encrypt. Inside the library a direction is always `bool encrypt`: IEncrypt's `int encrypt` is
// fixed by the binary contract, and the layers above spell it cipherkit::Direction.
template <typename Schedule>
struct BlocksKernel {
  std::size_t width;
  void (*run)(const Schedule* schedule, const unsigned char* in, unsigned char* out, std::size_t n,
              bool encrypt);
};

// The routines of one processor path, widest first, the last of width 1. A run takes as many
// blocks as it can through each in turn, so that a tail too short for the widest routine still
// goes through a narrower one.
template <typename Schedule>
struct BlocksPath {
  CpuPath path;
  BlocksKernel<Schedule> kernels[4];
  unsigned count;
};

// paths lists the widest path first and the portable one last.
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
    // The serial modes call with one block, which goes straight to the one-block routine.
    p.kernels[p.count - 1].run(schedule, in, out, 1, encrypt);
    return;
  }
  for (unsigned k = 0; k < p.count && n != 0; ++k) {
    // A mask rather than a division, which would cost more than a block does.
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
