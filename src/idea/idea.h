// IDEA (X. Lai and J. Massey): internal routines.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_IDEA_IDEA_H
#define CIPHERKIT_SRC_IDEA_IDEA_H

#include <cstdint>

#include "cipherkit.h"

// Expands 16 key bytes into all 54 words of *schedule (Z1..Z52 and two spare words).
void idea_make_encrypt_schedule(const unsigned char* key, idea_key_st* schedule);
// Derives the decryption subkeys (words 0..51) of *decrypt from *encrypt; the spare words of
// *decrypt are left as they were.
void idea_make_decrypt_schedule(const idea_key_st* encrypt, idea_key_st* decrypt);
// One block in place: word 0 = X1 * 65536 + X2, word 1 = X3 * 65536 + X4. Any address.
void idea_crypt_block(std::uint32_t* block, const idea_key_st* schedule);

#endif  // CIPHERKIT_SRC_IDEA_IDEA_H
