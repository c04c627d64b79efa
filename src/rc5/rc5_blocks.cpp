// RC5-32 over runs of blocks. The one-block routines serve every path for now; the multi-block
// routines plug in here, chosen by the processor path in use.
// SPDX-License-Identifier: MIT
#include "blocks.h"
#include "rc5/rc5.h"

void rc5_crypt_blocks(const rc5_key_st* schedule, const unsigned char* in, unsigned char* out,
                      std::size_t n, bool encrypt) {
  cipherkit::each_block<cipherkit::PairOrder::kLittleEndian>(in, out, n, [&](unsigned char* pair) {
    if (encrypt) {
      rc5_encrypt_block(pair, schedule);
    } else {
      rc5_decrypt_block(pair, schedule);
    }
  });
}

std::size_t rc5_parallel_blocks() { return 1; }
