// CEncrypt: the routine table and the thirteen forwarding operations.
// SPDX-License-Identifier: MIT
#include "cast/cast.h"
#include "cipherkit.h"
#include "des/des.h"
#include "idea/idea.h"
#include "rc5/rc5.h"

// Binds each cipher operation to a library routine through a member function pointer, and the
// operations below call through those pointers. The methods here keep no key state: the caller
// owns every schedule and passes it in with each block. A schedule must therefore be filled by the
// matching set-key call before a block call uses it. Some forwarders also supply arguments that
// the caller never sees, such as the DES table or fixed key parameters.
CEncrypt::CEncrypt()
    : m_pfnDES_set_key(des_make_schedule),
      m_pfnDES_encrypt1(des_crypt_block),
      m_pfnDES_encrypt3(des_ede3_encrypt_block),
      m_pfnDES_decrypt3(des_ede3_decrypt_block),
      m_pfnRC5_32_decrypt(rc5_decrypt_block),
      m_pfnRC5_32_encrypt(rc5_encrypt_block),
      m_pfnRC5_32_set_key(rc5_make_schedule),
      m_pfnidea_set_encrypt_key(idea_make_encrypt_schedule),
      m_pfnidea_set_decrypt_key(idea_make_decrypt_schedule),
      m_pfnidea_encrypt(idea_crypt_block),
      m_pfnCAST_set_key(cast_make_schedule),
      m_pfnCAST_encrypt(cast_encrypt_block),
      m_pfnCAST_decrypt(cast_decrypt_block) {}

// Defined here, not in the header, so that they stay exported members that copy the routine
// table.
CEncrypt::CEncrypt(const CEncrypt& other) = default;
CEncrypt& CEncrypt::operator=(const CEncrypt& other) = default;

void CEncrypt::DES_set_key(const unsigned char* key, DES_ks* schedule) {
  m_pfnDES_set_key(key, schedule);
}

void CEncrypt::DES_encrypt1(unsigned char* block, DES_ks* schedule, int encrypt) {
  m_pfnDES_encrypt1(block, schedule, des_sp_table, encrypt);
}

// The three schedules go on in the order given, here and in DES_decrypt3; neither forwarder
// reverses them.
void CEncrypt::DES_encrypt3(unsigned char* block, DES_ks* ks1, DES_ks* ks2, DES_ks* ks3) {
  m_pfnDES_encrypt3(block, ks1, ks2, ks3, des_sp_table);
}

void CEncrypt::DES_decrypt3(unsigned char* block, DES_ks* ks1, DES_ks* ks2, DES_ks* ks3) {
  m_pfnDES_decrypt3(block, ks1, ks2, ks3, des_sp_table);
}

void CEncrypt::RC5_32_set_key(rc5_key_st* schedule, const unsigned char* key) {
  // With 16 key bytes and 12 rounds, make_schedule gets 4 key words and 2 * 12 + 2 = 26 table
  // entries, which selects its unrolled mix. Exactly 16 bytes are read from key, so a shorter
  // buffer would be overrun.
  m_pfnRC5_32_set_key(schedule, 16, key, 12);
}

void CEncrypt::RC5_32_encrypt(unsigned char* block, rc5_key_st* schedule) {
  m_pfnRC5_32_encrypt(block, schedule);
}

// Takes the same schedule as RC5_32_encrypt; the stored round_count tells both how many rounds to
// run.
void CEncrypt::RC5_32_decrypt(unsigned char* block, rc5_key_st* schedule) {
  m_pfnRC5_32_decrypt(block, schedule);
}

void CEncrypt::idea_set_encrypt_key(const unsigned char* key, idea_key_st* schedule) {
  m_pfnidea_set_encrypt_key(key, schedule);
}

// Derives its result from an encryption schedule, not from the key, so idea_set_encrypt_key must
// come first.
void CEncrypt::idea_set_decrypt_key(idea_key_st* encrypt_schedule, idea_key_st* decrypt_schedule) {
  m_pfnidea_set_decrypt_key(encrypt_schedule, decrypt_schedule);
}

// There is no direction argument: the schedule passed decides between encryption and decryption.
void CEncrypt::idea_encrypt(std::uint32_t* block, idea_key_st* schedule) {
  m_pfnidea_encrypt(block, schedule);
}

void CEncrypt::CAST_set_key(cast_key_st* schedule, const unsigned char* key) {
  // The length is fixed at 8, so callers cannot choose another.
  m_pfnCAST_set_key(schedule, 8, key);
}

void CEncrypt::CAST_encrypt(unsigned char* block, cast_key_st* schedule) {
  m_pfnCAST_encrypt(block, schedule);
}

void CEncrypt::CAST_decrypt(unsigned char* block, cast_key_st* schedule) {
  m_pfnCAST_decrypt(block, schedule);
}
