// MD5 (RFC 1321) of several independent messages at once, in SIMD lanes where the processor has
// them. The caller refills lanes as their messages end.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_MD5_MD5_LANES_H
#define CIPHERKIT_SRC_MD5_MD5_LANES_H

#include <cstddef>
#include <cstdint>

// The width of the widest kernel.
constexpr unsigned kMd5LanesMax = 32;

// One message per lane. The caller owns the bytes at data[lane], and must keep them alive until
// md5_lanes_compress has consumed them.
struct Md5Lanes {
  // Word-major, so that a vector register loads one word of several lanes at once.
  alignas(64) std::uint32_t state[4][kMd5LanesMax];
  std::uint64_t bytes[kMd5LanesMax];  // compressed so far
  const unsigned char* data[kMd5LanesMax];
  std::size_t blocks[kMd5LanesMax];  // whole blocks ready at data
};

void md5_lanes_init(Md5Lanes* set);
// Starts a new message in the lane, with no blocks ready.
void md5_lanes_begin(Md5Lanes* set, unsigned lane);
// Compresses, from each of lanes 0..lanes-1 that has blocks ready, the smallest number of blocks
// that any of them has ready, and advances those lanes. Afterwards at least one lane has none
// left, for the caller to refill or finish. Returns the blocks compressed per lane, 0 when no
// lane had any. lanes is at most kMd5LanesMax.
std::size_t md5_lanes_compress(Md5Lanes* set, unsigned lanes);
// Ends the message of a lane whose blocks have all been compressed, with its last length bytes
// at tail, normally fewer than 64. The lane keeps its state until md5_lanes_begin starts it
// again.
void md5_lanes_finish(const Md5Lanes* set, unsigned lane, const unsigned char* tail,
                      std::uint32_t length, unsigned char digest[16]);

// The most lanes the processor path in use computes at once; a caller keeps that many busy to
// use it fully. Each compression takes the mix of the path's kernels that costs least for the
// lanes that have blocks ready.
unsigned md5_lanes_width();

// The x86 kernels, named by instruction set and width, for the dispatch in md5_lanes.cpp. Each
// compresses `blocks` blocks in each of the `count` listed lanes (count at most its width) and
// touches only their state; the caller advances the lanes. The widest kernel of each set runs
// two vectors side by side, since the steps of one vector depend on each other and leave
// execution units idle. Built only where CIPHERKIT_X86_SIMD is defined.
using Md5LanesKernel = void(Md5Lanes* set, const unsigned* lanes, unsigned count,
                            std::size_t blocks);
Md5LanesKernel md5_lanes_kernel_sse2_4;
Md5LanesKernel md5_lanes_kernel_sse2_8;
Md5LanesKernel md5_lanes_kernel_avx2_8;
Md5LanesKernel md5_lanes_kernel_avx2_16;
Md5LanesKernel md5_lanes_kernel_avx512_16;
Md5LanesKernel md5_lanes_kernel_avx512_32;

#endif  // CIPHERKIT_SRC_MD5_MD5_LANES_H
