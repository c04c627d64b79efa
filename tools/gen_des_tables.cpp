// Prints the bodies of des_sp_table and des_key_bit_table (src/des/des_tables.cpp) from the
// S-boxes S1..S8, the permutation P and the permuted choice PC-2 of FIPS 46-3, and the plane
// numbers of the bitsliced routines (src/des/des_bitslice.h) from IP, E and P.
// Standalone, not part of the build; from the repository root:
//   c++ -std=c++17 -O2 -I. -o /tmp/gen_des_tables tools/gen_des_tables.cpp && /tmp/gen_des_tables
#include <cstdint>
#include <cstdio>

#include "client/fips46_tables.h"

namespace {

// FIPS 46-3: S1..S8 (four rows of sixteen columns each), P and PC-2.
constexpr auto& kSBox = cipherkit_client::kDesS;
constexpr auto& kP = cipherkit_client::kDesP;
constexpr auto& kPC2 = cipherkit_client::kDesPC2;

// The six register bits (bit 0 = register bit 1) that index each sub-table of
// des_key_bit_table, index bit 0 first. Sub-tables 0-3 read C, 4-7 read D.
const int kKeyIndexBits[8][6] = {
    {0, 1, 2, 3, 4, 5}, {6, 7, 9, 10, 11, 12},  {13, 14, 15, 16, 18, 19}, {20, 22, 23, 25, 26, 27},
    {0, 1, 2, 3, 4, 5}, {7, 8, 10, 11, 12, 13}, {15, 16, 17, 18, 19, 20}, {21, 22, 23, 24, 26, 27},
};

std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Entry x of sub-table j of des_sp_table.
std::uint32_t sp_entry(int j, int x) {
  const int b1 = x & 1, b2 = x >> 1 & 1, b3 = x >> 2 & 1, b4 = x >> 3 & 1, b5 = x >> 4 & 1,
            b6 = x >> 5 & 1;
  const int value = kSBox[j][2 * b1 + b6][8 * b2 + 4 * b3 + 2 * b4 + b5];
  // The value fills bits 4j + 1 .. 4j + 4 of the S-box output string, most significant bit
  // first; P then picks output bit i from string bit kP[i - 1]. Half-block bit i sits at word
  // bit i - 1.
  std::uint32_t half = 0;
  for (int i = 1; i <= 32; ++i) {
    const int from = kP[i - 1];
    if (from > 4 * j && from <= 4 * j + 4 && (value >> (4 * j + 4 - from) & 1))
      half |= std::uint32_t{1} << (i - 1);
  }
  return rotl(half, 3);
}

// Where subkey bit i (1..48) goes in the word s (bits 1..24) or t (bits 25..48): runs of six
// bits in the order 1-6, 13-18, 7-12, 19-24 at bits 0, 8, 16 and 24.
int subkey_bit_position(int i) {
  const int group = (i - 1) % 24 / 6;  // 0..3 within the word
  const int offset = (i - 1) % 6;      // position within the group
  static const int kBase[4] = {0, 16, 8, 24};
  return kBase[group] + offset;
}

std::uint32_t key_bit_entry(int table, int y) {
  std::uint32_t entry = 0;
  for (int k = 0; k < 6; ++k) {
    if (!(y >> k & 1)) continue;
    const int cd_bit = kKeyIndexBits[table][k] + 1 + (table < 4 ? 0 : 28);
    for (int i = 1; i <= 48; ++i)
      if (kPC2[i - 1] == cd_bit) entry |= std::uint32_t{1} << subkey_bit_position(i);
  }
  return entry;
}

void print_table(const char* title, std::uint32_t (*entry)(int, int)) {
  std::printf("%s\n", title);
  for (int j = 0; j < 8; ++j) {
    std::printf("    // sub-table %d\n", j);
    for (int x = 0; x < 64; x += 8) {
      std::printf("   ");
      for (int k = 0; k < 8; ++k) std::printf(" 0x%08X,", static_cast<unsigned>(entry(j, x + k)));
      std::printf("\n");
    }
  }
}

// The bitsliced routines hold bit j of a block's 64-bit word (bytes b0..b7 least significant
// first) in one plane: the standard's bit 8 * (j / 8) + 8 - j % 8. Planes 0..31 hold L and
// 32..63 hold R after IP, half-block bit i at plane i - 1 (R: 32 + i - 1).
int standard_bit_of_word_bit(int j) { return 8 * (j / 8) + 8 - j % 8; }

void print_bytes(const char* title, const int* values, int count) {
  std::printf("%s\n   ", title);
  for (int i = 0; i < count; ++i)
    std::printf(" %d,%s", values[i], i % 16 == 15 && i + 1 < count ? "\n   " : "");
  std::printf("\n");
}

void print_bitslice_tables() {
  int in_plane[64], out_plane[64], expansion[48], sbox_out[32];
  for (int j = 0; j < 64; ++j) {
    // The plane after IP of input word bit j: IP output bit p takes input bit kIP[p - 1].
    for (int p = 1; p <= 64; ++p)
      if (cipherkit_client::kDesIP[p - 1] == standard_bit_of_word_bit(j)) in_plane[j] = p - 1;
    // Output word bit j is FP's output bit f, preoutput bit q with IP[q - 1] == f (FP = IP^-1);
    // the preoutput is R16 L16.
    for (int q = 1; q <= 64; ++q)
      if (cipherkit_client::kDesIP[q - 1] == standard_bit_of_word_bit(j))
        out_plane[j] = q <= 32 ? 32 + q - 1 : q - 33;
  }
  for (int i = 0; i < 48; ++i) expansion[i] = cipherkit_client::kDesE[i] - 1;
  // S-box output bit b (1..32 of the S-box string) reaches half-block bit i with P[i - 1] == b.
  for (int b = 1; b <= 32; ++b)
    for (int i = 1; i <= 32; ++i)
      if (kP[i - 1] == b) sbox_out[b - 1] = i - 1;
  print_bytes("kInPlane:", in_plane, 64);
  print_bytes("kOutPlane:", out_plane, 64);
  print_bytes("kExpansion:", expansion, 48);
  print_bytes("kSboxOut:", sbox_out, 32);
}

}  // namespace

int main() {
  print_table("des_sp_table:", sp_entry);
  print_table("des_key_bit_table:", key_bit_entry);
  print_bitslice_tables();
  return 0;
}
