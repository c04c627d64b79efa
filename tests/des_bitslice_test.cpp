// The bitsliced DES routines: every S-box circuit against FIPS 46-3's S-boxes on all 64 inputs,
// the plane numbers against IP, E and P, and every multi-block kernel and the n-block calls on
// every processor path this machine runs against the one-block routines, on random keys, for
// every run length from 0 to three times the kernel's width and every offset.
#include "des/des_bitslice.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/fips46_tables.h"
#include "cpu/cpu.h"
#include "des/des.h"
#include "des/des_circuits.h"
#include "support/cpu_path_test.h"
#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_test::Rng;

// Planes as truth tables: bit x of a plane is its value for the S-box input x = b1 b2 .. b6
// (b1 most significant), so one evaluation covers all 64 inputs. lut<imm> is written out from
// its definition, minterm by minterm.
struct TruthTable {
  using V = std::uint64_t;
  static V band(V x, V y) { return x & y; }
  static V bor(V x, V y) { return x | y; }
  static V bxor(V x, V y) { return x ^ y; }
  static V bnot(V x) { return ~x; }
  static V and_not(V x, V y) { return x & ~y; }
  template <int imm>
  static V lut(V x, V y, V z) {
    V out = 0;
    for (int m = 0; m < 8; ++m) {
      if ((imm >> m & 1) == 0) continue;
      out |= ((m & 4) ? x : ~x) & ((m & 2) ? y : ~y) & ((m & 1) ? z : ~z);
    }
    return out;
  }
};

using Circuit = void (*)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t,
                         std::uint64_t, std::uint64_t&, std::uint64_t&, std::uint64_t&,
                         std::uint64_t&);

void check_circuit(int j, Circuit circuit, const char* set) {
  SCOPED_TRACE(std::string(set) + " S" + std::to_string(j + 1));
  std::uint64_t a[6] = {0, 0, 0, 0, 0, 0};
  for (unsigned x = 0; x < 64; ++x)
    for (unsigned i = 0; i < 6; ++i) a[i] |= std::uint64_t{x >> (5 - i) & 1} << x;
  // The outputs are XOR'd in: start from a pattern and take it off again.
  const std::uint64_t start[4] = {0x0123456789ABCDEFu, ~0ull, 0, 0xF0F0F0F00F0F0F0Fu};
  std::uint64_t out[4] = {start[0], start[1], start[2], start[3]};
  circuit(a[0], a[1], a[2], a[3], a[4], a[5], out[0], out[1], out[2], out[3]);
  for (unsigned x = 0; x < 64; ++x) {
    const unsigned b1 = x >> 5 & 1, b6 = x & 1, column = x >> 1 & 15;
    const int value = cipherkit_client::kDesS[j][2 * b1 + b6][column];
    for (unsigned o = 0; o < 4; ++o) {
      ASSERT_EQ(static_cast<unsigned>(value >> (3 - o) & 1), (out[o] ^ start[o]) >> x & 1)
          << "input " << x << ", output bit " << o + 1;
    }
  }
}

TEST(DesCircuits, EveryCircuitGivesItsSBoxOnAll64Inputs) {
  using namespace cipherkit::des_circuits;
  const Circuit gates[8] = {gates_s1<TruthTable>, gates_s2<TruthTable>, gates_s3<TruthTable>,
                            gates_s4<TruthTable>, gates_s5<TruthTable>, gates_s6<TruthTable>,
                            gates_s7<TruthTable>, gates_s8<TruthTable>};
  const Circuit luts[8] = {lut_s1<TruthTable>, lut_s2<TruthTable>, lut_s3<TruthTable>,
                           lut_s4<TruthTable>, lut_s5<TruthTable>, lut_s6<TruthTable>,
                           lut_s7<TruthTable>, lut_s8<TruthTable>};
  for (int j = 0; j < 8; ++j) {
    check_circuit(j, gates[j], "gates");
    check_circuit(j, luts[j], "lut");
  }
}

// The standard's bit (1-based) held at bit j of a block's 64-bit word, bytes least significant
// first: byte j / 8, whose most significant bit is the standard's bit 8 * (j / 8) + 1.
int standard_bit(int j) { return 8 * (j / 8) + 8 - j % 8; }

TEST(DesBitsliceTables, PlaneNumbersFollowIpEAndP) {
  using namespace cipherkit::des_bs;
  const auto& ip = cipherkit_client::kDesIP;
  for (int j = 0; j < 64; ++j) {
    // After IP, L is output bits 1..32 and R 33..64; plane p holds IP's output bit p + 1.
    EXPECT_EQ(ip[kInPlane[j]], standard_bit(j)) << "input word bit " << j;
    // FP's output bit f is preoutput bit q with IP[q - 1] = f; the preoutput is R16 L16, and
    // the planes hold L16 at 0..31, R16 at 32..63.
    const int plane = kOutPlane[j];
    const int q = plane >= 32 ? plane - 32 + 1 : plane + 32 + 1;
    EXPECT_EQ(ip[q - 1], standard_bit(j)) << "output word bit " << j;
  }
  for (int i = 0; i < 48; ++i) EXPECT_EQ(kExpansion[i] + 1, cipherkit_client::kDesE[i]) << i;
  for (int b = 0; b < 32; ++b) EXPECT_EQ(cipherkit_client::kDesP[kSboxOut[b]], b + 1) << b;
}

// One of the four DES directions, keyed, with its one-block reference on the standard's bytes.
struct Direction {
  std::string name;
  unsigned passes;
  bool encrypt;
};

const Direction kDirections[] = {
    {"des encrypt", 1, true},
    {"des decrypt", 1, false},
    {"3des encrypt", 3, true},
    {"3des decrypt", 3, false},
};

struct Keys {
  DES_ks ks[3];
  explicit Keys(Rng& rng) {
    for (DES_ks& k : ks) des_make_schedule(rng.bytes(8).data(), &k);
  }
  // The one-block routine on one block of the standard's bytes.
  void one(const Direction& d, const unsigned char* in, unsigned char* out) const {
    cipherkit_test::Block pair = cipherkit_test::block_le(Bytes(in, in + 8));
    if (d.passes == 1) {
      des_crypt_block(pair.bytes(), &ks[0], des_sp_table, d.encrypt ? 1 : 0);
    } else if (d.encrypt) {
      des_ede3_encrypt_block(pair.bytes(), &ks[0], &ks[1], &ks[2], des_sp_table);
    } else {
      des_ede3_decrypt_block(pair.bytes(), &ks[0], &ks[1], &ks[2], des_sp_table);
    }
    const Bytes b = cipherkit_test::bytes_le(pair);
    std::memcpy(out, b.data(), b.size());
  }
  // The masks a kernel takes for the direction, as des_blocks.cpp makes them.
  std::vector<std::uint64_t> masks(const Direction& d) const {
    using cipherkit::des_bs::key_masks;
    using cipherkit::des_bs::kPassMasks;
    std::vector<std::uint64_t> m(3 * kPassMasks);
    if (d.passes == 1) {
      key_masks(&ks[0], d.encrypt, m.data());
    } else {
      key_masks(d.encrypt ? &ks[0] : &ks[2], d.encrypt, m.data());
      key_masks(&ks[1], !d.encrypt, m.data() + kPassMasks);
      key_masks(d.encrypt ? &ks[2] : &ks[0], d.encrypt, m.data() + 2 * kPassMasks);
    }
    return m;
  }
};

using Run = std::function<void(const unsigned char*, unsigned char*, std::size_t)>;

// run(in, out, n) against the one-block routine for n = 0 .. most, at offsets that go through
// every pair of input and output misalignments as n grows, apart and in place; nothing outside
// the output may be written.
void check_runs(const Keys& keys, const Direction& d, std::size_t most, Rng& rng, const Run& run) {
  SCOPED_TRACE(d.name);
  const Bytes message = rng.bytes(most * 8);
  Bytes expected(message.size());
  for (std::size_t i = 0; i < most; ++i) keys.one(d, &message[8 * i], &expected[8 * i]);
  for (std::size_t n = 0; n <= most; ++n) {
    const std::size_t in_offset = n % 8, out_offset = (n / 8 + n * 3 + 1) % 8;
    Bytes in(8 * n + 16, 0xA5), out(8 * n + 16, 0x5A);
    std::memcpy(in.data() + in_offset, message.data(), 8 * n);
    run(in.data() + in_offset, out.data() + out_offset, n);
    ASSERT_EQ(0, std::memcmp(out.data() + out_offset, expected.data(), 8 * n)) << n << " blocks";
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (i < out_offset || i >= out_offset + 8 * n) {
        ASSERT_EQ(out[i], 0x5A) << n << " blocks";
      }
    }
    run(in.data() + in_offset, in.data() + in_offset, n);
    ASSERT_EQ(0, std::memcmp(in.data() + in_offset, expected.data(), 8 * n))
        << n << " blocks in place";
  }
}

// Each kernel on its own, wherever the machine runs its instruction set, whatever the path in
// use (the AVX-512 path also uses the narrower kernels for short tails).
TEST(DesBitsliceKernels, EveryKernelMatchesTheOneBlockRoutine) {
  using namespace cipherkit::des_bs;
  Rng rng(0xb175e1ced35u);
  std::size_t ran = 0;
  for (std::size_t i = 0; i < kKernelCount; ++i) {
    const KernelOf& k = kKernels[i];
    SCOPED_TRACE(cipherkit::cpu_path_name(k.needs));
    if (!cipherkit::cpu_can_run(k.needs)) continue;
    const Keys keys(rng);
    // The path's own expansion of the subkeys gives the portable one's masks.
    std::uint64_t bits[16];
    cipherkit::des_bs::round_bits(&keys.ks[1], true, bits);
    std::vector<std::uint64_t> own(kPassMasks), portable(kPassMasks);
    k.expand(bits, 16, own.data());
    expand_portable(bits, 16, portable.data());
    EXPECT_EQ(own, portable);
    for (const Direction& d : kDirections) {
      const std::vector<std::uint64_t> masks = keys.masks(d);
      check_runs(keys, d, 3 * k.width, rng,
                 [&](const unsigned char* in, unsigned char* out, std::size_t n) {
                   if (n != 0) k.run(masks.data(), d.passes, in, out, n);
                 });
    }
    ++ran;
  }
  EXPECT_GE(ran, 1u);  // the portable kernel at least
}

class DesBlocksPathTest : public cipherkit_test::CpuPathTest {};

// The n-block calls on the path forced, up to three times the path's width: full batches, padded
// ones, the narrower kernels and the one-block routine for what is left.
TEST_P(DesBlocksPathTest, RunsUpToThreeWidthsMatchOneBlockAtATime) {
  Rng rng(0xde5b10c5u + static_cast<unsigned>(GetParam()));
  const Keys keys(rng);
  const std::size_t width = des_parallel_blocks();
  ASSERT_GE(width, 64u);
  for (const Direction& d : kDirections) {
    check_runs(
        keys, d, 3 * width, rng, [&](const unsigned char* in, unsigned char* out, std::size_t n) {
          if (d.passes == 1) {
            des_crypt_blocks(&keys.ks[0], in, out, n, d.encrypt);
          } else {
            des_ede3_crypt_blocks(&keys.ks[0], &keys.ks[1], &keys.ks[2], in, out, n, d.encrypt);
          }
        });
  }
}

// The one-key and two-key forms pass the same record more than once.
TEST_P(DesBlocksPathTest, TripleDesWithRepeatedRecordsMatchesOneBlockAtATime) {
  Rng rng(0x3de5u);
  DES_ks a, b;
  des_make_schedule(rng.bytes(8).data(), &a);
  des_make_schedule(rng.bytes(8).data(), &b);
  const std::size_t n = 2 * des_parallel_blocks() + 7;
  const Bytes message = rng.bytes(8 * n);
  for (bool encrypt : {true, false}) {
    Bytes got(message.size()), one_key(message.size());
    des_ede3_crypt_blocks(&a, &b, &a, message.data(), got.data(), n, encrypt);
    for (std::size_t i = 0; i < n; ++i) {
      cipherkit_test::Block pair =
          cipherkit_test::block_le(Bytes(&message[8 * i], &message[8 * i] + 8));
      if (encrypt) {
        des_ede3_encrypt_block(pair.bytes(), &a, &b, &a, des_sp_table);
      } else {
        des_ede3_decrypt_block(pair.bytes(), &a, &b, &a, des_sp_table);
      }
      const Bytes e = cipherkit_test::bytes_le(pair);
      ASSERT_EQ(0, std::memcmp(&got[8 * i], e.data(), 8)) << "block " << i;
    }
    // With one record three times, triple DES is DES.
    des_ede3_crypt_blocks(&a, &a, &a, message.data(), got.data(), n, encrypt);
    des_crypt_blocks(&a, message.data(), one_key.data(), n, encrypt);
    ASSERT_EQ(got, one_key);
  }
}

TEST_P(DesBlocksPathTest, WidthIsThePathsWidestKernel) {
  using cipherkit::CpuPath;
  const std::size_t expected[] = {64, 128, 256, 512};
  EXPECT_EQ(des_parallel_blocks(), expected[static_cast<int>(GetParam())]);
}

CIPHERKIT_INSTANTIATE_CPU_PATHS(DesBlocksPathTest);

}  // namespace
