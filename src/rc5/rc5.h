// RC5-32 (Rivest, "The RC5 Encryption Algorithm"; RFC 2040): internal routines.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_RC5_RC5_H
#define CIPHERKIT_SRC_RC5_RC5_H

#include "cipherkit.h"

// Expands length key bytes with the requested round count (8, 12 or 16; anything else becomes
// 16). Writes round_count and expanded_key[0 .. 2r + 1] only.
void rc5_make_schedule(rc5_key_st* schedule, int length, const unsigned char* key, int rounds);
// One block in place (any address); 12 or 16 rounds when round_count says so, 8 otherwise.
void rc5_encrypt_block(unsigned char* block, const rc5_key_st* schedule);
void rc5_decrypt_block(unsigned char* block, const rc5_key_st* schedule);

#endif  // CIPHERKIT_SRC_RC5_RC5_H
