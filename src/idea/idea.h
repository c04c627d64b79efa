// IDEA (X. Lai and J. Massey): internal routines.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_IDEA_IDEA_H
#define CIPHERKIT_SRC_IDEA_IDEA_H

#include <cstddef>
#include <cstdint>

#include "bits.h"
#include "cipherkit.h"

// Writes all 54 words: Z1..Z52 and two spare words.
void idea_make_encrypt_schedule(const unsigned char* key, idea_key_st* schedule);
// Writes words 0..51 of *decrypt and leaves its spare words as they were. decrypt may equal
// encrypt.
void idea_make_decrypt_schedule(const idea_key_st* encrypt, idea_key_st* decrypt);
// One block in place, at any address: word 0 = X1 * 65536 + X2, word 1 = X3 * 65536 + X4.
void idea_crypt_block(std::uint32_t* block, const idea_key_st* schedule);

// Takes an encryption or a decryption schedule. in may equal out but must not otherwise overlap
// it.
void idea_crypt_blocks(const idea_key_st* schedule, const unsigned char* in, unsigned char* out,
                       std::size_t n);
// The blocks the path in use works on at once, 1 for one at a time.
std::size_t idea_parallel_blocks();

// n must be a multiple of the number in the name. The last argument is unused, since the
// schedule sets the direction. Built only where CIPHERKIT_X86_SIMD is defined.
using IdeaBlocksKernel = void(const idea_key_st* schedule, const unsigned char* in,
                              unsigned char* out, std::size_t n, bool);
IdeaBlocksKernel idea_blocks_sse2_16;
IdeaBlocksKernel idea_blocks_avx2_32;
IdeaBlocksKernel idea_blocks_avx512_64;

// The IDEA multiplication modulo 65537, in which 0 stands for 65536, for operands below 65536.
// Only the low 16 bits of the result are meaningful: the block transform cuts the higher bits
// off before the next multiplication.
//
// For a product p != 0, p = hi * 65536 + lo = lo - hi (mod 65537). When lo < hi the difference
// has wrapped, and adding 65537 to it is adding 1 modulo 65536, the subtraction's borrow. A zero
// product means that an operand stands for 65536 = -1, so the result is 1 - a - b modulo 65536.
// Compilers make that test a branch that is almost never taken and stays off the dependency
// chain; a branch-free select measured slower.
inline std::uint32_t idea_mul_low16(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t p = a * b;
  const std::uint32_t lo = p & 0xFFFFu;
  const std::uint32_t hi = p >> 16;
  const std::uint32_t d = lo - hi;
  // d > lo exactly when the subtraction borrowed, so compilers emit sub + adc.
  const std::uint32_t reduced = d + static_cast<std::uint32_t>(d > lo);
  return p != 0 ? reduced : 1u - a - b;
}

// a (.) b together with addend + (a (.) b), both meaningful in their low 16 bits. The sum takes
// the borrow of lo - hi as the carry of its own addition, so it is ready one step sooner than
// adding to the product would make it.
struct IdeaProductSum {
  std::uint32_t product;
  std::uint32_t sum;
};

inline IdeaProductSum idea_mul_add_low16(std::uint32_t a, std::uint32_t b, std::uint32_t addend) {
  const std::uint32_t p = a * b;
  const std::uint32_t lo = p & 0xFFFFu;
  const std::uint32_t hi = p >> 16;
  const std::uint32_t d = lo - hi;
  std::uint32_t sum = addend + d + static_cast<std::uint32_t>(d > lo);
  if (p == 0) sum = addend + (1u - a - b);
  // The product is taken back out of the sum, off the path to the next multiplication; the
  // barrier keeps the compiler from rebuilding the sum on top of the product.
  return {cipherkit::opaque(sum) - addend, sum};
}

inline std::uint32_t idea_mul(std::uint32_t a, std::uint32_t b) {
  return idea_mul_low16(a, b) & 0xFFFFu;
}

inline std::uint32_t idea_add_inverse(std::uint32_t x) { return (0u - x) & 0xFFFFu; }

// 0 stands for 65536 = -1, its own inverse, so it maps to 0.
std::uint32_t idea_mul_inverse(std::uint32_t x);

#endif  // CIPHERKIT_SRC_IDEA_IDEA_H
