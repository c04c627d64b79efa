// Bitsliced DES: the key masks from a DES_ks record, and the portable kernel.
// SPDX-License-Identifier: MIT
#include "des/des_bitslice.h"

namespace cipherkit {
namespace des_bs {

// A record entry is (A, B) (des.cpp): A = rotl(Y, 2) where Y holds the subkey groups of S1, S3,
// S5, S7 at bits 0-5, 8-13, 16-21 and 24-29, and B = rotl(X, 6) with those of S2, S4, S6, S8.
void round_bits(const DES_ks* schedule, bool encrypt, std::uint64_t* bits) {
  const unsigned char* record = bytes_of(schedule);
  for (unsigned r = 0; r < 16; ++r) {
    const unsigned char* entry = record + 8 * (encrypt ? r : 15 - r);
    const std::uint64_t odd = rotr32(load_u32_host(entry), 2);
    const std::uint64_t even = rotr32(load_u32_host(entry + 4), 6);
    bits[r] = (odd & 0x3F) | (even & 0x3F) << 6 | (odd >> 8 & 0x3F) << 12 |
              (even >> 8 & 0x3F) << 18 | (odd >> 16 & 0x3F) << 24 | (even >> 16 & 0x3F) << 30 |
              (odd >> 24 & 0x3F) << 36 | (even >> 24 & 0x3F) << 42;
  }
}

void expand_portable(const std::uint64_t* bits, std::size_t rounds, std::uint64_t* masks) {
  for (std::size_t r = 0; r < rounds; ++r, masks += kRoundMasks) {
    // Shifting by one each time avoids variable shift counts, which cost several operations on
    // x86.
    std::uint64_t b = bits[r];
    for (unsigned i = 0; i < kRoundMasks; ++i, b >>= 1) masks[i] = 0 - (b & 1);
  }
}

void key_masks(const DES_ks* schedule, bool encrypt, std::uint64_t* masks) {
  std::uint64_t bits[16];
  round_bits(schedule, encrypt, bits);
  expand_portable(bits, 16, masks);
}

void crypt_portable(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                    unsigned char* out, std::size_t blocks) {
  Bitslice<Word64, false>::crypt(masks, passes, in, out, blocks);
}

}  // namespace des_bs
}  // namespace cipherkit
