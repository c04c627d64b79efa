// DES and triple DES over runs of blocks: bitsliced kernels where they pay, table routines for
// the rest.
// SPDX-License-Identifier: MIT
#include "blocks.h"
#include "cpu/cpu.h"
#include "des/des.h"
#include "des/des_bitslice.h"

using cipherkit::CpuPath;
using cipherkit::PairOrder;
using cipherkit::des_bs::kPassMasks;

namespace {

// least[] is the fewest blocks (DES, triple DES) for which a padded batch costs less than the
// path's narrower kernel plus the one-block routine would.
struct Bitsliced {
  std::size_t width;
  std::size_t least[2];
  cipherkit::des_bs::Kernel run;
};

// fewest[] is the fewest blocks in a call for which the masks and a batch of the narrowest
// kernel cost less than the one-block routine. Kernels are listed widest first, and only where
// they pay: an AVX2 batch costs less than an SSE2 or portable one, so neither serves the AVX2 and
// AVX-512 tails.
//
// The thresholds were measured on a Skylake-server Xeon at 2.0 GHz with gcc 12. In one-block
// times, a padded batch costs about 27 (DES) and 27 (triple DES) portable, 27 and 25 SSE2, 18 and
// 19 AVX2, 21 and 22 AVX-512; the masks cost 9 and 10, 8 and 10, 2 and 2. A padded AVX-512 batch
// costs 4 to 6 blocks more than an AVX2 one, so it pays only for a tail of 262 blocks or more.
struct Routine {
  CpuPath path;
  cipherkit::des_bs::Expand expand;
  std::size_t fewest[2];
  Bitsliced kernels[2];
  unsigned count;
};

using namespace cipherkit::des_bs;

constexpr Routine kRoutines[] = {
#ifdef CIPHERKIT_X86_SIMD
    {CpuPath::kAvx512,
     expand_avx512,
     {20, 22},
     {{512, {262, 262}, crypt_avx512}, {256, {18, 20}, crypt_avx2}},
     2},
    {CpuPath::kAvx2, expand_avx2, {20, 22}, {{256, {18, 20}, crypt_avx2}}, 1},
    {CpuPath::kSse2, expand_portable, {35, 35}, {{128, {27, 25}, crypt_sse2}}, 1},
#endif
    {CpuPath::kPortable, expand_portable, {36, 37}, {{64, {27, 27}, crypt_portable}}, 1},
};

// Every path that can run has a routine.
const Routine& current() {
  const CpuPath path = cipherkit::cpu_path();
  for (const Routine& r : kRoutines) {
    if (r.path == path) return r;
  }
  return kRoutines[sizeof kRoutines / sizeof kRoutines[0] - 1];
}

// Runs `passes` chained DES computations on each block. prepare(bits) gives one subkey word per
// round, from which the masks are made once per call; one(pair) handles the blocks the kernels
// leave.
template <class Prepare, class One>
void crypt(unsigned passes, const Prepare& prepare, const unsigned char* in, unsigned char* out,
           std::size_t n, const One& one) {
  const Routine& r = current();
  const unsigned form = passes == 1 ? 0 : 1;
  std::size_t done = 0;
  if (n >= r.fewest[form]) {
    std::uint64_t bits[3 * 16];
    std::uint64_t masks[3 * kPassMasks];
    prepare(bits);
    r.expand(bits, 16 * passes, masks);
    cipherkit::secure_wipe(bits, sizeof bits);
    for (unsigned k = 0; k < r.count; ++k) {
      const Bitsliced& b = r.kernels[k];
      const std::size_t left = n - done;
      const std::size_t take = left % b.width >= b.least[form] ? left : left - left % b.width;
      if (take != 0) {
        b.run(masks, passes, in + 8 * done, out + 8 * done, take);
        done += take;
      }
    }
    cipherkit::secure_wipe(masks, passes * kPassMasks * sizeof masks[0]);
  }
  cipherkit::each_block<PairOrder::kLittleEndian>(in + 8 * done, out + 8 * done, n - done, one);
}

}  // namespace

void des_crypt_blocks(const DES_ks* schedule, const unsigned char* in, unsigned char* out,
                      std::size_t n, bool encrypt) {
  crypt(
      1, [&](std::uint64_t* bits) { round_bits(schedule, encrypt, bits); }, in, out, n,
      [&](unsigned char* pair) { des_crypt_block(pair, schedule, des_sp_table, encrypt ? 1 : 0); });
}

void des_ede3_crypt_blocks(const DES_ks* ks1, const DES_ks* ks2, const DES_ks* ks3,
                           const unsigned char* in, unsigned char* out, std::size_t n,
                           bool encrypt) {
  crypt(
      3,
      [&](std::uint64_t* bits) {
        round_bits(encrypt ? ks1 : ks3, encrypt, bits);
        round_bits(ks2, !encrypt, bits + 16);
        round_bits(encrypt ? ks3 : ks1, encrypt, bits + 32);
      },
      in, out, n,
      [&](unsigned char* pair) {
        if (encrypt) {
          des_ede3_encrypt_block(pair, ks1, ks2, ks3, des_sp_table);
        } else {
          des_ede3_decrypt_block(pair, ks1, ks2, ks3, des_sp_table);
        }
      });
}

namespace cipherkit {
namespace des_bs {
const KernelOf kKernels[] = {
    {CpuPath::kPortable, 64, crypt_portable, expand_portable},
#ifdef CIPHERKIT_X86_SIMD
    {CpuPath::kSse2, 128, crypt_sse2, expand_portable},
    {CpuPath::kAvx2, 256, crypt_avx2, expand_avx2},
    {CpuPath::kAvx512, 512, crypt_avx512, expand_avx512},
#endif
};
const std::size_t kKernelCount = sizeof kKernels / sizeof kKernels[0];
}  // namespace des_bs
}  // namespace cipherkit

std::size_t des_parallel_blocks() { return current().kernels[0].width; }
