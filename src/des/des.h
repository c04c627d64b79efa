// DES (FIPS 46-3) and triple DES in EDE form (NIST SP 800-67): internal routines and tables.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_DES_DES_H
#define CIPHERKIT_SRC_DES_DES_H

#include <cstddef>
#include <cstdint>

#include "cipherkit.h"

// The eight S-boxes merged with P: sub-table j (entries 64j .. 64j + 63) belongs to S(j+1). Entry x
// takes the S-box's input bits b1..b6 as bits 0..5 of x and holds the S-box output passed through
// P, as a half block in working form (half-block bit k at word bit k - 1), rotated left by 3.
extern const std::uint32_t des_sp_table[512];

// PC-2 as eight 64-entry sub-tables indexed by six bits of the C (sub-tables 0-3) or D (4-7)
// register; see des_tables.cpp for the bit assignment.
extern const std::uint32_t des_key_bit_table[512];

// Per round: 0 rotates C and D by one position, 1 by two (FIPS 46-3's left-shift schedule).
extern const std::int32_t des_shift_flags[16];

// Fills all 32 words of *schedule from the 8 key bytes; parity bits are ignored and the record's
// previous content is never read.
void des_make_schedule(const unsigned char* key, DES_ks* schedule);

// One DES block in place (any address). encrypt == 0 decrypts; any other value encrypts. sp is
// a table laid out as des_sp_table.
void des_crypt_block(unsigned char* block, const DES_ks* schedule, const std::uint32_t* sp,
                     int encrypt);

// C = E_K3(D_K2(E_K1(P))) and P = D_K1(E_K2(D_K3(C))), with one IP and one FP per block.
void des_ede3_encrypt_block(unsigned char* block, const DES_ks* ks1, const DES_ks* ks2,
                            const DES_ks* ks3, const std::uint32_t* sp);
void des_ede3_decrypt_block(unsigned char* block, const DES_ks* ks1, const DES_ks* ks2,
                            const DES_ks* ks3, const std::uint32_t* sp);

// n blocks of the standard's bytes (FIPS 46-3 order) from in to out; in may be out, otherwise
// they do not overlap. The directions without a chain hand many blocks at once, which run through
// the bitsliced routines of the processor path in use (cpu/cpu.h, des_bitslice.h) where there
// are enough: batches of des_parallel_blocks() blocks, and a last shorter one padded where it
// pays; what is left (a short call, a short tail) goes one block at a time through the table
// routines above.
void des_crypt_blocks(const DES_ks* schedule, const unsigned char* in, unsigned char* out,
                      std::size_t n, bool encrypt);
// Triple DES (EDE) likewise; decryption takes the same K1, K2, K3 order.
void des_ede3_crypt_blocks(const DES_ks* ks1, const DES_ks* ks2, const DES_ks* ks3,
                           const unsigned char* in, unsigned char* out, std::size_t n,
                           bool encrypt);
// The blocks the path in use works on at once (64 portable, 128 SSE2, 256 AVX2, 512 AVX-512): a
// caller that hands multiples of it uses the path fully, and leaves nothing to the table
// routines.
std::size_t des_parallel_blocks();

#endif  // CIPHERKIT_SRC_DES_DES_H
