// RC5-32 key expansion and block transforms.
// SPDX-License-Identifier: MIT
#include "rc5/rc5.h"

// Placeholder until the RC5 implementation lands: leaves its arguments untouched.
void rc5_make_schedule(rc5_key_st*, int, const unsigned char*, int) {}
void rc5_encrypt_block(unsigned char*, const rc5_key_st*) {}
void rc5_decrypt_block(unsigned char*, const rc5_key_st*) {}
