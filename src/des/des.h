// DES (FIPS 46-3) and triple DES in EDE form (NIST SP 800-67): internal routines and tables.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_DES_DES_H
#define CIPHERKIT_SRC_DES_DES_H

#include <cstddef>
#include <cstdint>

#include "cipherkit.h"

// The eight S-boxes merged with P, 64 entries per S-box; des_tables.cpp gives the layout.
extern const std::uint32_t des_sp_table[512];

// PC-2 as eight 64-entry sub-tables indexed by bits of the C and D registers (des_tables.cpp).
extern const std::uint32_t des_key_bit_table[512];

extern const std::int32_t des_shift_flags[16];

// Parity bits are ignored, and the record's previous content is never read.
void des_make_schedule(const unsigned char* key, DES_ks* schedule);

// One block in place, at any address. A zero encrypt decrypts. The sp table is laid out as
// des_sp_table. The int, unlike the library's other direction flags, is CEncrypt's: its
// DES_encrypt1 member points here.
void des_crypt_block(unsigned char* block, const DES_ks* schedule, const std::uint32_t* sp,
                     int encrypt);

// C = E_K3(D_K2(E_K1(P))) and P = D_K1(E_K2(D_K3(C))).
void des_ede3_encrypt_block(unsigned char* block, const DES_ks* ks1, const DES_ks* ks2,
                            const DES_ks* ks3, const std::uint32_t* sp);
void des_ede3_decrypt_block(unsigned char* block, const DES_ks* ks1, const DES_ks* ks2,
                            const DES_ks* ks3, const std::uint32_t* sp);

// Blocks in FIPS 46-3 byte order; in may equal out but must not otherwise overlap it. Long runs
// go through the bitsliced kernels of the processor path in use and the rest through the table
// routines above.
void des_crypt_blocks(const DES_ks* schedule, const unsigned char* in, unsigned char* out,
                      std::size_t n, bool encrypt);
// Decryption takes the keys in the same K1, K2, K3 order as encryption.
void des_ede3_crypt_blocks(const DES_ks* ks1, const DES_ks* ks2, const DES_ks* ks3,
                           const unsigned char* in, unsigned char* out, std::size_t n,
                           bool encrypt);
// The batch width of the path in use (64 portable, 128 SSE2, 256 AVX2, 512 AVX-512). Callers that
// pass multiples of it leave nothing to the slower table routines.
std::size_t des_parallel_blocks();

#endif  // CIPHERKIT_SRC_DES_DES_H
