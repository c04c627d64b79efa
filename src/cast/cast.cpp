// CAST-128 key schedule and block transforms (RFC 2144).
// SPDX-License-Identifier: MIT
#include "cast/cast.h"

// Placeholder until the CAST-128 implementation lands: leaves its arguments untouched.
void cast_make_schedule(cast_key_st*, int, const unsigned char*) {}
void cast_encrypt_block(unsigned char*, const cast_key_st*) {}
void cast_decrypt_block(unsigned char*, const cast_key_st*) {}
