// Bitsliced DES and triple DES: each bit of every block in its own plane, so that IP, E, P and FP
// are a choice of plane and the S-boxes are Boolean circuits (des_circuits.h). The kernel is
// written once over an operations struct; des_bitslice*.cpp instantiate it for each path.
// SPDX-License-Identifier: MIT
//
// Nothing here branches on, or indexes memory by, a key or data bit: the key enters as planes of
// all zeros or all ones, and the blocks only through loads and stores at fixed addresses.
#ifndef CIPHERKIT_SRC_DES_DES_BITSLICE_H
#define CIPHERKIT_SRC_DES_DES_BITSLICE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bits.h"
#include "cipherkit.h"
#include "cpu/cpu.h"
#include "des/des_circuits.h"

namespace cipherkit {
namespace des_bs {

// A pass is one DES computation: sixteen rounds of 48 key masks, each all zeros or all ones.
constexpr std::size_t kRoundMasks = 48;
constexpr std::size_t kPassMasks = 16 * kRoundMasks;

// One word per round, in the order the pass uses them: bit 6s + i is the subkey bit XOR'd into
// input b(i + 1) of S-box S(s + 1).
void round_bits(const DES_ks* schedule, bool encrypt, std::uint64_t* bits);

// Sets masks[48r + b] to all ones where bit b of bits[r] is set.
using Expand = void (*)(const std::uint64_t* bits, std::size_t rounds, std::uint64_t* masks);
void expand_portable(const std::uint64_t* bits, std::size_t rounds, std::uint64_t* masks);
#ifdef CIPHERKIT_X86_SIMD
void expand_avx2(const std::uint64_t* bits, std::size_t rounds, std::uint64_t* masks);
void expand_avx512(const std::uint64_t* bits, std::size_t rounds, std::uint64_t* masks);
#endif

void key_masks(const DES_ks* schedule, bool encrypt, std::uint64_t* masks);

// Runs `passes` chained DES computations (1, or 3 for triple DES) with their masks one pass after
// another. in may equal out but must not otherwise overlap it. A last, short batch is padded in a
// work area.
using Kernel = void (*)(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                        unsigned char* out, std::size_t blocks);

void crypt_portable(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                    unsigned char* out, std::size_t blocks);
#ifdef CIPHERKIT_X86_SIMD
void crypt_sse2(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                unsigned char* out, std::size_t blocks);
void crypt_avx2(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                unsigned char* out, std::size_t blocks);
void crypt_avx512(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                  unsigned char* out, std::size_t blocks);
#endif

// Every kernel this build has, narrowest first, so that the tests and the fuzz target can run
// each one where the machine can.
struct KernelOf {
  CpuPath needs;
  std::size_t width;
  Kernel run;
  Expand expand;
};
extern const KernelOf kKernels[];
extern const std::size_t kKernelCount;

// The plane numbers, printed by tools/gen_des_tables.cpp from FIPS 46-3's IP, E and P and checked
// against them by tests/des_bitslice_test.cpp. Word bit j of a block is the standard's bit
// 8 * (j / 8) + 8 - j % 8. After IP, half-block bit i of L is plane i - 1 and of R plane 31 + i.
// clang-format off
// The plane that word bit j of an input block goes to, so that IP is folded into the transposition.
constexpr unsigned char kInPlane[64] = {
    31, 63, 23, 55, 15, 47, 7, 39, 30, 62, 22, 54, 14, 46, 6, 38,
    29, 61, 21, 53, 13, 45, 5, 37, 28, 60, 20, 52, 12, 44, 4, 36,
    27, 59, 19, 51, 11, 43, 3, 35, 26, 58, 18, 50, 10, 42, 2, 34,
    25, 57, 17, 49, 9, 41, 1, 33, 24, 56, 16, 48, 8, 40, 0, 32,
};
// The plane that word bit j of an output block comes from (FP; L16 in 0..31, R16 in 32..63).
constexpr unsigned char kOutPlane[64] = {
    63, 31, 55, 23, 47, 15, 39, 7, 62, 30, 54, 22, 46, 14, 38, 6,
    61, 29, 53, 21, 45, 13, 37, 5, 60, 28, 52, 20, 44, 12, 36, 4,
    59, 27, 51, 19, 43, 11, 35, 3, 58, 26, 50, 18, 42, 10, 34, 2,
    57, 25, 49, 17, 41, 9, 33, 1, 56, 24, 48, 16, 40, 8, 32, 0,
};
// E: S-box input 6s + i (i = 0 for b1) is the half's bit kExpansion[6s + i], counted from 0.
constexpr unsigned char kExpansion[48] = {
    31, 0, 1, 2, 3, 4, 3, 4, 5, 6, 7, 8, 7, 8, 9, 10,
    11, 12, 11, 12, 13, 14, 15, 16, 15, 16, 17, 18, 19, 20, 19, 20,
    21, 22, 23, 24, 23, 24, 25, 26, 27, 28, 27, 28, 29, 30, 31, 0,
};
// P: S-box output bit 4s + o (o = 0 for the most significant) lands on the half's bit
// kSboxOut[4s + o], counted from 0.
constexpr unsigned char kSboxOut[32] = {
    8, 16, 22, 30, 12, 27, 1, 17, 23, 15, 29, 5, 25, 19, 9, 0,
    7, 13, 24, 2, 3, 28, 10, 18, 31, 11, 21, 6, 4, 26, 14, 20,
};
// clang-format on

// The kernel over an operations struct O, which gives:
//   V                    a plane of 64 * kLanes bits (kLanes 64-bit elements)
//   band, bor, bxor, bnot, and_not(x, y) = x & ~y; with kLut, lut<imm>(x, y, z) (des_circuits.h)
//   splat(p)             the plane whose every element is the mask *p
//   load(p), store(p, v) kLanes blocks at p (any alignment) as elements, each the block's bytes
//                        least significant first
//   exchange<n>(a, b, m) swaps the bits of each element of b selected by m with the bits of a n
//                        positions higher (its own inverse)
template <class O, bool kLut>
struct Bitslice {
  using V = typename O::V;
  static constexpr std::size_t kWidth = 64 * O::kLanes;
  static constexpr std::size_t kBatchBytes = kWidth * 8;

  struct Work {
    V plane[64];
    V half[64];
  };

  template <unsigned S>
  static CIPHERKIT_FORCE_INLINE void sbox(V a1, V a2, V a3, V a4, V a5, V a6, V& o1, V& o2, V& o3,
                                          V& o4) {
    using namespace des_circuits;
    if constexpr (kLut) {
      if constexpr (S == 0) lut_s1<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 1) lut_s2<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 2) lut_s3<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 3) lut_s4<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 4) lut_s5<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 5) lut_s6<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 6) lut_s7<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 7) lut_s8<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
    } else {
      if constexpr (S == 0) gates_s1<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 1) gates_s2<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 2) gates_s3<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 3) gates_s4<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 4) gates_s5<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 5) gates_s6<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 6) gates_s7<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
      if constexpr (S == 7) gates_s8<O>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
    }
  }

  template <unsigned S>
  static CIPHERKIT_FORCE_INLINE void sbox_step(V* out, const V* in, const std::uint64_t* k) {
    const unsigned char* e = kExpansion + 6 * S;
    const unsigned char* o = kSboxOut + 4 * S;
    const V a1 = O::bxor(in[e[0]], O::splat(k + 6 * S + 0));
    const V a2 = O::bxor(in[e[1]], O::splat(k + 6 * S + 1));
    const V a3 = O::bxor(in[e[2]], O::splat(k + 6 * S + 2));
    const V a4 = O::bxor(in[e[3]], O::splat(k + 6 * S + 3));
    const V a5 = O::bxor(in[e[4]], O::splat(k + 6 * S + 4));
    const V a6 = O::bxor(in[e[5]], O::splat(k + 6 * S + 5));
    V o1 = out[o[0]], o2 = out[o[1]], o3 = out[o[2]], o4 = out[o[3]];
    sbox<S>(a1, a2, a3, a4, a5, a6, o1, o2, o3, o4);
    out[o[0]] = o1;
    out[o[1]] = o2;
    out[o[2]] = o3;
    out[o[3]] = o4;
  }

  // out ^= f(in, k).
  static CIPHERKIT_FORCE_INLINE void round(V* out, const V* in, const std::uint64_t* k) {
    sbox_step<0>(out, in, k);
    sbox_step<1>(out, in, k);
    sbox_step<2>(out, in, k);
    sbox_step<3>(out, in, k);
    sbox_step<4>(out, in, k);
    sbox_step<5>(out, in, k);
    sbox_step<6>(out, in, k);
    sbox_step<7>(out, in, k);
  }

  // The halves alternate roles in place, so the swaps cost nothing. Between passes FP and IP
  // cancel, so the next pass's first round keeps this pass's last roles. A loop of one round keeps
  // the code small enough for the processor's decoded-instruction cache.
  static void rounds(V* p, const std::uint64_t* k, unsigned passes) {
    V* out = p;
    V* in = p + 32;
    for (unsigned n = 0; n < 16 * passes; ++n, k += kRoundMasks) {
      round(out, in, k);
      if (n % 16 != 15) {
        V* t = out;
        out = in;
        in = t;
      }
    }
  }

  // The 64 elements at one element position form a 64 x 64 bit matrix, transposed by swapping
  // row and column index bits one at a time; the swaps commute and are their own inverses. The
  // low three index bits stay within eight adjacent rows and the high three within eight rows
  // eight apart, which gives two sweeps of eight registers.
  template <unsigned n>
  static CIPHERKIT_FORCE_INLINE void exchange4(V& a0, V& b0, V& a1, V& b1, V& a2, V& b2, V& a3,
                                               V& b3, std::uint64_t m) {
    O::template exchange<n>(a0, b0, m);
    O::template exchange<n>(a1, b1, m);
    O::template exchange<n>(a2, b2, m);
    O::template exchange<n>(a3, b3, m);
  }
  static CIPHERKIT_FORCE_INLINE void swap_low(V* x) {
    exchange4<4>(x[0], x[4], x[1], x[5], x[2], x[6], x[3], x[7], 0x0F0F0F0F0F0F0F0Fu);
    exchange4<2>(x[0], x[2], x[1], x[3], x[4], x[6], x[5], x[7], 0x3333333333333333u);
    exchange4<1>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], 0x5555555555555555u);
  }
  static CIPHERKIT_FORCE_INLINE void swap_high(V* x) {
    exchange4<32>(x[0], x[4], x[1], x[5], x[2], x[6], x[3], x[7], 0x00000000FFFFFFFFu);
    exchange4<16>(x[0], x[2], x[1], x[3], x[4], x[6], x[5], x[7], 0x0000FFFF0000FFFFu);
    exchange4<8>(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], 0x00FF00FF00FF00FFu);
  }

  // Bit r of element e of a plane belongs to block kLanes * r + e.
  static void transpose_in(const unsigned char* in, Work& w) {
    for (unsigned g = 0; g < 8; ++g) {
      V x[8];
      for (unsigned i = 0; i < 8; ++i) x[i] = O::load(in + (8 * g + i) * 8 * O::kLanes);
      swap_low(x);
      for (unsigned i = 0; i < 8; ++i) w.half[8 * g + i] = x[i];
    }
    for (unsigned g = 0; g < 8; ++g) {
      V x[8];
      for (unsigned i = 0; i < 8; ++i) x[i] = w.half[g + 8 * i];
      swap_high(x);
      for (unsigned i = 0; i < 8; ++i) w.plane[kInPlane[g + 8 * i]] = x[i];
    }
  }

  static void transpose_out(Work& w, unsigned char* out) {
    for (unsigned g = 0; g < 8; ++g) {
      V x[8];
      for (unsigned i = 0; i < 8; ++i) x[i] = w.plane[kOutPlane[g + 8 * i]];
      swap_high(x);
      for (unsigned i = 0; i < 8; ++i) w.half[g + 8 * i] = x[i];
    }
    for (unsigned g = 0; g < 8; ++g) {
      V x[8];
      for (unsigned i = 0; i < 8; ++i) x[i] = w.half[8 * g + i];
      swap_low(x);
      for (unsigned i = 0; i < 8; ++i) O::store(out + (8 * g + i) * 8 * O::kLanes, x[i]);
    }
  }

  static void batch(const unsigned char* in, unsigned char* out, const std::uint64_t* masks,
                    unsigned passes, Work& w) {
    transpose_in(in, w);
    rounds(w.plane, masks, passes);
    transpose_out(w, out);
  }

  // The work areas hold blocks and round states, so they are wiped.
  static void crypt(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                    unsigned char* out, std::size_t blocks) {
    Work w;
    for (; blocks >= kWidth; blocks -= kWidth, in += kBatchBytes, out += kBatchBytes) {
      batch(in, out, masks, passes, w);
    }
    if (blocks != 0) {
      unsigned char pad[kBatchBytes];
      std::memcpy(pad, in, blocks * 8);
      std::memset(pad + blocks * 8, 0, kBatchBytes - blocks * 8);
      batch(pad, pad, masks, passes, w);
      std::memcpy(out, pad, blocks * 8);
      secure_wipe(pad, sizeof pad);
    }
    secure_wipe(&w, sizeof w);
  }
};

inline std::uint64_t load_u64_le(const unsigned char* p) {
  return std::uint64_t{load_u32_le(p)} | std::uint64_t{load_u32_le(p + 4)} << 32;
}
inline void store_u64_le(unsigned char* p, std::uint64_t v) {
  store_u32_le(p, static_cast<std::uint32_t>(v));
  store_u32_le(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// The portable path's planes.
struct Word64 {
  using V = std::uint64_t;
  static constexpr std::size_t kLanes = 1;
  static V band(V x, V y) { return x & y; }
  static V bor(V x, V y) { return x | y; }
  static V bxor(V x, V y) { return x ^ y; }
  static V bnot(V x) { return ~x; }
  static V and_not(V x, V y) { return x & ~y; }
  static V splat(const std::uint64_t* p) { return *p; }
  static V load(const unsigned char* p) { return load_u64_le(p); }
  static void store(unsigned char* p, V v) { store_u64_le(p, v); }
  template <unsigned n>
  static CIPHERKIT_FORCE_INLINE void exchange(V& a, V& b, std::uint64_t m) {
    const V t = ((a >> n) ^ b) & m;
    b ^= t;
    a ^= t << n;
  }
};

}  // namespace des_bs
}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_DES_DES_BITSLICE_H
