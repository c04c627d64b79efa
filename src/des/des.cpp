// DES key schedule and single-block transform (FIPS 46-3).
// SPDX-License-Identifier: MIT
#include "des/des.h"

// Placeholder until the DES implementation lands: leaves its arguments untouched.
void des_make_schedule(const unsigned char*, DES_ks*) {}
void des_crypt_block(unsigned char*, const DES_ks*, const std::uint32_t*, int) {}
