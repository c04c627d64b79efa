// RC5-32 (Rivest, "The RC5 Encryption Algorithm"; RFC 2040): internal routines.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_RC5_RC5_H
#define CIPHERKIT_SRC_RC5_RC5_H

#include <cstddef>

#include "cipherkit.h"

// A round count other than 8, 12 or 16 becomes 16. Writes round_count and
// expanded_key[0 .. 2r + 1] only.
void rc5_make_schedule(rc5_key_st* schedule, int length, const unsigned char* key, int rounds);
// One block in place, at any address: 12 or 16 rounds when round_count says so, 8 otherwise.
void rc5_encrypt_block(unsigned char* block, const rc5_key_st* schedule);
void rc5_decrypt_block(unsigned char* block, const rc5_key_st* schedule);

// in may equal out but must not otherwise overlap it.
void rc5_crypt_blocks(const rc5_key_st* schedule, const unsigned char* in, unsigned char* out,
                      std::size_t n, bool encrypt);
// The blocks the path in use works on at once, 1 for one at a time.
std::size_t rc5_parallel_blocks();

// n must be a multiple of the number in the name. Built only where CIPHERKIT_X86_SIMD is defined.
using Rc5BlocksKernel = void(const rc5_key_st* schedule, const unsigned char* in,
                             unsigned char* out, std::size_t n, bool encrypt);
Rc5BlocksKernel rc5_blocks_avx2_16;
Rc5BlocksKernel rc5_blocks_avx512_32;

#endif  // CIPHERKIT_SRC_RC5_RC5_H
