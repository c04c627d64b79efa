// CAST-128 over runs of blocks.
// SPDX-License-Identifier: MIT
#include "blocks.h"
#include "cast/cast.h"
#include "cast/cast_lanes.h"

namespace {

using cipherkit::BlocksPath;
using cipherkit::CpuPath;

// The portable routine's lookups are the one-block routines' table reads.
struct Words {
  using V = std::uint32_t;
  using Rotation = std::uint32_t;
  static constexpr std::size_t kLanes = 1;
  static void load(const unsigned char* p, V& l, V& r) {
    l = cipherkit::load_u32_be(p);
    r = cipherkit::load_u32_be(p + 4);
  }
  static void store(unsigned char* p, V l, V r) {
    cipherkit::store_u32_be(p, l);
    cipherkit::store_u32_be(p + 4, r);
  }
  static V key(std::uint32_t k) { return k; }
  static Rotation rotation(std::uint32_t k) { return k; }
  static V add(V x, V y) { return x + y; }
  static V sub(V x, V y) { return x - y; }
  static V xor_(V x, V y) { return x ^ y; }
  static V rotl(V x, Rotation n) { return cipherkit::rotl32(x, n); }
  template <int box, int shift>
  static V lookup(V i) {
    return cast_sboxes[box][(i >> shift) & 0xff];
  }
};

void portable_4(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                std::size_t n, bool encrypt) {
  CastLanes<Words, 4>::run(schedule, in, out, n, encrypt);
}

void one_block(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
               std::size_t n, bool encrypt) {
  cipherkit::each_block<cipherkit::PairOrder::kBigEndian>(in, out, n, [&](unsigned char* pair) {
    if (encrypt) {
      cast_encrypt_block(pair, schedule);
    } else {
      cast_decrypt_block(pair, schedule);
    }
  });
}

// Widest path first. AVX2 and SSE2 take the portable routine: AVX2 picks among only eight words
// at a time (vpermd), and its gathers measured at less than half the speed of plain words on a
// Skylake-server Xeon.
constexpr BlocksPath<cast_key_st> kPaths[] = {
#ifdef CIPHERKIT_X86_SIMD
    {CpuPath::kAvx512, {{32, cast_blocks_avx512_32}, {4, portable_4}, {1, one_block}}, 3},
#endif
    {CpuPath::kPortable, {{4, portable_4}, {1, one_block}}, 2},
};

}  // namespace

void cast_crypt_blocks(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                       std::size_t n, bool encrypt) {
  // Every path's one-block routine is the portable one.
  cipherkit::run_blocks(
      n == 1 ? kPaths[sizeof kPaths / sizeof kPaths[0] - 1] : cipherkit::blocks_path_in_use(kPaths),
      schedule, in, out, n, encrypt);
}

std::size_t cast_parallel_blocks() {
  return cipherkit::blocks_path_in_use(kPaths).kernels[0].width;
}
