// Prints the bodies of des_sp_table and des_key_bit_table (src/des/des_tables.cpp) from the
// S-boxes S1..S8, the permutation P and the permuted choice PC-2 of FIPS 46-3.
// Standalone, not part of the build:
//   c++ -std=c++17 -O2 -o /tmp/gen_des_tables tools/gen_des_tables.cpp && /tmp/gen_des_tables
#include <cstdint>
#include <cstdio>

namespace {

// FIPS 46-3: S1..S8, each four rows of sixteen columns.
const int kSBox[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}},
};

// FIPS 46-3: P. Output bit i (1-based) is input bit kP[i - 1].
const int kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// FIPS 46-3: PC-2. Subkey bit i (1-based) is bit kPC2[i - 1] of C (1..28) followed by D (29..56).
const int kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                      26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                      51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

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

}  // namespace

int main() {
  print_table("des_sp_table:", sp_entry);
  print_table("des_key_bit_table:", key_bit_entry);
  return 0;
}
