// DES tables (FIPS 46-3).
// SPDX-License-Identifier: MIT
#include "des/des.h"

// Placeholder tables until the DES implementation lands.
const std::uint32_t des_sp_table[512] = {};
const std::uint32_t des_key_bit_table[512] = {};
const std::int32_t des_shift_flags[16] = {0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0};
