// cipherkit_block.h: the five ciphers as keyed block ciphers over runs of blocks, with blocks as
// bytes in each standard's own order. Header-only; nothing here is exported. LibraryCipher goes
// through the C interface, with every key size and the multi-block routines; Des, TripleDes, Rc5,
// Idea and Cast128 go through IEncrypt, so they work with any binary that has that interface.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_BLOCK_H
#define CIPHERKIT_BLOCK_H

#include <cipherkit.h>
#include <cipherkit_c.h>

#include <cstddef>
#include <cstdint>

namespace cipherkit {

constexpr std::size_t kBlockSize = 8;

// How a cipher's block pair holds the standard's block bytes b0..b7 (cipherkit.h).
enum class WordOrder {
  little_endian,  // DES, triple DES, RC5: word 0 = b0 | b1<<8 | b2<<16 | b3<<24
  big_endian,     // IDEA, CAST-128:       word 0 = b0<<24 | b1<<16 | b2<<8 | b3
};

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
// The volatile stores cannot be dropped as dead.
inline void wipe(void* p, std::size_t n) noexcept {
  volatile unsigned char* q = static_cast<volatile unsigned char*>(p);
  while (n--) *q++ = 0;
}
}  // namespace detail

enum class Direction { encrypt, decrypt };

// in may equal out but must not otherwise overlap it. preferred_blocks() is the run the cipher
// works on at once, 1 for one block at a time; callers that hand multiples of it use the fastest
// path.
class BlockCipher {
 public:
  BlockCipher() noexcept = default;
  BlockCipher(const BlockCipher&) = delete;
  BlockCipher& operator=(const BlockCipher&) = delete;
  virtual ~BlockCipher() = default;

  virtual void encrypt(const unsigned char* in, unsigned char* out,
                       std::size_t blocks) const noexcept = 0;
  virtual void decrypt(const unsigned char* in, unsigned char* out,
                       std::size_t blocks) const noexcept = 0;
  virtual std::size_t preferred_blocks() const noexcept { return 1; }
};

// The ciphers over any IEncrypt, one block pair per call. Each keeps a reference to the IEncrypt
// it was made with, which must outlive it.
class PairCipher : public BlockCipher {
 public:
  explicit PairCipher(WordOrder order) noexcept : order_(order) {}

  WordOrder word_order() const noexcept { return order_; }

  void encrypt(const unsigned char* in, unsigned char* out,
               std::size_t blocks) const noexcept final {
    transform(in, out, blocks, Direction::encrypt);
  }
  void decrypt(const unsigned char* in, unsigned char* out,
               std::size_t blocks) const noexcept final {
    transform(in, out, blocks, Direction::decrypt);
  }

 protected:
  virtual void crypt_pair(BlockPair& pair, Direction direction) const noexcept = 0;

 private:
  void transform(const unsigned char* in, unsigned char* out, std::size_t blocks,
                 Direction direction) const noexcept {
    for (std::size_t i = 0; i < blocks; ++i, in += kBlockSize, out += kBlockSize) {
      BlockPair pair = to_block_pair(in, order_);
      crypt_pair(pair, direction);
      from_block_pair(pair, order_, out);
    }
  }

  WordOrder order_;
};

// DES (FIPS 46-3): 8 key bytes, parity bits ignored.
class Des final : public PairCipher {
 public:
  Des(IEncrypt& cipher, const unsigned char* key) noexcept
      : PairCipher(WordOrder::little_endian), cipher_(cipher) {
    cipher_.DES_set_key(key, &ks_);
  }
  ~Des() override { detail::wipe(&ks_, sizeof ks_); }

 private:
  void crypt_pair(BlockPair& pair, Direction direction) const noexcept override {
    cipher_.DES_encrypt1(pair.bytes(), &ks_, direction == Direction::encrypt ? 1 : 0);
  }
  IEncrypt& cipher_;
  mutable DES_ks ks_;  // the block operations only read it; IEncrypt takes it non-const
};

// Triple DES, EDE form (SP 800-67), with 8-byte keys. K1 = K3 gives the two-key form, and
// K1 = K2 = K3 single DES.
class TripleDes final : public PairCipher {
 public:
  TripleDes(IEncrypt& cipher, const unsigned char* k1, const unsigned char* k2,
            const unsigned char* k3) noexcept
      : PairCipher(WordOrder::little_endian), cipher_(cipher) {
    cipher_.DES_set_key(k1, &ks_[0]);
    cipher_.DES_set_key(k2, &ks_[1]);
    cipher_.DES_set_key(k3, &ks_[2]);
  }
  ~TripleDes() override { detail::wipe(ks_, sizeof ks_); }

 private:
  void crypt_pair(BlockPair& pair, Direction direction) const noexcept override {
    if (direction == Direction::encrypt) {
      cipher_.DES_encrypt3(pair.bytes(), &ks_[0], &ks_[1], &ks_[2]);
    } else {
      cipher_.DES_decrypt3(pair.bytes(), &ks_[0], &ks_[1], &ks_[2]);
    }
  }
  IEncrypt& cipher_;
  mutable DES_ks ks_[3];
};

// RC5-32 (the RC5 paper). 16 key bytes give 12 rounds; a prepared schedule runs the rounds it
// records, so schedules made for other key lengths work too.
class Rc5 final : public PairCipher {
 public:
  Rc5(IEncrypt& cipher, const unsigned char* key) noexcept
      : PairCipher(WordOrder::little_endian), cipher_(cipher) {
    cipher_.RC5_32_set_key(&ks_, key);
  }
  Rc5(IEncrypt& cipher, const rc5_key_st& schedule) noexcept
      : PairCipher(WordOrder::little_endian), cipher_(cipher), ks_(schedule) {}
  ~Rc5() override { detail::wipe(&ks_, sizeof ks_); }

 private:
  void crypt_pair(BlockPair& pair, Direction direction) const noexcept override {
    if (direction == Direction::encrypt) {
      cipher_.RC5_32_encrypt(pair.bytes(), &ks_);
    } else {
      cipher_.RC5_32_decrypt(pair.bytes(), &ks_);
    }
  }
  IEncrypt& cipher_;
  mutable rc5_key_st ks_;
};

// IDEA (Lai and Massey), with 16 key bytes.
class Idea final : public PairCipher {
 public:
  Idea(IEncrypt& cipher, const unsigned char* key) noexcept
      : PairCipher(WordOrder::big_endian), cipher_(cipher) {
    cipher_.idea_set_encrypt_key(key, &encrypt_ks_);
    cipher_.idea_set_decrypt_key(&encrypt_ks_, &decrypt_ks_);
  }
  ~Idea() override {
    detail::wipe(&encrypt_ks_, sizeof encrypt_ks_);
    detail::wipe(&decrypt_ks_, sizeof decrypt_ks_);
  }

 private:
  void crypt_pair(BlockPair& pair, Direction direction) const noexcept override {
    cipher_.idea_encrypt(pair.word, direction == Direction::encrypt ? &encrypt_ks_ : &decrypt_ks_);
  }
  IEncrypt& cipher_;
  mutable idea_key_st encrypt_ks_;
  mutable idea_key_st decrypt_ks_{};  // its spare words are never written by the derivation
};

// CAST-128 (RFC 2144). 8 key bytes give 12 rounds; a prepared schedule runs the rounds it
// records, so schedules made for keys of 5 to 16 bytes work too.
class Cast128 final : public PairCipher {
 public:
  Cast128(IEncrypt& cipher, const unsigned char* key) noexcept
      : PairCipher(WordOrder::big_endian), cipher_(cipher) {
    cipher_.CAST_set_key(&ks_, key);
  }
  Cast128(IEncrypt& cipher, const cast_key_st& schedule) noexcept
      : PairCipher(WordOrder::big_endian), cipher_(cipher), ks_(schedule) {}
  ~Cast128() override { detail::wipe(&ks_, sizeof ks_); }

 private:
  void crypt_pair(BlockPair& pair, Direction direction) const noexcept override {
    if (direction == Direction::encrypt) {
      cipher_.CAST_encrypt(pair.bytes(), &ks_);
    } else {
      cipher_.CAST_decrypt(pair.bytes(), &ks_);
    }
  }
  IEncrypt& cipher_;
  mutable cast_key_st ks_;
};

// Any of the library's ciphers with any key size its standard allows, made by id or by name such
// as "cast5". When status() is not CIPHERKIT_OK, encrypt and decrypt write nothing. The key
// schedule is wiped when the cipher goes away.
class LibraryCipher final : public BlockCipher {
 public:
  LibraryCipher(int id, const unsigned char* key, std::size_t key_size, int rounds = 0) noexcept
      : status_(cipherkit_cipher_new(&cipher_, id, key, key_size, rounds)) {}
  LibraryCipher(const char* name, const unsigned char* key, std::size_t key_size,
                int rounds = 0) noexcept
      : status_(cipherkit_cipher_new_by_name(&cipher_, name, key, key_size, rounds)) {}
  LibraryCipher(LibraryCipher&& other) noexcept : cipher_(other.cipher_), status_(other.status_) {
    other.cipher_ = nullptr;
    other.status_ = CIPHERKIT_ERROR_NULL_POINTER;
  }
  LibraryCipher& operator=(LibraryCipher&&) = delete;
  ~LibraryCipher() override { cipherkit_cipher_free(cipher_); }

  int status() const noexcept { return status_; }
  bool ok() const noexcept { return cipher_ != nullptr; }

  void encrypt(const unsigned char* in, unsigned char* out,
               std::size_t blocks) const noexcept override {
    if (cipher_ != nullptr) static_cast<void>(cipherkit_cipher_encrypt(cipher_, in, out, blocks));
  }
  void decrypt(const unsigned char* in, unsigned char* out,
               std::size_t blocks) const noexcept override {
    if (cipher_ != nullptr) static_cast<void>(cipherkit_cipher_decrypt(cipher_, in, out, blocks));
  }
  std::size_t preferred_blocks() const noexcept override {
    return cipherkit_cipher_parallel_blocks(cipher_);
  }

 private:
  cipherkit_cipher* cipher_ = nullptr;
  int status_;
};

}  // namespace cipherkit

#endif  // CIPHERKIT_BLOCK_H
