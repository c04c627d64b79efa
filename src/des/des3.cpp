// Triple DES, encrypt-decrypt-encrypt form (NIST SP 800-67).
// SPDX-License-Identifier: MIT
#include "bits.h"
#include "des/des.h"
#include "des/des_pass.h"

using cipherkit::bytes_of;
using cipherkit::load_u32_host;
using cipherkit::store_u32_host;

// FP followed by IP is the identity, so the three chained computations need one IP and one FP,
// and the block stays in registers between them.

void des_ede3_encrypt_block(unsigned char* block, const DES_ks* ks1, const DES_ks* ks2,
                            const DES_ks* ks3, const std::uint32_t* sp) {
  std::uint32_t w0 = load_u32_host(block);
  std::uint32_t w1 = load_u32_host(block + 4);
  cipherkit::des::initial_permutation(w0, w1);
  cipherkit::des::sixteen_rounds<true>(w0, w1, bytes_of(ks1), bytes_of(sp));
  cipherkit::des::sixteen_rounds<false>(w0, w1, bytes_of(ks2), bytes_of(sp));
  cipherkit::des::sixteen_rounds<true>(w0, w1, bytes_of(ks3), bytes_of(sp));
  cipherkit::des::final_permutation(w0, w1);
  store_u32_host(block, w0);
  store_u32_host(block + 4, w1);
}

void des_ede3_decrypt_block(unsigned char* block, const DES_ks* ks1, const DES_ks* ks2,
                            const DES_ks* ks3, const std::uint32_t* sp) {
  std::uint32_t w0 = load_u32_host(block);
  std::uint32_t w1 = load_u32_host(block + 4);
  cipherkit::des::initial_permutation(w0, w1);
  cipherkit::des::sixteen_rounds<false>(w0, w1, bytes_of(ks3), bytes_of(sp));
  cipherkit::des::sixteen_rounds<true>(w0, w1, bytes_of(ks2), bytes_of(sp));
  cipherkit::des::sixteen_rounds<false>(w0, w1, bytes_of(ks1), bytes_of(sp));
  cipherkit::des::final_permutation(w0, w1);
  store_u32_host(block, w0);
  store_u32_host(block + 4, w1);
}
