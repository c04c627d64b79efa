// IDEA key schedules and block transform.
// SPDX-License-Identifier: MIT
#include "idea/idea.h"

// Placeholder until the IDEA implementation lands: leaves its arguments untouched.
void idea_make_encrypt_schedule(const unsigned char*, idea_key_st*) {}
void idea_make_decrypt_schedule(const idea_key_st*, idea_key_st*) {}
void idea_crypt_block(std::uint32_t*, const idea_key_st*) {}
