// Triple DES, encrypt-decrypt-encrypt form (NIST SP 800-67).
// SPDX-License-Identifier: MIT
#include "des/des.h"

// Placeholder until the triple-DES implementation lands: leaves its arguments untouched.
void des_ede3_encrypt_block(unsigned char*, const DES_ks*, const DES_ks*, const DES_ks*,
                            const std::uint32_t*) {}
void des_ede3_decrypt_block(unsigned char*, const DES_ks*, const DES_ks*, const DES_ks*,
                            const std::uint32_t*) {}
