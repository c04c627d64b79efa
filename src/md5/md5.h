// MD5 message digest (RFC 1321): internal streaming interface.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_MD5_MD5_H
#define CIPHERKIT_SRC_MD5_MD5_H

#include <cstdint>

struct Md5Context {
  std::uint32_t state[4];
  std::uint32_t count[2];    // message length in bits mod 2^64, low word first
  unsigned char buffer[64];  // (count[0] / 8) mod 64 pending bytes are valid
};

// The buffer is not cleared.
void md5_begin(Md5Context* ctx);
// A zero length reads nothing, and data may then be null.
void md5_absorb(Md5Context* ctx, const unsigned char* data, std::uint32_t length);
// Wipes the whole context to zeros after writing the digest.
void md5_finish(Md5Context* ctx, unsigned char digest[16]);
// The RFC 1321 compression function on one 64-byte block, for callers that keep their own
// blocks, such as the multi-lane core.
void md5_compress(std::uint32_t state[4], const unsigned char* block);
// Writes 32 lowercase hex digits and a NUL, 33 bytes in all.
void md5_to_hex(const unsigned char digest[16], unsigned char* output);

#endif  // CIPHERKIT_SRC_MD5_MD5_H
