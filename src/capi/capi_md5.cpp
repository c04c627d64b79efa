// The C interface's digests: MD5 (RFC 1321) fed in pieces and HMAC-MD5 (RFC 2104).
// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <cstring>

#include "bits.h"
#include "cipherkit_c.h"
#include "md5/md5.h"

// Computes MD5 digests and HMAC-MD5 codes, in one call or through contexts fed in pieces. Input of
// any size passes through one helper that cuts it to lengths the MD5 core accepts. A context goes
// from creation through updates to a final call, after which a flag refuses more input until a
// reset. HMAC runs on the same core: keying prepares two starting states, updates feed the inner
// one, and finishing passes its digest through a copy of the outer one.
struct cipherkit_md5 {
  Md5Context ctx;
  // Set by the final call and cleared by reset. While it is set, update and final return an error
  // without touching ctx.
  bool finished;
};

// HMAC-MD5: the inner context absorbs (K ^ ipad) then the message; the outer one starts from
// (K ^ opad). Both keyed starting points are kept so that reset needs no key.
struct cipherkit_hmac_md5 {
  // The only one of the three contexts that message data changes; the keyed ones are written
  // during keying and then only copied from.
  Md5Context inner;
  Md5Context keyed_inner;
  Md5Context keyed_outer;
  bool finished;
};

namespace {

// md5_absorb takes 32-bit lengths; larger pieces go in whole blocks of at most that size.
constexpr std::size_t kPiece = 0xffffffc0u;

void absorb(Md5Context* ctx, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size != 0) {
    // 0xffffffc0 is a multiple of 64, so a full piece leaves no partial block behind. An input of
    // 0x100000000 bytes goes in as 0xffffffc0 bytes and then 64.
    const std::size_t now = size < kPiece ? size : kPiece;
    md5_absorb(ctx, p, static_cast<std::uint32_t>(now));
    p += now;
    size -= now;
  }
}

// No constructor runs, so T must be a plain structure for which zeroed bytes are a valid start.
// Returns null when memory runs out.
template <typename T>
T* allocate() {
  auto* made = static_cast<T*>(std::malloc(sizeof(T)));
  if (made != nullptr) std::memset(made, 0, sizeof(T));
  return made;
}

// The *_copy functions: a new context holding what `from` holds.
template <typename T>
int copy_into(const T* from, T** copy) {
  // The assignment below also copies the finished flag, so a copy of a finished context refuses
  // input until it is reset. After an allocation failure *copy is null.
  if (from == nullptr || copy == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  *copy = allocate<T>();
  if (*copy == nullptr) return CIPHERKIT_ERROR_NO_MEMORY;
  **copy = *from;
  return CIPHERKIT_OK;
}

// Accepts null. The size wiped is that of T, so p must point to the very type that was allocated.
template <typename T>
void release(T* p) {
  if (p == nullptr) return;
  cipherkit::secure_wipe(p, sizeof(T));
  std::free(p);
}

// The two keyed starting points of RFC 2104 for a key of any length.
void key_hmac(cipherkit_hmac_md5* h, const uint8_t* key, std::size_t key_size) {
  // The zeros pad the key to one MD5 block. A longer key is replaced by its 16-byte digest,
  // leaving 48 zero bytes; a key of exactly 64 bytes is used as it is.
  unsigned char block[64] = {0};
  if (key_size > sizeof block) {
    Md5Context ctx;
    md5_begin(&ctx);
    absorb(&ctx, key, key_size);
    md5_finish(&ctx, block);
  } else if (key_size != 0) {
    // Reached only with a non-zero size, because an empty key may come with a null pointer, which
    // memcpy must not be given.
    std::memcpy(block, key, key_size);
  }
  for (unsigned char& b : block) b ^= 0x36;
  md5_begin(&h->keyed_inner);
  md5_absorb(&h->keyed_inner, block, sizeof block);
  // Removes the first pad and applies the second in one step, so no second copy of the key is
  // needed. Key byte 0x0b was 0x3d and becomes 0x57, which is 0x0b ^ 0x5c.
  for (unsigned char& b : block) b ^= 0x36 ^ 0x5c;
  md5_begin(&h->keyed_outer);
  md5_absorb(&h->keyed_outer, block, sizeof block);
  cipherkit::secure_wipe(block, sizeof block);
  // The message is absorbed into a copy, leaving keyed_inner as the state that reset returns to.
  h->inner = h->keyed_inner;
  h->finished = false;
}

void finish_hmac(cipherkit_hmac_md5* h, uint8_t mac[16]) {
  unsigned char inner_digest[16];
  md5_finish(&h->inner, inner_digest);
  // Finishing works on a copy, so keyed_outer still holds the keyed state for the next message
  // after a reset.
  Md5Context outer = h->keyed_outer;
  md5_absorb(&outer, inner_digest, sizeof inner_digest);
  md5_finish(&outer, mac);
  cipherkit::secure_wipe(inner_digest, sizeof inner_digest);
  h->finished = true;
}

}  // namespace

extern "C" {

int cipherkit_md5_compute(const void* data, size_t size, uint8_t digest[16]) {
  // Null data is allowed with size 0, which gives the digest of the empty message.
  if (digest == nullptr || (data == nullptr && size != 0)) return CIPHERKIT_ERROR_NULL_POINTER;
  Md5Context ctx;
  md5_begin(&ctx);
  absorb(&ctx, data, size);
  md5_finish(&ctx, digest);
  return CIPHERKIT_OK;
}

int cipherkit_md5_new(cipherkit_md5** md5) {
  if (md5 == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  *md5 = allocate<cipherkit_md5>();
  if (*md5 == nullptr) return CIPHERKIT_ERROR_NO_MEMORY;
  // Zeroed memory is not MD5's starting state, so the context has to be begun before the first
  // update.
  md5_begin(&(*md5)->ctx);
  return CIPHERKIT_OK;
}

int cipherkit_md5_copy(const cipherkit_md5* md5, cipherkit_md5** copy) {
  return copy_into(md5, copy);
}

int cipherkit_md5_reset(cipherkit_md5* md5) {
  if (md5 == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  md5_begin(&md5->ctx);
  md5->finished = false;
  return CIPHERKIT_OK;
}

int cipherkit_md5_update(cipherkit_md5* md5, const void* data, size_t size) {
  if (md5 == nullptr || (data == nullptr && size != 0)) return CIPHERKIT_ERROR_NULL_POINTER;
  // Tested whatever the size, so even an empty update on a finished context is an error.
  if (md5->finished) return CIPHERKIT_ERROR_FINISHED;
  absorb(&md5->ctx, data, size);
  return CIPHERKIT_OK;
}

int cipherkit_md5_final(cipherkit_md5* md5, uint8_t digest[16]) {
  if (md5 == nullptr || digest == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  if (md5->finished) return CIPHERKIT_ERROR_FINISHED;
  md5_finish(&md5->ctx, digest);
  md5->finished = true;
  return CIPHERKIT_OK;
}

void cipherkit_md5_free(cipherkit_md5* md5) { release(md5); }

int cipherkit_hmac_md5_compute(const uint8_t* key, size_t key_size, const void* data, size_t size,
                               uint8_t mac[16]) {
  if (mac == nullptr || (key == nullptr && key_size != 0) || (data == nullptr && size != 0)) {
    return CIPHERKIT_ERROR_NULL_POINTER;
  }
  // Left uninitialised because key_hmac writes all four members; it must run before any data is
  // absorbed.
  cipherkit_hmac_md5 h;
  key_hmac(&h, key, key_size);
  absorb(&h.inner, data, size);
  finish_hmac(&h, mac);
  // The keyed states are enough to compute codes without the key, so they are wiped from the stack
  // just as the key block was.
  cipherkit::secure_wipe(&h, sizeof h);
  return CIPHERKIT_OK;
}

int cipherkit_hmac_md5_new(cipherkit_hmac_md5** hmac, const uint8_t* key, size_t key_size) {
  if (hmac == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  *hmac = nullptr;
  // Checked after *hmac is cleared, so this error and a failed allocation both leave the caller
  // with null.
  if (key == nullptr && key_size != 0) return CIPHERKIT_ERROR_NULL_POINTER;
  cipherkit_hmac_md5* made = allocate<cipherkit_hmac_md5>();
  if (made == nullptr) return CIPHERKIT_ERROR_NO_MEMORY;
  key_hmac(made, key, key_size);
  *hmac = made;
  return CIPHERKIT_OK;
}

int cipherkit_hmac_md5_copy(const cipherkit_hmac_md5* hmac, cipherkit_hmac_md5** copy) {
  return copy_into(hmac, copy);
}

int cipherkit_hmac_md5_reset(cipherkit_hmac_md5* hmac) {
  if (hmac == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  // Restores the state just after keying, which drops any data absorbed so far. It works whether
  // or not the code was finished.
  hmac->inner = hmac->keyed_inner;
  hmac->finished = false;
  return CIPHERKIT_OK;
}

int cipherkit_hmac_md5_update(cipherkit_hmac_md5* hmac, const void* data, size_t size) {
  if (hmac == nullptr || (data == nullptr && size != 0)) return CIPHERKIT_ERROR_NULL_POINTER;
  if (hmac->finished) return CIPHERKIT_ERROR_FINISHED;
  absorb(&hmac->inner, data, size);
  return CIPHERKIT_OK;
}

int cipherkit_hmac_md5_final(cipherkit_hmac_md5* hmac, uint8_t mac[16]) {
  if (hmac == nullptr || mac == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  if (hmac->finished) return CIPHERKIT_ERROR_FINISHED;
  // Uses up only the inner context, so a reset makes this object ready for another message under
  // the same key.
  finish_hmac(hmac, mac);
  return CIPHERKIT_OK;
}

void cipherkit_hmac_md5_free(cipherkit_hmac_md5* hmac) { release(hmac); }

}  // extern "C"
