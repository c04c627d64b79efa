// CAST-128 (RFC 2144): internal routines and S-boxes.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_CAST_CAST_H
#define CIPHERKIT_SRC_CAST_CAST_H

#include <cstddef>
#include <cstdint>

#include "cipherkit.h"

// Fills *schedule from min(length, 16) key bytes (none when length <= 0), padding with zeros;
// keys of at most 10 bytes select 12 rounds. Every key byte is read before the record is
// written, so the key may lie inside the record.
void cast_make_schedule(cast_key_st* schedule, int length, const unsigned char* key);
// One block in place (any address): word 0 = L, word 1 = R, as numbers.
void cast_encrypt_block(unsigned char* block, const cast_key_st* schedule);
void cast_decrypt_block(unsigned char* block, const cast_key_st* schedule);

// n blocks of the standard's bytes from in to out (in may be out, otherwise no overlap), through
// the multi-block routines of the processor path in use (cpu/cpu.h) where there are enough.
void cast_crypt_blocks(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                       std::size_t n, bool encrypt);
// The blocks the path in use works on at once (1: one block at a time).
std::size_t cast_parallel_blocks();

// The AVX-512 multi-block routine (cast_blocks_avx512.cpp), for the choice in cast_blocks.cpp:
// n blocks of the standard's bytes, n a multiple of 32, in may be out, any alignment. Built
// only where CIPHERKIT_X86_SIMD is defined.
void cast_blocks_avx512_32(const cast_key_st* schedule, const unsigned char* in, unsigned char* out,
                           std::size_t n, bool encrypt);

// S1..S8 of RFC 2144 Appendix A: cast_sboxes[0..3] serve the round function, [4..7] the key
// schedule. One array, so that a single base address reaches all eight boxes.
extern const std::uint32_t cast_sboxes[8][256];

#endif  // CIPHERKIT_SRC_CAST_CAST_H
