// DES and triple DES over runs of blocks. The one-block routines serve every path for now; the
// multi-block routines plug in here, chosen by the processor path in use.
// SPDX-License-Identifier: MIT
#include "blocks.h"
#include "des/des.h"

using cipherkit::PairOrder;

void des_crypt_blocks(const DES_ks* schedule, const unsigned char* in, unsigned char* out,
                      std::size_t n, bool encrypt) {
  cipherkit::each_block<PairOrder::kLittleEndian>(in, out, n, [&](unsigned char* pair) {
    des_crypt_block(pair, schedule, des_sp_table, encrypt ? 1 : 0);
  });
}

void des_ede3_crypt_blocks(const DES_ks* ks1, const DES_ks* ks2, const DES_ks* ks3,
                           const unsigned char* in, unsigned char* out, std::size_t n,
                           bool encrypt) {
  cipherkit::each_block<PairOrder::kLittleEndian>(in, out, n, [&](unsigned char* pair) {
    if (encrypt) {
      des_ede3_encrypt_block(pair, ks1, ks2, ks3, des_sp_table);
    } else {
      des_ede3_decrypt_block(pair, ks1, ks2, ks3, des_sp_table);
    }
  });
}

std::size_t des_parallel_blocks() { return 1; }
