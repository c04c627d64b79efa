// The DES and triple DES n-block calls against the one-block routines, on every processor path
// this machine can run, and each bitsliced kernel on its own where its instruction set runs.
// Input: 24 key bytes (three DES keys), a byte choosing DES or triple DES (bit 0), the direction
// (bit 1) and the input and output offsets (bits 2-4, 5-7), two bytes for the block count (up to
// 1600, past three AVX-512 batches), then the blocks' bytes (repeated when too few).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cpu/cpu.h"
#include "des/des.h"
#include "des/des_bitslice.h"
#include "fuzz_common.h"

using namespace cipherkit_fuzz;

namespace {

// The input, read: the three schedules, the operation, the offsets and the message.
struct DesRun {
  DES_ks ks[3];
  bool triple, encrypt;
  std::size_t in_offset, out_offset, n;
  // One block more than needed, so that no buffer is empty (memcpy and memcmp take no null
  // pointer, even for no bytes).
  std::vector<unsigned char> message;

  DesRun(const std::uint8_t* data, std::size_t size)
      : triple((data[24] & 1) != 0),
        encrypt((data[24] & 2) != 0),
        in_offset(data[24] >> 2 & 7),
        out_offset(data[24] >> 5 & 7),
        n((std::size_t{data[25]} | std::size_t{data[26]} << 8) % 1601),
        message(8 * n + 8) {
    for (int i = 0; i < 3; ++i) des_make_schedule(data + 8 * i, &ks[i]);
    const std::uint8_t* bytes = data + 27;
    const std::size_t have = size - 27;
    for (std::size_t i = 0; i < message.size(); ++i) {
      message[i] = have == 0 ? static_cast<unsigned char>(i) : bytes[i % have];
    }
  }

  // The one-block routines on the block pairs.
  std::vector<unsigned char> one_block_at_a_time() const {
    std::vector<unsigned char> expected(message.size());
    for (std::size_t i = 0; i < n; ++i) {
      cipherkit::BlockPair p =
          cipherkit::to_block_pair(&message[8 * i], cipherkit::WordOrder::little_endian);
      unsigned char* pair = p.bytes();
      if (!triple) {
        des_crypt_block(pair, &ks[0], des_sp_table, encrypt ? 1 : 0);
      } else if (encrypt) {
        des_ede3_encrypt_block(pair, &ks[0], &ks[1], &ks[2], des_sp_table);
      } else {
        des_ede3_decrypt_block(pair, &ks[0], &ks[1], &ks[2], des_sp_table);
      }
      cipherkit::from_block_pair(p, cipherkit::WordOrder::little_endian, &expected[8 * i]);
    }
    return expected;
  }

  // run(in, out) over the message at the input's offsets, between guard bytes, and in place:
  // it must give `expected` and write nothing else.
  template <typename Run>
  void check_run(const std::vector<unsigned char>& expected, Run&& run, const char* what) const {
    std::vector<unsigned char> in(8 * n + 16, 0xA5), out(8 * n + 16, 0x5A);
    std::memcpy(in.data() + in_offset, message.data(), 8 * n);
    run(in.data() + in_offset, out.data() + out_offset);
    check(std::memcmp(out.data() + out_offset, expected.data(), 8 * n) == 0, what);
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (i < out_offset || i >= out_offset + 8 * n)
        check(out[i] == 0x5A, "write outside the output");
    }
    run(in.data() + in_offset, in.data() + in_offset);
    check(std::memcmp(in.data() + in_offset, expected.data(), 8 * n) == 0, "in place");
  }
};

// The n-block calls on every processor path this machine runs.
void check_paths(const DesRun& r, const std::vector<unsigned char>& expected) {
  const cipherkit::CpuPath default_path = cipherkit::cpu_path();
  for (cipherkit::CpuPath path : cipherkit::kCpuPaths) {
    if (!cipherkit::cpu_use(path)) continue;
    r.check_run(
        expected,
        [&](const unsigned char* in, unsigned char* out) {
          if (r.triple) {
            des_ede3_crypt_blocks(&r.ks[0], &r.ks[1], &r.ks[2], in, out, r.n, r.encrypt);
          } else {
            des_crypt_blocks(&r.ks[0], in, out, r.n, r.encrypt);
          }
        },
        "n-block call differs from the one-block routine");
  }
  cipherkit::cpu_use(default_path);
}

// Each kernel on its own, with the masks des_blocks.cpp would make.
void check_kernels(const DesRun& r, const std::vector<unsigned char>& expected) {
  using namespace cipherkit::des_bs;
  std::uint64_t bits[48];
  if (r.triple) {
    round_bits(r.encrypt ? &r.ks[0] : &r.ks[2], r.encrypt, bits);
    round_bits(&r.ks[1], !r.encrypt, bits + 16);
    round_bits(r.encrypt ? &r.ks[2] : &r.ks[0], r.encrypt, bits + 32);
  } else {
    round_bits(&r.ks[0], r.encrypt, bits);
  }
  const unsigned passes = r.triple ? 3 : 1;
  for (std::size_t k = 0; k < kKernelCount; ++k) {
    if (r.n == 0 || !cipherkit::cpu_can_run(kKernels[k].needs)) continue;
    std::vector<std::uint64_t> masks(passes * kPassMasks);
    kKernels[k].expand(bits, 16 * passes, masks.data());
    r.check_run(
        expected,
        [&](const unsigned char* in, unsigned char* out) {
          kKernels[k].run(masks.data(), passes, in, out, r.n);
        },
        "a kernel differs from the one-block routine");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 27) return 0;
  const DesRun run(data, size);
  const std::vector<unsigned char> expected = run.one_block_at_a_time();
  check_paths(run, expected);
  check_kernels(run, expected);
  return 0;
}
