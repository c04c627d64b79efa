// The n-block routines of RC5, IDEA and CAST-128 against their one-block routines, on every
// processor path this machine can run. Input: a byte choosing the cipher, the direction and
// the round count; a byte with the input and output offsets (0..7 each) and whether the run is
// transformed in place; a key length byte and that many key bytes; then the blocks (whole
// blocks of what is left).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "blocks.h"
#include "cast/cast.h"
#include "cpu/cpu.h"
#include "fuzz_common.h"
#include "idea/idea.h"
#include "rc5/rc5.h"

using cipherkit_fuzz::check;

namespace {

struct Keyed {
  unsigned cipher;  // 0 RC5, 1 IDEA, 2 CAST-128
  bool encrypt;
  rc5_key_st rc5;
  idea_key_st idea;  // the encryption schedule, or the decryption one derived from it
  cast_key_st cast;
};

void n_blocks(const Keyed& k, const unsigned char* in, unsigned char* out, std::size_t n) {
  if (k.cipher == 0) {
    rc5_crypt_blocks(&k.rc5, in, out, n, k.encrypt);
  } else if (k.cipher == 1) {
    idea_crypt_blocks(&k.idea, in, out, n);
  } else {
    cast_crypt_blocks(&k.cast, in, out, n, k.encrypt);
  }
}

// One block of the standard's bytes through the one-block routine and the pair mapping of
// cipherkit.h (RC5 little-endian halves, IDEA and CAST-128 big-endian).
void one_block(const Keyed& k, const unsigned char* in, unsigned char* out) {
  unsigned char pair[8];
  if (k.cipher == 0) {
    cipherkit::store_u32_host(pair, cipherkit::load_u32_le(in));
    cipherkit::store_u32_host(pair + 4, cipherkit::load_u32_le(in + 4));
    k.encrypt ? rc5_encrypt_block(pair, &k.rc5) : rc5_decrypt_block(pair, &k.rc5);
    cipherkit::store_u32_le(out, cipherkit::load_u32_host(pair));
    cipherkit::store_u32_le(out + 4, cipherkit::load_u32_host(pair + 4));
    return;
  }
  std::uint32_t words[2] = {cipherkit::load_u32_be(in), cipherkit::load_u32_be(in + 4)};
  if (k.cipher == 1) {
    idea_crypt_block(words, &k.idea);
  } else {
    std::memcpy(pair, words, sizeof pair);
    k.encrypt ? cast_encrypt_block(pair, &k.cast) : cast_decrypt_block(pair, &k.cast);
    std::memcpy(words, pair, sizeof pair);
  }
  cipherkit::store_u32_be(out, words[0]);
  cipherkit::store_u32_be(out + 4, words[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  Keyed k;
  k.cipher = data[0] % 3;
  k.encrypt = (data[0] >> 2 & 1) != 0;
  const int rounds[3] = {8, 12, 16};
  const unsigned in_offset = data[1] & 7, out_offset = data[1] >> 3 & 7;
  const bool in_place = (data[1] >> 6 & 1) != 0;
  const std::size_t key_length = data[2];
  if (3 + key_length > size) return 0;
  const unsigned char* key = data + 3;
  if (k.cipher == 0) {
    rc5_make_schedule(&k.rc5, static_cast<int>(key_length), key, rounds[(data[0] >> 3) % 3]);
  } else if (k.cipher == 1) {
    unsigned char sixteen[16] = {};
    std::memcpy(sixteen, key, key_length < 16 ? key_length : 16);
    idea_make_encrypt_schedule(sixteen, &k.idea);
    if (!k.encrypt) idea_make_decrypt_schedule(&k.idea, &k.idea);
  } else {
    cast_make_schedule(&k.cast, static_cast<int>(key_length), key);
  }
  const unsigned char* blocks = key + key_length;
  const std::size_t n = (size - 3 - key_length) / 8;

  std::vector<unsigned char> expected(8 * n);
  for (std::size_t i = 0; i < n; ++i) one_block(k, blocks + 8 * i, expected.data() + 8 * i);

  const cipherkit::CpuPath chosen = cipherkit::cpu_path();
  for (cipherkit::CpuPath path : cipherkit::kCpuPaths) {
    if (!cipherkit::cpu_use(path)) continue;
    // Guard bytes on both sides of the input and the output.
    std::vector<unsigned char> in(8 * n + 16, 0xA5), out(8 * n + 16, 0x5A);
    std::memcpy(in.data() + in_offset, blocks, 8 * n);
    unsigned char* target = in_place ? in.data() + in_offset : out.data() + out_offset;
    n_blocks(k, in.data() + in_offset, target, n);
    check(n == 0 || std::memcmp(target, expected.data(), 8 * n) == 0,
          "n blocks differ from one block at a time");
    std::vector<unsigned char>& around = in_place ? in : out;
    const std::size_t start = in_place ? in_offset : out_offset;
    const unsigned char guard = in_place ? 0xA5 : 0x5A;
    for (std::size_t i = 0; i < around.size(); ++i) {
      if (i < start || i >= start + 8 * n) check(around[i] == guard, "write outside the output");
    }
  }
  cipherkit::cpu_use(chosen);
  return 0;
}
