// MD5 message digest (RFC 1321): internal streaming interface.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_MD5_MD5_H
#define CIPHERKIT_SRC_MD5_MD5_H

#include <cstdint>

struct Md5Context {
  std::uint32_t state[4];    // chaining values A, B, C, D
  std::uint32_t count[2];    // message length in bits mod 2^64, low word first
  unsigned char buffer[64];  // pending bytes: (count[0] / 8) mod 64 of them are valid
};

// Starts a digest. The buffer is not cleared.
void md5_begin(Md5Context* ctx);
// Absorbs length bytes (0 reads nothing, and data may then be null).
void md5_absorb(Md5Context* ctx, const unsigned char* data, std::uint32_t length);
// Pads, writes the 16-byte digest and wipes the whole context to zeros.
void md5_finish(Md5Context* ctx, unsigned char digest[16]);
// The RFC 1321 compression function on one 64-byte block.
void md5_compress(std::uint32_t state[4], const unsigned char* block);
// 32 lowercase hex digits, high nibble first, then a NUL: 33 bytes.
void md5_to_hex(const unsigned char digest[16], unsigned char* output);

#endif  // CIPHERKIT_SRC_MD5_MD5_H
