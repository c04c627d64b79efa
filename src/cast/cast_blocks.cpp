// CAST-128 over runs of blocks. The one-block routines serve every path for now; the
// multi-block routines plug in here, chosen by the processor path in use.
// SPDX-License-Identifier: MIT
#include "blocks.h"
#include "cast/cast.h"

void cast_crypt_blocks(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                       std::size_t n, bool encrypt) {
  cipherkit::each_block<cipherkit::PairOrder::kBigEndian>(in, out, n, [&](unsigned char* pair) {
    if (encrypt) {
      cast_encrypt_block(pair, schedule);
    } else {
      cast_decrypt_block(pair, schedule);
    }
  });
}

std::size_t cast_parallel_blocks() { return 1; }
