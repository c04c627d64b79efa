// IDEA over runs of blocks.
// SPDX-License-Identifier: MIT
#include "blocks.h"
#include "idea/idea.h"

namespace {

using cipherkit::BlocksPath;
using cipherkit::CpuPath;

void one_block(const idea_key_st* schedule, const unsigned char* in, unsigned char* out,
               std::size_t n, bool) {
  cipherkit::each_block<cipherkit::PairOrder::kBigEndian>(in, out, n, [&](unsigned char* pair) {
    std::uint32_t words[2] = {cipherkit::load_u32_host(pair), cipherkit::load_u32_host(pair + 4)};
    idea_crypt_block(words, schedule);
    cipherkit::store_u32_host(pair, words[0]);
    cipherkit::store_u32_host(pair + 4, words[1]);
  });
}

// Widest path first. The portable path is the one-block routine, since four blocks side by side
// in plain words measured no faster: the processor already overlaps independent blocks' chains.
constexpr BlocksPath<idea_key_st> kPaths[] = {
#ifdef CIPHERKIT_X86_SIMD
    {CpuPath::kAvx512,
     {{64, idea_blocks_avx512_64},
      {32, idea_blocks_avx2_32},
      {16, idea_blocks_sse2_16},
      {1, one_block}},
     4},
    {CpuPath::kAvx2, {{32, idea_blocks_avx2_32}, {16, idea_blocks_sse2_16}, {1, one_block}}, 3},
    {CpuPath::kSse2, {{16, idea_blocks_sse2_16}, {1, one_block}}, 2},
#endif
    {CpuPath::kPortable, {{1, one_block}}, 1},
};

}  // namespace

void idea_crypt_blocks(const idea_key_st* schedule, const unsigned char* in, unsigned char* out,
                       std::size_t n) {
  // Every path's one-block routine is the portable one.
  cipherkit::run_blocks(
      n == 1 ? kPaths[sizeof kPaths / sizeof kPaths[0] - 1] : cipherkit::blocks_path_in_use(kPaths),
      schedule, in, out, n, true);
}

std::size_t idea_parallel_blocks() {
  return cipherkit::blocks_path_in_use(kPaths).kernels[0].width;
}
