// CAST-128 (RFC 2144): internal routines and S-boxes.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_CAST_CAST_H
#define CIPHERKIT_SRC_CAST_CAST_H

#include <cstddef>
#include <cstdint>

#include "cipherkit.h"

// Uses min(length, 16) key bytes (none when length <= 0), padded with zeros; keys of at most 10
// bytes select 12 rounds. Every key byte is read before the record is written, so the key may
// lie inside the record.
void cast_make_schedule(cast_key_st* schedule, int length, const unsigned char* key);
// One block in place, at any address.
void cast_encrypt_block(unsigned char* block, const cast_key_st* schedule);
void cast_decrypt_block(unsigned char* block, const cast_key_st* schedule);

// in may equal out but must not otherwise overlap it.
void cast_crypt_blocks(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                       std::size_t n, bool encrypt);
// The blocks the path in use works on at once, 1 for one at a time.
std::size_t cast_parallel_blocks();

// n must be a multiple of 32. Built only where CIPHERKIT_X86_SIMD is defined.
void cast_blocks_avx512_32(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                           std::size_t n, bool encrypt);

// S1..S8 of RFC 2144 Appendix A, in one array so that a single base address reaches all eight.
extern const std::uint32_t cast_sboxes[8][256];

#endif  // CIPHERKIT_SRC_CAST_CAST_H
