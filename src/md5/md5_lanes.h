// MD5 (RFC 1321) of several independent messages at once: a lane set that a caller refills as
// its messages end, compressed in SIMD lanes where the processor has them (internal interface).
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_MD5_MD5_LANES_H
#define CIPHERKIT_SRC_MD5_MD5_LANES_H

#include <cstddef>
#include <cstdint>

// The most lanes a set holds: the width of the widest kernel.
constexpr unsigned kMd5LanesMax = 32;

// Up to kMd5LanesMax messages in progress. Each lane is one message: its chaining values, the
// bytes compressed so far, and the whole 64-byte blocks its caller has handed it. The caller owns
// the bytes at data[lane] until md5_lanes_compress has consumed them.
struct Md5Lanes {
  // A, B, C, D of every lane, word by word, so that a vector register loads one word of
  // several lanes at once.
  alignas(64) std::uint32_t state[4][kMd5LanesMax];
  std::uint64_t bytes[kMd5LanesMax];        // compressed so far (whole blocks)
  const unsigned char* data[kMd5LanesMax];  // the next whole block of the lane
  std::size_t blocks[kMd5LanesMax];         // whole blocks ready at data; 0: none
};

// Sets every lane to an empty message with no blocks ready.
void md5_lanes_init(Md5Lanes* set);
// Starts a new message in one lane; the lane then has no blocks ready.
void md5_lanes_begin(Md5Lanes* set, unsigned lane);
// Compresses the same number of blocks, the smallest number that any of lanes 0..lanes-1 has
// ready, from every one of those lanes that has blocks ready; lanes with none are left as they
// are. Advances data, blocks and bytes of the lanes it compressed, so that after the call at
// least one lane has no blocks ready (the caller refills or finishes it). Returns the number
// of blocks compressed per lane: 0 when no lane had any. lanes is at most kMd5LanesMax; any
// count works on every path, md5_lanes_width() lanes use the path fully.
std::size_t md5_lanes_compress(Md5Lanes* set, unsigned lanes);
// Ends the message of one lane whose blocks have all been compressed: absorbs its last length
// bytes at tail (normally fewer than 64: the part that is not a whole block), pads it and
// writes its digest. The lane keeps its state until md5_lanes_begin starts it again.
void md5_lanes_finish(const Md5Lanes* set, unsigned lane, const unsigned char* tail,
                      std::uint32_t length, unsigned char digest[16]);

// The kernels of the processor path in use (cpu/cpu.h; cpu_use forces one): each path has
// kernels of several widths, its own and narrower ones, the scalar core's among them; each
// compression takes the mix of them that costs least for the number of lanes that have blocks
// ready. The most lanes the path in use computes at once: a caller keeps that many busy to use
// it fully.
unsigned md5_lanes_width();

// The x86 kernels (md5_lanes_sse2.cpp, md5_lanes_avx2.cpp, md5_lanes_avx512.cpp), for the
// dispatch in md5_lanes.cpp, named by instruction set and width: each compresses blocks blocks
// in each of the count lanes listed in lanes (count at most its width), reading them from the
// lanes' data. Only data and the listed lanes' state are used; the caller advances the lanes.
// The 8-lane SSE2, 16-lane AVX2 and 32-lane AVX-512 kernels run two vectors side by side: the
// steps of one vector depend on each other and leave execution units idle. Built only where
// CIPHERKIT_X86_SIMD is defined.
using Md5LanesKernel = void(Md5Lanes* set, const unsigned* lanes, unsigned count,
                            std::size_t blocks);
Md5LanesKernel md5_lanes_kernel_sse2_4;
Md5LanesKernel md5_lanes_kernel_sse2_8;
Md5LanesKernel md5_lanes_kernel_avx2_8;
Md5LanesKernel md5_lanes_kernel_avx2_16;
Md5LanesKernel md5_lanes_kernel_avx512_16;
Md5LanesKernel md5_lanes_kernel_avx512_32;

#endif  // CIPHERKIT_SRC_MD5_MD5_LANES_H
