// MD5 (RFC 1321) on vectors of lanes, written once for every x86 path. Included only by
// md5_lanes_sse2.cpp, md5_lanes_avx2.cpp and md5_lanes_avx512.cpp, each with its own Ops.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_MD5_MD5_LANES_KERNEL_H
#define CIPHERKIT_SRC_MD5_MD5_LANES_KERNEL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "md5/md5_lanes.h"

// Everything here has internal linkage on purpose. Each including file compiles it for its own
// instruction set, and a definition the linker shared between files could run one file's
// instructions where only another's are allowed.
namespace {

// T[i] = floor(2^32 * abs(sin(i))) for i = 1..64 (RFC 1321 section 3.4), indexed from 0. The
// lane tests check them by comparing every path with the scalar core.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// The rotation s of step i is kShift[i / 16][i % 4].
constexpr unsigned kShift[4][4] = {
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr unsigned message_word(unsigned i) {
  return i < 16 ? i : i < 32 ? (1 + 5 * i) % 16 : i < 48 ? (5 + 3 * i) % 16 : (7 * i) % 16;
}

// Lanes with no blocks read this block, and their results are dropped.
alignas(64) constexpr unsigned char kIdleBlock[64] = {};

// GNU vector types (gcc and clang), whose operators compile to the SSE2 or AVX2 instructions of
// the including file. The round functions take the scalar core's forms (md5.cpp), which leave as
// little as possible after b.
template <unsigned kBytes>
struct WordVectors {
  typedef std::uint32_t V __attribute__((vector_size(kBytes)));
  static constexpr unsigned kWidth = kBytes / 4;
  // Any address will do: memcpy compiles to one unaligned vector move.
  static V load(const void* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(std::uint32_t* p, V v) { std::memcpy(p, &v, sizeof v); }
  static V set1(std::uint32_t x) { return V{} + x; }
  static V add(V x, V y) { return x + y; }
  static V add_f(V sum, V b, V c, V d) { return sum + (d ^ (b & (c ^ d))); }
  static V add_g(V sum, V b, V c, V d) { return sum + (~d & c) + (b & d); }
  static V add_h(V sum, V b, V c, V d) { return sum + (b ^ (c ^ d)); }
  static V add_i(V sum, V b, V c, V d) { return sum + (c ^ (b | ~d)); }
  template <unsigned s>
  static V rotl(V x) {
    return x << s | x >> (32 - s);
  }
};

// Ops provides:
//   V, kWidth                 a vector of kWidth lanes of 32-bit words (a multiple of 4)
//   load(p), store(p, v)      kWidth consecutive words at p, lane 0 first
//   row(lane, offset)         the 16 bytes at lane[4m + j] + offset as piece m of the vector
//                             (m = 0 .. kWidth / 4 - 1), for j = 0..3 given as lane + j
//   unpack_lo32, unpack_hi32, unpack_lo64, unpack_hi64   within each 16-byte piece, as the x86
//                             instructions of those names
//   add, set1, add_f, add_g, add_h, add_i, rotl<s>
// x86 is little-endian, so the 32-bit words a vector load makes of message bytes are the words
// of RFC 1321 section 3.4 (X[k] takes its least significant byte first).
template <class Ops>
struct LaneKernel {
  using V = typename Ops::V;
  static constexpr unsigned kWidth = Ops::kWidth;

  // X[k] = word k of every lane's block, by transposing each 16-byte quarter of the blocks
  // within the pieces.
  static void load_words(V X[16], const unsigned char* const lane[kWidth]) {
    for (unsigned q = 0; q < 4; ++q) {
      const V r0 = Ops::row(lane + 0, 16 * q), r1 = Ops::row(lane + 1, 16 * q);
      const V r2 = Ops::row(lane + 2, 16 * q), r3 = Ops::row(lane + 3, 16 * q);
      const V t0 = Ops::unpack_lo32(r0, r1), t1 = Ops::unpack_lo32(r2, r3);
      const V t2 = Ops::unpack_hi32(r0, r1), t3 = Ops::unpack_hi32(r2, r3);
      X[4 * q + 0] = Ops::unpack_lo64(t0, t1);
      X[4 * q + 1] = Ops::unpack_hi64(t0, t1);
      X[4 * q + 2] = Ops::unpack_lo64(t2, t3);
      X[4 * q + 3] = Ops::unpack_hi64(t2, t3);
    }
  }

  // Word a of step i is v[-i mod 4], and b, c and d follow it, as in the RFC's [abcd], [dabc],
  // [cdab], [bcda] pattern.
  template <unsigned i>
  static void step(V v[4], const V X[16]) {
    constexpr unsigned a = (4 - i % 4) % 4, b = (a + 1) % 4, c = (a + 2) % 4, d = (a + 3) % 4;
    const V sum = Ops::add(v[a], Ops::add(X[message_word(i)], Ops::set1(kSine[i])));
    V mixed;
    if constexpr (i < 16) {
      mixed = Ops::add_f(sum, v[b], v[c], v[d]);
    } else if constexpr (i < 32) {
      mixed = Ops::add_g(sum, v[b], v[c], v[d]);
    } else if constexpr (i < 48) {
      mixed = Ops::add_h(sum, v[b], v[c], v[d]);
    } else {
      mixed = Ops::add_i(sum, v[b], v[c], v[d]);
    }
    v[a] = Ops::add(v[b], Ops::template rotl<kShift[i / 16][i % 4]>(mixed));
  }

  // Unrolls steps i .. i + n - 1 by halving.
  template <unsigned i, unsigned n>
  static void steps(V v[4], const V X[16]) {
    if constexpr (n == 1) {
      step<i>(v, X);
    } else {
      steps<i, n / 2>(v, X);
      steps<i + n / 2, n / 2>(v, X);
    }
  }

  // The contract of md5_lanes_kernel_* in md5_lanes.h.
  static void compress(Md5Lanes* set, const unsigned* lanes, unsigned count, std::size_t blocks) {
    const unsigned char* lane[kWidth];
    std::size_t advance[kWidth];
    alignas(64) std::uint32_t words[4][kWidth];
    for (unsigned j = 0; j < kWidth; ++j) {
      const bool on = j < count;
      lane[j] = on ? set->data[lanes[j]] : kIdleBlock;
      advance[j] = on ? 64 : 0;
      for (unsigned w = 0; w < 4; ++w) words[w][j] = on ? set->state[w][lanes[j]] : 0;
    }
    V state[4];
    for (unsigned w = 0; w < 4; ++w) state[w] = Ops::load(words[w]);
    for (; blocks != 0; --blocks) {
      V X[16];
      load_words(X, lane);
      V v[4] = {state[0], state[1], state[2], state[3]};
      steps<0, 64>(v, X);
      for (unsigned w = 0; w < 4; ++w) state[w] = Ops::add(state[w], v[w]);
      for (unsigned j = 0; j < kWidth; ++j) lane[j] += advance[j];
    }
    for (unsigned w = 0; w < 4; ++w) Ops::store(words[w], state[w]);
    for (unsigned j = 0; j < count; ++j) {
      for (unsigned w = 0; w < 4; ++w) set->state[w][lanes[j]] = words[w][j];
    }
  }
};

// Two vectors of Ops side by side, whose independent steps the processor overlaps.
template <class Ops>
struct Twice {
  struct V {
    typename Ops::V half[2];
  };
  static constexpr unsigned kWidth = 2 * Ops::kWidth;
  template <class F>
  static V each(F f) {
    return V{{f(0), f(1)}};
  }
  static V load(const std::uint32_t* p) {
    return each([p](int h) { return Ops::load(p + h * Ops::kWidth); });
  }
  static void store(std::uint32_t* p, V v) {
    Ops::store(p, v.half[0]);
    Ops::store(p + Ops::kWidth, v.half[1]);
  }
  static V row(const unsigned char* const* lane, unsigned offset) {
    return each([lane, offset](int h) { return Ops::row(lane + h * Ops::kWidth, offset); });
  }
  static V set1(std::uint32_t x) {
    const typename Ops::V v = Ops::set1(x);
    return V{{v, v}};
  }
#define CIPHERKIT_TWICE_2(name)                                               \
  static V name(V x, V y) {                                                   \
    return each([&x, &y](int h) { return Ops::name(x.half[h], y.half[h]); }); \
  }
  CIPHERKIT_TWICE_2(add)
  CIPHERKIT_TWICE_2(unpack_lo32)
  CIPHERKIT_TWICE_2(unpack_hi32)
  CIPHERKIT_TWICE_2(unpack_lo64)
  CIPHERKIT_TWICE_2(unpack_hi64)
#undef CIPHERKIT_TWICE_2
#define CIPHERKIT_TWICE_4(name)                                                                \
  static V name(V s, V b, V c, V d) {                                                          \
    return each([&](int h) { return Ops::name(s.half[h], b.half[h], c.half[h], d.half[h]); }); \
  }
  CIPHERKIT_TWICE_4(add_f)
  CIPHERKIT_TWICE_4(add_g)
  CIPHERKIT_TWICE_4(add_h)
  CIPHERKIT_TWICE_4(add_i)
#undef CIPHERKIT_TWICE_4
  template <unsigned s>
  static V rotl(V x) {
    return each([&x](int h) { return Ops::template rotl<s>(x.half[h]); });
  }
};

}  // namespace

#endif  // CIPHERKIT_SRC_MD5_MD5_LANES_KERNEL_H
