// cipherkit: single-block DES, triple DES (EDE), RC5-32/12/16, IDEA and CAST-128, and MD5 hex
// digests, behind one exported class.
// SPDX-License-Identifier: MIT
//
// IEncrypt's virtual-table slot order, the layouts of the key-schedule records and each cipher's
// block mapping are a binary contract with callers: nothing below may be reordered, inserted or
// removed without a new major version.
#ifndef CIPHERKIT_H
#define CIPHERKIT_H

#include <cstddef>
#include <cstdint>

// CIPHERKIT_API marks what the library exports. Define CIPHERKIT_STATIC when linking the static
// library on Windows.
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(CIPHERKIT_STATIC)
#define CIPHERKIT_API
#elif defined(CIPHERKIT_BUILDING)
#define CIPHERKIT_API __declspec(dllexport)
#else
#define CIPHERKIT_API __declspec(dllimport)
#endif
// The interface has no out-of-line members, so there is nothing of it to export on Windows.
#define CIPHERKIT_INTERFACE
#else
#define CIPHERKIT_API __attribute__((visibility("default")))
// On ELF the interface's type information must be visible for casts across the boundary.
#define CIPHERKIT_INTERFACE __attribute__((visibility("default")))
#endif

// ---------------------------------------------------------------------------------------------
// Key-schedule records. Callers allocate and own them; the block operations only read them. All
// fields are 32-bit words, so the layouts are the same on every host.

// round_key[n - 1] holds the subkey Kn of FIPS 46-3. With Gg the six subkey bits that meet S-box
// Sg, the group's first bit least significant,
//   round_key[i][0] = G1<<2 | G3<<10 | G5<<18 | G7<<26
//   round_key[i][1] = rotl(G2<<2 | G4<<10 | G6<<18 | G8<<26, 4)
struct DES_ks {
  std::uint32_t round_key[16][2];
};

// The RC5 paper's S table. A schedule stores round_count = r (8, 12 or 16) and fills
// expanded_key[0 .. 2r + 1], leaving the entries above as they were.
struct rc5_key_st {
  std::int32_t round_count;
  std::uint32_t expanded_key[34];
};

// One 16-bit subkey in the low half of each word. Rows 0..7 are rounds 1..8 and row 8 the output
// transformation; in an encryption record subkeys[r][c] is Z(6r + c + 1). subkeys[8][4] and
// subkeys[8][5] are spare: never read, and not written by the decryption schedule.
struct idea_key_st {
  std::uint32_t subkeys[9][6];
};

// round_keys[i - 1] belongs to round i of RFC 2144: mask_key is Kmi and rotate_amount is
// (Kri + 16) mod 32. twelve_rounds is 1 for keys of at most 80 bits and 0 for longer keys.
struct cast_key_st {
  struct round_key_st {
    std::uint32_t mask_key;
    std::uint32_t rotate_amount;
  } round_keys[16];
  std::int32_t twelve_rounds;
};

// The layouts are part of the contract: check them wherever this header is compiled.
static_assert(sizeof(DES_ks) == 128, "DES_ks layout");
static_assert(sizeof(rc5_key_st) == 140 && offsetof(rc5_key_st, expanded_key) == 4,
              "rc5_key_st layout");
static_assert(sizeof(idea_key_st) == 216, "idea_key_st layout");
static_assert(sizeof(cast_key_st) == 132 && offsetof(cast_key_st, twelve_rounds) == 128 &&
                  offsetof(cast_key_st::round_key_st, rotate_amount) == 4,
              "cast_key_st layout");

// ---------------------------------------------------------------------------------------------
// The cipher interface. Every block operation transforms one 64-bit block in place: a "block
// pair" of two 32-bit words in host byte order, at any byte address. With b0..b7 the standard's
// block bytes,
//
//   DES, triple DES, RC5: word 0 = b0 | b1<<8 | b2<<16 | b3<<24, word 1 likewise from b4..b7,
//     so that on a little-endian host the bytes in memory are the standard's in order.
//   IDEA, CAST-128: word 0 = b0<<24 | b1<<16 | b2<<8 | b3, word 1 likewise from b4..b7, so that
//     on a little-endian host each 4-byte half is byte-reversed.
//
// Key bytes are read one at a time in the standard's order. Nothing is validated and nothing
// fails.
class CIPHERKIT_INTERFACE IEncrypt {
 public:
  // DES (FIPS 46-3). encrypt: 0 decrypts, any other value encrypts. Parity bits are ignored.
  virtual void DES_set_key(const unsigned char* key, DES_ks* schedule) = 0;
  virtual void DES_encrypt1(unsigned char* block, DES_ks* schedule, int encrypt) = 0;
  // Triple DES, EDE form (SP 800-67): C = E_K3(D_K2(E_K1(P))), and decryption takes the same
  // K1, K2, K3 order. Passing one record twice or three times gives the two-key or one-key forms.
  virtual void DES_encrypt3(unsigned char* block, DES_ks* ks1, DES_ks* ks2, DES_ks* ks3) = 0;
  virtual void DES_decrypt3(unsigned char* block, DES_ks* ks1, DES_ks* ks2, DES_ks* ks3) = 0;

  // RC5-32/12/16: 16 key bytes, 12 rounds.
  virtual void RC5_32_set_key(rc5_key_st* schedule, const unsigned char* key) = 0;
  virtual void RC5_32_encrypt(unsigned char* block, rc5_key_st* schedule) = 0;
  virtual void RC5_32_decrypt(unsigned char* block, rc5_key_st* schedule) = 0;

  // IDEA: 16 key bytes. idea_encrypt encrypts with an encryption record and decrypts with the
  // record that idea_set_decrypt_key derives from it.
  virtual void idea_set_encrypt_key(const unsigned char* key, idea_key_st* schedule) = 0;
  virtual void idea_set_decrypt_key(idea_key_st* encrypt_schedule,
                                    idea_key_st* decrypt_schedule) = 0;
  virtual void idea_encrypt(std::uint32_t* block, idea_key_st* schedule) = 0;

  // CAST-128 (RFC 2144) with 8 key bytes, hence 12 rounds.
  virtual void CAST_set_key(cast_key_st* schedule, const unsigned char* key) = 0;
  virtual void CAST_encrypt(unsigned char* block, cast_key_st* schedule) = 0;
  virtual void CAST_decrypt(unsigned char* block, cast_key_st* schedule) = 0;
};

// The cipher operations are private and reached through IEncrypt. The MD5 operations write 32
// lowercase hex digits and a NUL (33 bytes) into output and nothing else.
class CIPHERKIT_API CEncrypt : public IEncrypt {
 public:
  CEncrypt();
  CEncrypt(const CEncrypt& other);
  CEncrypt& operator=(const CEncrypt& other);

  // Always true.
  bool MD5_FromData(const void* data, unsigned int length, unsigned char* output);
  // False, with output untouched, when the file cannot be opened, is not a regular file, or
  // cannot be read to its end.
  bool MD5_FromFile(const char* path, unsigned char* output);
  // Digests the bytes before the first NUL. Always true.
  bool MD5_FromString(const char* text, unsigned char* output);

 private:
  void DES_set_key(const unsigned char* key, DES_ks* schedule) override;
  void DES_encrypt1(unsigned char* block, DES_ks* schedule, int encrypt) override;
  void DES_encrypt3(unsigned char* block, DES_ks* ks1, DES_ks* ks2, DES_ks* ks3) override;
  void DES_decrypt3(unsigned char* block, DES_ks* ks1, DES_ks* ks2, DES_ks* ks3) override;
  void RC5_32_set_key(rc5_key_st* schedule, const unsigned char* key) override;
  void RC5_32_encrypt(unsigned char* block, rc5_key_st* schedule) override;
  void RC5_32_decrypt(unsigned char* block, rc5_key_st* schedule) override;
  void idea_set_encrypt_key(const unsigned char* key, idea_key_st* schedule) override;
  void idea_set_decrypt_key(idea_key_st* encrypt_schedule, idea_key_st* decrypt_schedule) override;
  void idea_encrypt(std::uint32_t* block, idea_key_st* schedule) override;
  void CAST_set_key(cast_key_st* schedule, const unsigned char* key) override;
  void CAST_encrypt(unsigned char* block, cast_key_st* schedule) override;
  void CAST_decrypt(unsigned char* block, cast_key_st* schedule) override;

  // The routine table belongs to the layout, in this order (RC5's is decrypt, encrypt, set-key).
  // Records that a routine only reads are passed as const.
  void (*m_pfnDES_set_key)(const unsigned char*, DES_ks*);
  void (*m_pfnDES_encrypt1)(unsigned char*, const DES_ks*, const std::uint32_t*, int);
  void (*m_pfnDES_encrypt3)(unsigned char*, const DES_ks*, const DES_ks*, const DES_ks*,
                            const std::uint32_t*);
  void (*m_pfnDES_decrypt3)(unsigned char*, const DES_ks*, const DES_ks*, const DES_ks*,
                            const std::uint32_t*);
  void (*m_pfnRC5_32_decrypt)(unsigned char*, const rc5_key_st*);
  void (*m_pfnRC5_32_encrypt)(unsigned char*, const rc5_key_st*);
  void (*m_pfnRC5_32_set_key)(rc5_key_st*, int, const unsigned char*, int);
  void (*m_pfnidea_set_encrypt_key)(const unsigned char*, idea_key_st*);
  void (*m_pfnidea_set_decrypt_key)(const idea_key_st*, idea_key_st*);
  void (*m_pfnidea_encrypt)(std::uint32_t*, const idea_key_st*);
  void (*m_pfnCAST_set_key)(cast_key_st*, int, const unsigned char*);
  void (*m_pfnCAST_encrypt)(unsigned char*, const cast_key_st*);
  void (*m_pfnCAST_decrypt)(unsigned char*, const cast_key_st*);
};

#endif  // CIPHERKIT_H
