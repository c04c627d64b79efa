// The C interface's ciphers: one table of names, key rules and routines, keyed contexts, and
// runs of blocks through the n-block routines.
// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>

#include "bits.h"
#include "cast/cast.h"
#include "cipherkit_c.h"
#include "des/des.h"
#include "idea/idea.h"
#include "rc5/rc5.h"

namespace {
// Turns cipher ids and names into rows of one constant table, and keyed contexts into calls of the
// cipher cores. Creation finds the row, checks rounds and key size, allocates, then lets the row's
// set_key fill the schedules. The context keeps a pointer to its row, so each run goes straight to
// that row's function without another lookup. Encryption and decryption share one checked path and
// differ only in the flag they pass. A run takes the context as const, so the schedules stay as
// creation left them until the context is wiped and freed.
struct CipherRow;
}

struct cipherkit_cipher {
  int id;
  const CipherRow* row;  // the cipher's row of kCiphers below
  // Only the member that the row's set_key filled is meaningful, and the same row's run must read
  // that same member. A new cipher therefore needs both functions to agree on one member here.
  union {
    DES_ks des[3];  // DES: des[0]; triple DES: K1, K2, K3
    rc5_key_st rc5;
    // idea_crypt_blocks takes no direction, so both schedules are kept and the direction is chosen
    // by picking one of them.
    idea_key_st idea[2];  // the encryption schedule and the decryption one derived from it
    cast_key_st cast;
  } ks;
};

namespace {

// The key rules of the ciphers' standards. rounds is 0 for the default.
bool des_allows(std::size_t size, int rounds) { return size == 8 && rounds == 0; }
bool tdes_allows(std::size_t size, int rounds) { return (size == 16 || size == 24) && rounds == 0; }
// Any length from 0 to 255 passes, so RC5 is the one cipher here that accepts an empty key. Its
// round count is judged in check(), which is why the parameter is ignored here.
bool rc5_allows(std::size_t size, int) { return size <= 255; }
bool idea_allows(std::size_t size, int rounds) { return size == 16 && rounds == 0; }
bool cast_allows(std::size_t size, int rounds) { return size >= 5 && size <= 16 && rounds == 0; }

void des_key(cipherkit_cipher* c, const unsigned char* key, std::size_t, int) {
  des_make_schedule(key, &c->ks.des[0]);
}
// SP 800-67 keying option 2: a 16-byte key is K1 K2 with K3 = K1.
void tdes_key(cipherkit_cipher* c, const unsigned char* key, std::size_t size, int) {
  des_make_schedule(key, &c->ks.des[0]);
  des_make_schedule(key + 8, &c->ks.des[1]);
  // With 24 bytes the third schedule comes from bytes 16 to 23; with 16 bytes it comes from bytes
  // 0 to 7 again, so nothing past the key's end is read.
  des_make_schedule(size == 24 ? key + 16 : key, &c->ks.des[2]);
}
void rc5_key(cipherkit_cipher* c, const unsigned char* key, std::size_t size, int rounds) {
  // The cast loses nothing, since check() has already held size to 255. A rounds value of 0
  // becomes 12 here, while 8, 12 and 16 pass through unchanged.
  rc5_make_schedule(&c->ks.rc5, static_cast<int>(size), key, rounds == 0 ? 12 : rounds);
}
void idea_key(cipherkit_cipher* c, const unsigned char* key, std::size_t, int) {
  idea_make_encrypt_schedule(key, &c->ks.idea[0]);
  // The decryption schedule is computed from idea[0], so the encryption schedule must be complete
  // before this call.
  idea_make_decrypt_schedule(&c->ks.idea[0], &c->ks.idea[1]);
}
void cast_key(cipherkit_cipher* c, const unsigned char* key, std::size_t size, int) {
  cast_make_schedule(&c->ks.cast, static_cast<int>(size), key);
}

void des_run(const cipherkit_cipher* c, const unsigned char* in, unsigned char* out, std::size_t n,
             bool encrypt) {
  des_crypt_blocks(&c->ks.des[0], in, out, n, encrypt);
}
void tdes_run(const cipherkit_cipher* c, const unsigned char* in, unsigned char* out, std::size_t n,
              bool encrypt) {
  des_ede3_crypt_blocks(&c->ks.des[0], &c->ks.des[1], &c->ks.des[2], in, out, n, encrypt);
}
void rc5_run(const cipherkit_cipher* c, const unsigned char* in, unsigned char* out, std::size_t n,
             bool encrypt) {
  rc5_crypt_blocks(&c->ks.rc5, in, out, n, encrypt);
}
void idea_run(const cipherkit_cipher* c, const unsigned char* in, unsigned char* out, std::size_t n,
              bool encrypt) {
  idea_crypt_blocks(&c->ks.idea[encrypt ? 0 : 1], in, out, n);
}
void cast_run(const cipherkit_cipher* c, const unsigned char* in, unsigned char* out, std::size_t n,
              bool encrypt) {
  cast_crypt_blocks(&c->ks.cast, in, out, n, encrypt);
}

// Everything that differs between ciphers sits in a row, apart from the RC5 round counts, which
// check() knows by id. set_key relies on allows having accepted the size, as it reports no failure
// of its own.
struct CipherRow {
  int id;
  const char* name;
  // Room for three aliases and the terminator. The loops over this array stop only at nullptr, so
  // a fourth alias would leave them without an end.
  const char* aliases[4];  // nullptr-terminated
  bool (*allows)(std::size_t key_size, int rounds);
  void (*set_key)(cipherkit_cipher* c, const unsigned char* key, std::size_t size, int rounds);
  void (*run)(const cipherkit_cipher* c, const unsigned char* in, unsigned char* out, std::size_t n,
              bool encrypt);
  std::size_t (*parallel_blocks)();
};

// Names and aliases must be in lower case, because same_name folds only the typed side. An alias
// selects the cipher and nothing more: "rc5-32/12/16" with rounds 16 still gives 16 rounds. The
// rows live as long as the program, so contexts may hold pointers to them.
constexpr CipherRow kCiphers[] = {
    {CIPHERKIT_DES, "des", {nullptr}, des_allows, des_key, des_run, des_parallel_blocks},
    {CIPHERKIT_TRIPLE_DES,
     "3des",
     {"tdes", "des-ede3", nullptr},
     tdes_allows,
     tdes_key,
     tdes_run,
     des_parallel_blocks},
    {CIPHERKIT_RC5,
     "rc5",
     {"rc5-32/12/16", nullptr},
     rc5_allows,
     rc5_key,
     rc5_run,
     rc5_parallel_blocks},
    {CIPHERKIT_IDEA, "idea", {nullptr}, idea_allows, idea_key, idea_run, idea_parallel_blocks},
    {CIPHERKIT_CAST128,
     "cast",
     {"cast128", "cast5", nullptr},
     cast_allows,
     cast_key,
     cast_run,
     cast_parallel_blocks},
};

const CipherRow* row_of(int id) {
  for (const CipherRow& row : kCiphers) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// ASCII letters compare without regard to case.
bool same_name(const char* typed, const char* name) {
  // Both strings advance together and the first difference ends the loop, so neither is read past
  // its terminator. "DES" matches "des", while "des3" fails where '3' meets the terminator.
  for (;; ++typed, ++name) {
    const char c = *typed >= 'A' && *typed <= 'Z' ? static_cast<char>(*typed - 'A' + 'a') : *typed;
    if (c != *name) return false;
    if (c == '\0') return true;
  }
}

// The row is tested first because the later tests read it, and rounds come before the key size.
// RC5 with 10 rounds and a 300-byte key therefore reports the rounds error.
int check(const CipherRow* row, std::size_t key_size, int rounds) {
  if (row == nullptr) return CIPHERKIT_ERROR_UNKNOWN_CIPHER;
  if (row->id == CIPHERKIT_RC5 && rounds != 0 && rounds != 8 && rounds != 12 && rounds != 16) {
    return CIPHERKIT_ERROR_ROUNDS;
  }
  if (row->id != CIPHERKIT_RC5 && rounds != 0) return CIPHERKIT_ERROR_ROUNDS;
  return row->allows(key_size, rounds) ? CIPHERKIT_OK : CIPHERKIT_ERROR_KEY_SIZE;
}

int run(const cipherkit_cipher* cipher, const uint8_t* in, uint8_t* out, std::size_t blocks,
        bool encrypt) {
  if (cipher == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  // Zero blocks succeed even with null buffers, but a null cipher is refused first. The count is
  // in blocks, not bytes.
  if (blocks == 0) return CIPHERKIT_OK;
  if (in == nullptr || out == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  cipher->row->run(cipher, in, out, blocks, encrypt);
  return CIPHERKIT_OK;
}

}  // namespace

extern "C" {

// On failure *id keeps its old value, so callers must look at the status before using it.
int cipherkit_cipher_id(const char* name, int* id) {
  if (name == nullptr || id == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  for (const CipherRow& row : kCiphers) {
    bool found = same_name(name, row.name);
    for (const char* const* alias = row.aliases; !found && *alias != nullptr; ++alias) {
      found = same_name(name, *alias);
    }
    if (found) {
      *id = row.id;
      return CIPHERKIT_OK;
    }
  }
  return CIPHERKIT_ERROR_UNKNOWN_CIPHER;
}

const char* cipherkit_cipher_name(int id) {
  const CipherRow* row = row_of(id);
  return row == nullptr ? nullptr : row->name;
}

const char* cipherkit_cipher_alias(int id, size_t index) {
  const CipherRow* row = row_of(id);
  if (row == nullptr) return nullptr;
  // Walking up to the terminator, rather than indexing directly, makes any too-large index return
  // nullptr without reading beyond the array. For DES, index 0 already does.
  for (std::size_t i = 0; row->aliases[i] != nullptr; ++i) {
    if (i == index) return row->aliases[i];
  }
  return nullptr;
}

// Applies the same check that creation does, without needing a key or allocating, so a caller can
// test a size and round count beforehand.
int cipherkit_cipher_check_key(int id, size_t key_size, int rounds) {
  return check(row_of(id), key_size, rounds);
}

int cipherkit_cipher_new(cipherkit_cipher** cipher, int id, const uint8_t* key, size_t key_size,
                         int rounds) {
  // Once this pointer is known to be good, *cipher is cleared, so every later error leaves the
  // caller with null, which cipherkit_cipher_free accepts.
  if (cipher == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  *cipher = nullptr;
  const CipherRow* row = row_of(id);
  const int status = check(row, key_size, rounds);
  if (status != CIPHERKIT_OK) return status;
  // A null key gets this far only if its size was acceptable, and it passes only with size 0,
  // which only RC5 allows.
  if (key == nullptr && key_size != 0) return CIPHERKIT_ERROR_NULL_POINTER;
  auto* made = static_cast<cipherkit_cipher*>(std::malloc(sizeof(cipherkit_cipher)));
  if (made == nullptr) return CIPHERKIT_ERROR_NO_MEMORY;
  // Gives the parts of the union that set_key does not write a defined value; single DES, for
  // example, fills only des[0].
  std::memset(made, 0, sizeof *made);
  made->id = id;
  made->row = row;
  row->set_key(made, key, key_size, rounds);
  *cipher = made;
  return CIPHERKIT_OK;
}

int cipherkit_cipher_new_by_name(cipherkit_cipher** cipher, const char* name, const uint8_t* key,
                                 size_t key_size, int rounds) {
  if (cipher == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  *cipher = nullptr;
  int id = 0;
  const int status = cipherkit_cipher_id(name, &id);
  // A null or unknown name returns here with *cipher already null; otherwise the id goes through
  // the same checks as a direct call.
  return status != CIPHERKIT_OK ? status : cipherkit_cipher_new(cipher, id, key, key_size, rounds);
}

void cipherkit_cipher_free(cipherkit_cipher* cipher) {
  if (cipher == nullptr) return;
  // The schedules are derived from the key, so the whole context is zeroed while it is still
  // owned, before the heap can hand the memory out again.
  cipherkit::secure_wipe(cipher, sizeof *cipher);
  std::free(cipher);
}

int cipherkit_cipher_get_id(const cipherkit_cipher* cipher) {
  return cipher == nullptr ? 0 : cipher->id;
}

int cipherkit_cipher_encrypt(const cipherkit_cipher* cipher, const uint8_t* in, uint8_t* out,
                             size_t blocks) {
  return run(cipher, in, out, blocks, true);
}

int cipherkit_cipher_decrypt(const cipherkit_cipher* cipher, const uint8_t* in, uint8_t* out,
                             size_t blocks) {
  return run(cipher, in, out, blocks, false);
}

size_t cipherkit_cipher_parallel_blocks(const cipherkit_cipher* cipher) {
  // A null cipher reports 1 rather than an error, since the return value has no room for a status.
  return cipher == nullptr ? 1 : cipher->row->parallel_blocks();
}

}  // extern "C"
