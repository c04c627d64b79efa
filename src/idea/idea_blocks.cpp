// IDEA over runs of blocks. The one-block routine serves every path for now; the multi-block
// routines plug in here, chosen by the processor path in use.
// SPDX-License-Identifier: MIT
#include "blocks.h"
#include "idea/idea.h"

void idea_crypt_blocks(const idea_key_st* schedule, const unsigned char* in, unsigned char* out,
                       std::size_t n) {
  cipherkit::each_block<cipherkit::PairOrder::kBigEndian>(in, out, n, [&](unsigned char* pair) {
    std::uint32_t words[2] = {cipherkit::load_u32_host(pair), cipherkit::load_u32_host(pair + 4)};
    idea_crypt_block(words, schedule);
    cipherkit::store_u32_host(pair, words[0]);
    cipherkit::store_u32_host(pair + 4, words[1]);
  });
}

std::size_t idea_parallel_blocks() { return 1; }
