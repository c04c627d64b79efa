// Bitsliced DES: the key masks from a DES_ks record, and the portable kernel (64 blocks in
// 64-bit words), built on every host.
// SPDX-License-Identifier: MIT
#include "des/des_bitslice.h"

namespace cipherkit {
namespace des_bs {

// The record's entry for round n is (A, B) (des.cpp): A = rotl(Y, 2) where Y holds the subkey
// groups of S1, S3, S5, S7 at bits 0-5, 8-13, 16-21 and 24-29, B = rotl(X, 6) with those of S2,
// S4, S6, S8 likewise, each group's first bit (the one XOR'd into b1) lowest.
void key_masks(const DES_ks* schedule, bool encrypt, std::uint64_t* masks) {
  const unsigned char* record = bytes_of(schedule);
  for (unsigned r = 0; r < 16; ++r, masks += kRoundMasks) {
    const unsigned char* entry = record + 8 * (encrypt ? r : 15 - r);
    const std::uint32_t odd = rotr32(load_u32_host(entry), 2);       // S1, S3, S5, S7
    const std::uint32_t even = rotr32(load_u32_host(entry + 4), 6);  // S2, S4, S6, S8
    for (unsigned s = 0; s < 8; ++s) {
      const std::uint32_t groups = s % 2 == 0 ? odd : even;
      for (unsigned i = 0; i < 6; ++i) {
        masks[6 * s + i] = 0 - std::uint64_t{groups >> (8 * (s / 2) + i) & 1};
      }
    }
  }
}

void crypt_portable(const std::uint64_t* masks, unsigned passes, const unsigned char* in,
                    unsigned char* out, std::size_t blocks) {
  Bitslice<Word64, false>::crypt(masks, passes, in, out, blocks);
}

}  // namespace des_bs
}  // namespace cipherkit
