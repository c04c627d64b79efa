// RC5-32 key expansion and block transforms (R. L. Rivest, "The RC5 Encryption Algorithm",
// 1994; RFC 2040).
// SPDX-License-Identifier: MIT
#include "rc5/rc5.h"

#include "bits.h"

namespace {

using cipherkit::rotl32;
using cipherkit::rotr32;
using std::uint32_t;

// The paper's magic constants for w = 32: P32 = Odd((e - 2) * 2^32), Q32 = Odd((phi - 1) * 2^32).
constexpr uint32_t kP32 = 0xB7E15163u;
constexpr uint32_t kQ32 = 0x9E3779B9u;

// The key-word buffer bounds the key.
constexpr int kKeyWords = 64;
constexpr int kMaxKeyBytes = 4 * kKeyWords;

// The key expansion is one long dependency chain, so its speed is the chain's length. grouped(v)
// keeps a partial sum's grouping as written: (S[i] + A) + B and (L[j] + B) + A put one add
// between the newest value and the rotation, where a regrouped sum or a three-operand address
// computation puts two or three.
inline uint32_t grouped(uint32_t v) { return cipherkit::opaque(v); }

// s_value is the table entry's current value.
inline void mix_step(uint32_t& s_entry, uint32_t s_value, uint32_t& l_entry, uint32_t& a,
                     uint32_t& b) {
  const uint32_t sa = grouped(s_value + a);
  const uint32_t lb = grouped(l_entry + b);
  a = s_entry = rotl32(sa + b, 3);
  b = l_entry = rotl32(lb + a, a + b);
}

// The mixing loop unrolled at compile time, so that no index exists at run time and the key words
// stay in registers; the first pass meets the initial table as constants. Used for the parameters
// that the cipher object always asks for (16-byte key, 12 rounds).
template <int T, int C>
struct UnrolledMix {
  static_assert(C <= T, "three passes over the table");

  template <int K>
  static void steps(uint32_t* s, uint32_t* l, uint32_t& a, uint32_t& b) {
    if constexpr (K < 3 * T) {
      constexpr int i = K % T;
      if constexpr (K < T) {
        mix_step(s[i], kP32 + static_cast<uint32_t>(i) * kQ32, l[K % C], a, b);
      } else {
        // The barrier makes the optimiser read the entries back from the record instead of
        // keeping a whole pass's values in registers, which would spill them and put a store and
        // reload in the chain.
        if constexpr (i == 0) s = cipherkit::opaque(s);
        mix_step(s[i], s[i], l[K % C], a, b);
      }
      steps<K + 1>(s, l, a, b);
    }
  }

  static void run(uint32_t* s, const uint32_t* key_words) {
    uint32_t l[C];
    for (int j = 0; j < C; ++j) l[j] = key_words[j];
    uint32_t a = 0;
    uint32_t b = 0;
    // l is key material, but with constant indices it lives in registers where there are enough
    // of them. A wipe here would take its address and move it to memory, into the chain. Where it
    // spills (32-bit x86), rc5_make_schedule clears the stack instead.
    steps<0>(s, l, a, b);
  }
};

// k counts from 1.
inline void encrypt_round(uint32_t& a, uint32_t& b, const uint32_t* s, int k) {
  a = rotl32(a ^ b, b) + s[2 * k];
  b = rotl32(b ^ a, a) + s[2 * k + 1];
}

inline void decrypt_round(uint32_t& a, uint32_t& b, const uint32_t* s, int k) {
  b = rotr32(b - s[2 * k + 1], a) ^ a;
  a = rotr32(a - s[2 * k], b) ^ b;
}

void make_schedule(rc5_key_st* schedule, int length, const unsigned char* key, int rounds) {
  // Lengths outside 0..256 are clamped, so that no length reads or writes outside the buffers.
  const int key_bytes = length < 0 ? 0 : (length > kMaxKeyBytes ? kMaxKeyBytes : length);
  const int r = (rounds == 8 || rounds == 12) ? rounds : 16;
  const int t = 2 * r + 2;
  // The empty key has one zero word.
  const int c = key_bytes == 0 ? 1 : (key_bytes + 3) / 4;

  uint32_t key_words[kKeyWords];
  int k = 0;
  int w = 0;
  for (; k + 8 <= key_bytes; k += 8, w += 2) {
    key_words[w] = cipherkit::load_u32_le(key + k);
    key_words[w + 1] = cipherkit::load_u32_le(key + k + 4);
  }
  if (w < c) {
    uint32_t low = 0;
    uint32_t high = 0;
    for (int m = 0; k + m < key_bytes; ++m) {
      const uint32_t byte = key[k + m];
      if (m < 4) {
        low |= byte << (8 * m);
      } else {
        high |= byte << (8 * (m - 4));
      }
    }
    key_words[w] = low;
    if (w + 1 < c) key_words[w + 1] = high;
  }

  schedule->round_count = r;
  uint32_t* s = schedule->expanded_key;

  // Three passes over the longer of S and L, while the index into the other one wraps.
  if (t == 26 && c == 4) {
    UnrolledMix<26, 4>::run(s, key_words);
  } else if (c <= t) {
    uint32_t a = 0;
    uint32_t b = 0;
    int j = 0;
    // The first pass computes the initial table on the way.
    uint32_t initial = kP32;
    for (int i = 0; i < t; ++i, initial += kQ32) {
      mix_step(s[i], initial, key_words[j], a, b);
      if (++j == c) j = 0;
    }
    for (int pass = 1; pass < 3; ++pass) {
      for (int i = 0; i < t; ++i) {
        mix_step(s[i], s[i], key_words[j], a, b);
        if (++j == c) j = 0;
      }
    }
  } else {
    s[0] = kP32;
    for (int i = 1; i < t; ++i) s[i] = s[i - 1] + kQ32;
    uint32_t a = 0;
    uint32_t b = 0;
    int i = 0;
    for (int pass = 0; pass < 3; ++pass) {
      for (int j = 0; j < c; ++j) {
        mix_step(s[i], s[i], key_words[j], a, b);
        if (++i == t) i = 0;
      }
    }
  }

  cipherkit::secure_wipe(key_words, sizeof key_words[0] * static_cast<std::size_t>(c));
}

}  // namespace

// The key's working values must not stay on the stack (src/bits.h).
void rc5_make_schedule(rc5_key_st* schedule, int length, const unsigned char* key, int rounds) {
  cipherkit::without_stack_residue([=] { make_schedule(schedule, length, key, rounds); });
}

void rc5_encrypt_block(unsigned char* block, const rc5_key_st* schedule) {
  const uint32_t* s = schedule->expanded_key;
  uint32_t a = cipherkit::load_u32_host(block) + s[0];
  uint32_t b = cipherkit::load_u32_host(block + 4) + s[1];
  encrypt_round(a, b, s, 1);
  encrypt_round(a, b, s, 2);
  encrypt_round(a, b, s, 3);
  encrypt_round(a, b, s, 4);
  encrypt_round(a, b, s, 5);
  encrypt_round(a, b, s, 6);
  encrypt_round(a, b, s, 7);
  encrypt_round(a, b, s, 8);
  // 8 rounds unless the record says exactly 12 or 16.
  switch (schedule->round_count) {
    case 16:
      encrypt_round(a, b, s, 9);
      encrypt_round(a, b, s, 10);
      encrypt_round(a, b, s, 11);
      encrypt_round(a, b, s, 12);
      encrypt_round(a, b, s, 13);
      encrypt_round(a, b, s, 14);
      encrypt_round(a, b, s, 15);
      encrypt_round(a, b, s, 16);
      break;
    case 12:
      encrypt_round(a, b, s, 9);
      encrypt_round(a, b, s, 10);
      encrypt_round(a, b, s, 11);
      encrypt_round(a, b, s, 12);
      break;
    default:
      break;
  }
  cipherkit::store_u32_host(block, a);
  cipherkit::store_u32_host(block + 4, b);
}

void rc5_decrypt_block(unsigned char* block, const rc5_key_st* schedule) {
  const uint32_t* s = schedule->expanded_key;
  uint32_t a = cipherkit::load_u32_host(block);
  uint32_t b = cipherkit::load_u32_host(block + 4);
  switch (schedule->round_count) {
    case 16:
      decrypt_round(a, b, s, 16);
      decrypt_round(a, b, s, 15);
      decrypt_round(a, b, s, 14);
      decrypt_round(a, b, s, 13);
      [[fallthrough]];
    case 12:
      decrypt_round(a, b, s, 12);
      decrypt_round(a, b, s, 11);
      decrypt_round(a, b, s, 10);
      decrypt_round(a, b, s, 9);
      [[fallthrough]];
    default:
      break;
  }
  decrypt_round(a, b, s, 8);
  decrypt_round(a, b, s, 7);
  decrypt_round(a, b, s, 6);
  decrypt_round(a, b, s, 5);
  decrypt_round(a, b, s, 4);
  decrypt_round(a, b, s, 3);
  decrypt_round(a, b, s, 2);
  decrypt_round(a, b, s, 1);
  cipherkit::store_u32_host(block, a - s[0]);
  cipherkit::store_u32_host(block + 4, b - s[1]);
}
