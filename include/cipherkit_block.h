// cipherkit_block.h: the five ciphers as keyed 64-bit block ciphers, with blocks as bytes in each
// standard's own order. Header-only and built on IEncrypt alone, so it works the same against the
// shared library, the static one and both Windows DLLs; nothing here is exported.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_BLOCK_H
#define CIPHERKIT_BLOCK_H

#include <cipherkit.h>

#include <cstddef>
#include <cstdint>

namespace cipherkit {

constexpr std::size_t kBlockSize = 8;

// How a cipher's block pair holds the standard's block bytes b0..b7 (see cipherkit.h).
enum class WordOrder {
  little_endian,  // DES, triple DES, RC5: word 0 = b0 | b1<<8 | b2<<16 | b3<<24
  big_endian,     // IDEA, CAST-128:       word 0 = b0<<24 | b1<<16 | b2<<8 | b3
};

// One block as the library's block operations take it: two 32-bit words in host byte order.
// The words are built numerically from the bytes, so the mapping holds on any host.
struct BlockPair {
  std::uint32_t word[2];
  unsigned char* bytes() noexcept { return reinterpret_cast<unsigned char*>(word); }
};

inline BlockPair to_block_pair(const unsigned char* standard_bytes, WordOrder order) noexcept {
  BlockPair pair{};
  for (int w = 0; w < 2; ++w) {
    const unsigned char* b = standard_bytes + 4 * w;
    pair.word[w] = order == WordOrder::little_endian
                       ? std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                             std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24
                       : std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                             std::uint32_t{b[2]} << 8 | std::uint32_t{b[3]};
  }
  return pair;
}

inline void from_block_pair(const BlockPair& pair, WordOrder order,
                            unsigned char* standard_bytes) noexcept {
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < 4; ++i) {
      const int shift = order == WordOrder::little_endian ? 8 * i : 24 - 8 * i;
      standard_bytes[4 * w + i] = static_cast<unsigned char>(pair.word[w] >> shift);
    }
  }
}

namespace detail {
// Overwrites a key schedule when its owner goes away; volatile so the stores are not dropped.
inline void wipe(void* p, std::size_t n) noexcept {
  volatile unsigned char* q = static_cast<volatile unsigned char*>(p);
  while (n--) *q++ = 0;
}
}  // namespace detail

// A keyed block cipher. encrypt and decrypt transform `blocks` consecutive 8-byte blocks from in
// to out; in and out may be the same buffer, otherwise they must not overlap. The cipher keeps a
// reference to the IEncrypt it was made with, which must outlive it.
class BlockCipher {
 public:
  explicit BlockCipher(WordOrder order) noexcept : order_(order) {}
  BlockCipher(const BlockCipher&) = delete;
  BlockCipher& operator=(const BlockCipher&) = delete;
  virtual ~BlockCipher() = default;

  WordOrder word_order() const noexcept { return order_; }

  void encrypt(const unsigned char* in, unsigned char* out, std::size_t blocks) const noexcept {
    transform(in, out, blocks, true);
  }
  void decrypt(const unsigned char* in, unsigned char* out, std::size_t blocks) const noexcept {
    transform(in, out, blocks, false);
  }
  // One block as a block pair, in place: for the chained modes, which carry the chaining value
  // as words and map bytes only on the way in and out.
  void encrypt_pair(BlockPair& pair) const noexcept { crypt_pair(pair, true); }
  void decrypt_pair(BlockPair& pair) const noexcept { crypt_pair(pair, false); }

 protected:
  // Encrypts (forward) or decrypts one block pair in place.
  virtual void crypt_pair(BlockPair& pair, bool forward) const noexcept = 0;

 private:
  void transform(const unsigned char* in, unsigned char* out, std::size_t blocks,
                 bool forward) const noexcept {
    for (std::size_t i = 0; i < blocks; ++i, in += kBlockSize, out += kBlockSize) {
      BlockPair pair = to_block_pair(in, order_);
      crypt_pair(pair, forward);
      from_block_pair(pair, order_, out);
    }
  }

  WordOrder order_;
};

// DES (FIPS 46-3): 8 key bytes, parity bits ignored.
class Des final : public BlockCipher {
 public:
  Des(IEncrypt& cipher, const unsigned char* key) noexcept
      : BlockCipher(WordOrder::little_endian), cipher_(cipher) {
    cipher_.DES_set_key(key, &ks_);
  }
  ~Des() override { detail::wipe(&ks_, sizeof ks_); }

 private:
  void crypt_pair(BlockPair& pair, bool forward) const noexcept override {
    cipher_.DES_encrypt1(pair.bytes(), &ks_, forward ? 1 : 0);
  }
  IEncrypt& cipher_;
  mutable DES_ks ks_;  // the block operations only read it; IEncrypt takes it non-const
};

// Triple DES, EDE form (SP 800-67): C = E_K3(D_K2(E_K1(P))), each key 8 bytes. K1 = K3 gives
// the two-key form, K1 = K2 = K3 single DES.
class TripleDes final : public BlockCipher {
 public:
  TripleDes(IEncrypt& cipher, const unsigned char* k1, const unsigned char* k2,
            const unsigned char* k3) noexcept
      : BlockCipher(WordOrder::little_endian), cipher_(cipher) {
    cipher_.DES_set_key(k1, &ks_[0]);
    cipher_.DES_set_key(k2, &ks_[1]);
    cipher_.DES_set_key(k3, &ks_[2]);
  }
  ~TripleDes() override { detail::wipe(ks_, sizeof ks_); }

 private:
  void crypt_pair(BlockPair& pair, bool forward) const noexcept override {
    if (forward) {
      cipher_.DES_encrypt3(pair.bytes(), &ks_[0], &ks_[1], &ks_[2]);
    } else {
      cipher_.DES_decrypt3(pair.bytes(), &ks_[0], &ks_[1], &ks_[2]);
    }
  }
  IEncrypt& cipher_;
  mutable DES_ks ks_[3];
};

// RC5-32 (the RC5 paper). From 16 key bytes: 12 rounds. From a prepared schedule: the rounds it
// records (8, 12 or 16), so schedules made for other key lengths work too.
class Rc5 final : public BlockCipher {
 public:
  Rc5(IEncrypt& cipher, const unsigned char* key) noexcept
      : BlockCipher(WordOrder::little_endian), cipher_(cipher) {
    cipher_.RC5_32_set_key(&ks_, key);
  }
  Rc5(IEncrypt& cipher, const rc5_key_st& schedule) noexcept
      : BlockCipher(WordOrder::little_endian), cipher_(cipher), ks_(schedule) {}
  ~Rc5() override { detail::wipe(&ks_, sizeof ks_); }

 private:
  void crypt_pair(BlockPair& pair, bool forward) const noexcept override {
    if (forward) {
      cipher_.RC5_32_encrypt(pair.bytes(), &ks_);
    } else {
      cipher_.RC5_32_decrypt(pair.bytes(), &ks_);
    }
  }
  IEncrypt& cipher_;
  mutable rc5_key_st ks_;
};

// IDEA (Lai and Massey): 16 key bytes. Keeps the encryption and the derived decryption schedule.
class Idea final : public BlockCipher {
 public:
  Idea(IEncrypt& cipher, const unsigned char* key) noexcept
      : BlockCipher(WordOrder::big_endian), cipher_(cipher) {
    cipher_.idea_set_encrypt_key(key, &encrypt_ks_);
    cipher_.idea_set_decrypt_key(&encrypt_ks_, &decrypt_ks_);
  }
  ~Idea() override {
    detail::wipe(&encrypt_ks_, sizeof encrypt_ks_);
    detail::wipe(&decrypt_ks_, sizeof decrypt_ks_);
  }

 private:
  void crypt_pair(BlockPair& pair, bool forward) const noexcept override {
    cipher_.idea_encrypt(pair.word, forward ? &encrypt_ks_ : &decrypt_ks_);
  }
  IEncrypt& cipher_;
  mutable idea_key_st encrypt_ks_;
  mutable idea_key_st decrypt_ks_{};  // its spare words are never written by the derivation
};

// CAST-128 (RFC 2144). From 8 key bytes: 12 rounds. From a prepared schedule: the rounds it
// records, so schedules made for keys of 5 to 16 bytes work too.
class Cast128 final : public BlockCipher {
 public:
  Cast128(IEncrypt& cipher, const unsigned char* key) noexcept
      : BlockCipher(WordOrder::big_endian), cipher_(cipher) {
    cipher_.CAST_set_key(&ks_, key);
  }
  Cast128(IEncrypt& cipher, const cast_key_st& schedule) noexcept
      : BlockCipher(WordOrder::big_endian), cipher_(cipher), ks_(schedule) {}
  ~Cast128() override { detail::wipe(&ks_, sizeof ks_); }

 private:
  void crypt_pair(BlockPair& pair, bool forward) const noexcept override {
    if (forward) {
      cipher_.CAST_encrypt(pair.bytes(), &ks_);
    } else {
      cipher_.CAST_decrypt(pair.bytes(), &ks_);
    }
  }
  IEncrypt& cipher_;
  mutable cast_key_st ks_;
};

}  // namespace cipherkit

#endif  // CIPHERKIT_BLOCK_H
