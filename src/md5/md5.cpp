// MD5 message digest (RFC 1321): context, padding, compression, hex text.
// SPDX-License-Identifier: MIT
#include "md5/md5.h"

#include <cstddef>
#include <cstring>

#include "bits.h"

namespace {

using cipherkit::load_u32_le;
using cipherkit::rotl32;
using cipherkit::secure_wipe;
using cipherkit::store_u32_le;

// One step of RFC 1321 section 3.4: a = b + ((a + f(b, c, d) + X[k] + T[i]) <<< s). The chain
// runs through b, the previous step's result, so each form leaves as few operations as possible
// after b and sums everything else first:
//   F(X,Y,Z) = XY v not(X) Z        = Z xor (X and (Y xor Z))       two operations on b
//   G(X,Y,Z) = XZ v Y not(Z)        = (Y and not Z) + (X and Z)     one operation on b; the two
//                                                                   terms share no bit, so + is v
//   H(X,Y,Z) = X xor Y xor Z        = X xor (Y xor Z)               one operation on b
//   I(X,Y,Z) = Y xor (X v not(Z))                                   two operations on b
inline void step_f(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                   std::uint32_t x, std::uint32_t t, unsigned s) {
  a = b + rotl32(a + x + t + (d ^ (b & (c ^ d))), s);
}

inline void step_g(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                   std::uint32_t x, std::uint32_t t, unsigned s) {
  a = b + rotl32(a + x + t + (c & ~d) + (b & d), s);
}

inline void step_h(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                   std::uint32_t x, std::uint32_t t, unsigned s) {
  a = b + rotl32(a + x + t + (b ^ (c ^ d)), s);
}

inline void step_i(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                   std::uint32_t x, std::uint32_t t, unsigned s) {
  a = b + rotl32(a + x + t + (c ^ (b | ~d)), s);
}

// The chaining values stay in registers from one block to the next.
void compress_blocks(std::uint32_t state[4], const unsigned char* block, std::size_t count) {
  std::uint32_t A = state[0];
  std::uint32_t B = state[1];
  std::uint32_t C = state[2];
  std::uint32_t D = state[3];
  for (; count != 0; --count, block += 64) {
    // The words are read from the block where each step needs them. Before each later round the
    // block's address goes through the optimiser barrier, so that words loaded earlier are not
    // kept and spilled to the stack, where the message (which may be a key) would be left behind.
    // A load from the block costs no more than the reload.
    const unsigned char* m = block;
    const auto X = [&m](int k) { return load_u32_le(m + 4 * k); };
    std::uint32_t a = A;
    std::uint32_t b = B;
    std::uint32_t c = C;
    std::uint32_t d = D;

    // T[i] = floor(2^32 * abs(sin(i))) for i = 1..64, written out as in the RFC; the test
    // suite's digests check every one.
    // Round 1: [abcd k s i], s = 7, 12, 17, 22, k = i - 1.
    step_f(a, b, c, d, X(0), 0xd76aa478, 7);
    step_f(d, a, b, c, X(1), 0xe8c7b756, 12);
    step_f(c, d, a, b, X(2), 0x242070db, 17);
    step_f(b, c, d, a, X(3), 0xc1bdceee, 22);
    step_f(a, b, c, d, X(4), 0xf57c0faf, 7);
    step_f(d, a, b, c, X(5), 0x4787c62a, 12);
    step_f(c, d, a, b, X(6), 0xa8304613, 17);
    step_f(b, c, d, a, X(7), 0xfd469501, 22);
    step_f(a, b, c, d, X(8), 0x698098d8, 7);
    step_f(d, a, b, c, X(9), 0x8b44f7af, 12);
    step_f(c, d, a, b, X(10), 0xffff5bb1, 17);
    step_f(b, c, d, a, X(11), 0x895cd7be, 22);
    step_f(a, b, c, d, X(12), 0x6b901122, 7);
    step_f(d, a, b, c, X(13), 0xfd987193, 12);
    step_f(c, d, a, b, X(14), 0xa679438e, 17);
    step_f(b, c, d, a, X(15), 0x49b40821, 22);

    m = cipherkit::opaque(m);
    // Round 2: s = 5, 9, 14, 20, k = (1 + 5 (i - 17)) mod 16.
    step_g(a, b, c, d, X(1), 0xf61e2562, 5);
    step_g(d, a, b, c, X(6), 0xc040b340, 9);
    step_g(c, d, a, b, X(11), 0x265e5a51, 14);
    step_g(b, c, d, a, X(0), 0xe9b6c7aa, 20);
    step_g(a, b, c, d, X(5), 0xd62f105d, 5);
    step_g(d, a, b, c, X(10), 0x02441453, 9);
    step_g(c, d, a, b, X(15), 0xd8a1e681, 14);
    step_g(b, c, d, a, X(4), 0xe7d3fbc8, 20);
    step_g(a, b, c, d, X(9), 0x21e1cde6, 5);
    step_g(d, a, b, c, X(14), 0xc33707d6, 9);
    step_g(c, d, a, b, X(3), 0xf4d50d87, 14);
    step_g(b, c, d, a, X(8), 0x455a14ed, 20);
    step_g(a, b, c, d, X(13), 0xa9e3e905, 5);
    step_g(d, a, b, c, X(2), 0xfcefa3f8, 9);
    step_g(c, d, a, b, X(7), 0x676f02d9, 14);
    step_g(b, c, d, a, X(12), 0x8d2a4c8a, 20);

    m = cipherkit::opaque(m);
    // Round 3: s = 4, 11, 16, 23, k = (5 + 3 (i - 33)) mod 16.
    step_h(a, b, c, d, X(5), 0xfffa3942, 4);
    step_h(d, a, b, c, X(8), 0x8771f681, 11);
    step_h(c, d, a, b, X(11), 0x6d9d6122, 16);
    step_h(b, c, d, a, X(14), 0xfde5380c, 23);
    step_h(a, b, c, d, X(1), 0xa4beea44, 4);
    step_h(d, a, b, c, X(4), 0x4bdecfa9, 11);
    step_h(c, d, a, b, X(7), 0xf6bb4b60, 16);
    step_h(b, c, d, a, X(10), 0xbebfbc70, 23);
    step_h(a, b, c, d, X(13), 0x289b7ec6, 4);
    step_h(d, a, b, c, X(0), 0xeaa127fa, 11);
    step_h(c, d, a, b, X(3), 0xd4ef3085, 16);
    step_h(b, c, d, a, X(6), 0x04881d05, 23);
    step_h(a, b, c, d, X(9), 0xd9d4d039, 4);
    step_h(d, a, b, c, X(12), 0xe6db99e5, 11);
    step_h(c, d, a, b, X(15), 0x1fa27cf8, 16);
    step_h(b, c, d, a, X(2), 0xc4ac5665, 23);

    m = cipherkit::opaque(m);
    // Round 4: s = 6, 10, 15, 21, k = 7 (i - 49) mod 16.
    step_i(a, b, c, d, X(0), 0xf4292244, 6);
    step_i(d, a, b, c, X(7), 0x432aff97, 10);
    step_i(c, d, a, b, X(14), 0xab9423a7, 15);
    step_i(b, c, d, a, X(5), 0xfc93a039, 21);
    step_i(a, b, c, d, X(12), 0x655b59c3, 6);
    step_i(d, a, b, c, X(3), 0x8f0ccc92, 10);
    step_i(c, d, a, b, X(10), 0xffeff47d, 15);
    step_i(b, c, d, a, X(1), 0x85845dd1, 21);
    step_i(a, b, c, d, X(8), 0x6fa87e4f, 6);
    step_i(d, a, b, c, X(15), 0xfe2ce6e0, 10);
    step_i(c, d, a, b, X(6), 0xa3014314, 15);
    step_i(b, c, d, a, X(13), 0x4e0811a1, 21);
    step_i(a, b, c, d, X(4), 0xf7537e82, 6);
    step_i(d, a, b, c, X(11), 0xbd3af235, 10);
    step_i(c, d, a, b, X(2), 0x2ad7d2bb, 15);
    step_i(b, c, d, a, X(9), 0xeb86d391, 21);

    A += a;
    B += b;
    C += c;
    D += d;
  }
  state[0] = A;
  state[1] = B;
  state[2] = C;
  state[3] = D;
}

}  // namespace

void md5_begin(Md5Context* ctx) {
  // RFC 1321 section 3.3.
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xefcdab89;
  ctx->state[2] = 0x98badcfe;
  ctx->state[3] = 0x10325476;
  ctx->count[0] = 0;
  ctx->count[1] = 0;
}

void md5_absorb(Md5Context* ctx, const unsigned char* data, std::uint32_t length) {
  if (length == 0) return;  // data may then be null, which memcpy does not allow
  const std::uint32_t index = (ctx->count[0] >> 3) & 63;

  // The bit count is kept modulo 2^64 in two words (RFC 1321 section 3.2).
  const std::uint32_t low_bits = length << 3;
  ctx->count[0] += low_bits;
  if (ctx->count[0] < low_bits) ++ctx->count[1];
  ctx->count[1] += length >> 29;

  if (index != 0) {
    const std::uint32_t part = 64 - index;
    if (length < part) {
      std::memcpy(ctx->buffer + index, data, length);
      return;
    }
    std::memcpy(ctx->buffer + index, data, part);
    compress_blocks(ctx->state, ctx->buffer, 1);
    data += part;
    length -= part;
  }
  // Whole blocks are compressed where they lie in the input.
  if (length >= 64) {
    compress_blocks(ctx->state, data, length / 64);
    data += length & ~63u;
    length &= 63;
  }
  if (length != 0) std::memcpy(ctx->buffer, data, length);
}

void md5_finish(Md5Context* ctx, unsigned char digest[16]) {
  // RFC 1321 sections 3.1 and 3.2, written straight into the buffer. The count words are not
  // advanced over the padding, since they are wiped below.
  const std::uint32_t index = (ctx->count[0] >> 3) & 63;
  ctx->buffer[index] = 0x80;
  if (index >= 56) {
    std::memset(ctx->buffer + index + 1, 0, 63 - index);
    compress_blocks(ctx->state, ctx->buffer, 1);
    std::memset(ctx->buffer, 0, 56);
  } else {
    std::memset(ctx->buffer + index + 1, 0, 55 - index);
  }
  store_u32_le(ctx->buffer + 56, ctx->count[0]);
  store_u32_le(ctx->buffer + 60, ctx->count[1]);
  compress_blocks(ctx->state, ctx->buffer, 1);

  // RFC 1321 section 3.5.
  for (int i = 0; i < 4; ++i) store_u32_le(digest + 4 * i, ctx->state[i]);
  secure_wipe(ctx, sizeof *ctx);
}

void md5_compress(std::uint32_t state[4], const unsigned char* block) {
  compress_blocks(state, block, 1);
}

void md5_to_hex(const unsigned char digest[16], unsigned char* output) {
  for (int i = 0; i < 16; ++i) {
    for (int half = 0; half < 2; ++half) {
      const unsigned n = (half == 0 ? digest[i] >> 4 : digest[i]) & 15u;
      output[2 * i + half] = static_cast<unsigned char>(n < 10 ? '0' + n : 'a' + (n - 10));
    }
  }
  output[32] = 0;
}
