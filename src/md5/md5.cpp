// MD5 message digest (RFC 1321).
// SPDX-License-Identifier: MIT
#include "md5/md5.h"

#include <cstring>

// Placeholder until the MD5 implementation lands.
void md5_begin(Md5Context* ctx) { std::memset(ctx, 0, sizeof *ctx); }
void md5_absorb(Md5Context*, const unsigned char*, std::uint32_t) {}
void md5_finish(Md5Context* ctx, unsigned char digest[16]) {
  std::memset(digest, 0, 16);
  std::memset(ctx, 0, sizeof *ctx);
}
void md5_compress(std::uint32_t*, const unsigned char*) {}
void md5_to_hex(const unsigned char*, unsigned char* output) { output[0] = 0; }
