// RC5-32 over runs of blocks.
// SPDX-License-Identifier: MIT
#include "blocks.h"
#include "rc5/rc5.h"
#include "rc5/rc5_lanes.h"

namespace {

using cipherkit::BlocksPath;
using cipherkit::CpuPath;

struct Words {
  using V = std::uint32_t;
  static constexpr std::size_t kLanes = 1;
  static void load(const unsigned char* p, V& a, V& b) {
    a = cipherkit::load_u32_le(p);
    b = cipherkit::load_u32_le(p + 4);
  }
  static void store(unsigned char* p, V a, V b) {
    cipherkit::store_u32_le(p, a);
    cipherkit::store_u32_le(p + 4, b);
  }
  static V set1(std::uint32_t x) { return x; }
  static V add(V x, V y) { return x + y; }
  static V sub(V x, V y) { return x - y; }
  static V xor_(V x, V y) { return x ^ y; }
  static V rotl(V x, V n) { return cipherkit::rotl32(x, n); }
  static V rotr(V x, V n) { return cipherkit::rotr32(x, n); }
};

void portable_4(const rc5_key_st* schedule, const unsigned char* in, unsigned char* out,
                std::size_t n, bool encrypt) {
  Rc5Lanes<Words, 4>::run(schedule, in, out, n, encrypt);
}

void one_block(const rc5_key_st* schedule, const unsigned char* in, unsigned char* out,
               std::size_t n, bool encrypt) {
  cipherkit::each_block<cipherkit::PairOrder::kLittleEndian>(in, out, n, [&](unsigned char* pair) {
    if (encrypt) {
      rc5_encrypt_block(pair, schedule);
    } else {
      rc5_decrypt_block(pair, schedule);
    }
  });
}

// Widest path first. SSE2 takes the portable routine: it has no per-lane shift, and a rotation
// built from its multiplications costs more per block than plain words do.
constexpr BlocksPath<rc5_key_st> kPaths[] = {
#ifdef CIPHERKIT_X86_SIMD
    {CpuPath::kAvx512,
     {{32, rc5_blocks_avx512_32}, {16, rc5_blocks_avx2_16}, {4, portable_4}, {1, one_block}},
     4},
    {CpuPath::kAvx2, {{16, rc5_blocks_avx2_16}, {4, portable_4}, {1, one_block}}, 3},
#endif
    {CpuPath::kPortable, {{4, portable_4}, {1, one_block}}, 2},
};

}  // namespace

void rc5_crypt_blocks(const rc5_key_st* schedule, const unsigned char* in, unsigned char* out,
                      std::size_t n, bool encrypt) {
  // Every path's one-block routine is the portable one.
  cipherkit::run_blocks(
      n == 1 ? kPaths[sizeof kPaths / sizeof kPaths[0] - 1] : cipherkit::blocks_path_in_use(kPaths),
      schedule, in, out, n, encrypt);
}

std::size_t rc5_parallel_blocks() { return cipherkit::blocks_path_in_use(kPaths).kernels[0].width; }
