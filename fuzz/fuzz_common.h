// Helpers shared by the fuzz targets: block-pair mapping from the standard's bytes and a check
// that aborts (so libFuzzer reports the input) on any mismatch.
#ifndef CIPHERKIT_FUZZ_FUZZ_COMMON_H
#define CIPHERKIT_FUZZ_FUZZ_COMMON_H

#include <cryptopp/cryptlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cipherkit_fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "cipherkit fuzz mismatch: %s\n", what);
  std::abort();
}

inline void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// How a cipher's block pair holds the standard's eight block bytes: DES, triple DES and RC5 take
// each 4-byte half least significant byte first, IDEA and CAST-128 most significant byte first.
enum class Order { kLittle, kBig };

inline std::uint32_t word_from(const unsigned char* b, Order order) {
  if (order == Order::kLittle)
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 |
         std::uint32_t{b[3]};
}

inline void word_to(std::uint32_t w, unsigned char* b, Order order) {
  for (int i = 0; i < 4; ++i) {
    const int shift = order == Order::kLittle ? 8 * i : 8 * (3 - i);
    b[i] = static_cast<unsigned char>(w >> shift);
  }
}

// A block pair placed at a chosen byte offset (0..7) inside an aligned buffer, so that the
// operations see blocks at every alignment.
class PairAt {
 public:
  PairAt(const unsigned char standard[8], Order order, unsigned offset)
      : order_(order), offset_(offset % 8) {
    std::memset(buffer_, 0xEE, sizeof buffer_);
    const std::uint32_t w[2] = {word_from(standard, order), word_from(standard + 4, order)};
    std::memcpy(buffer_ + offset_, w, sizeof w);
  }
  unsigned char* bytes() { return buffer_ + offset_; }
  // The two words as the standard's bytes; also checks that nothing around the pair was written.
  void standard(unsigned char out[8]) const {
    std::uint32_t w[2];
    std::memcpy(w, buffer_ + offset_, sizeof w);
    word_to(w[0], out, order_);
    word_to(w[1], out + 4, order_);
    for (unsigned i = 0; i < sizeof buffer_; ++i)
      if (i < offset_ || i >= offset_ + 8)
        check(buffer_[i] == 0xEE, "write outside the block pair");
  }

 private:
  alignas(8) unsigned char buffer_[24];
  Order order_;
  unsigned offset_;
};

// Runs every whole 8-byte block of data (the standard's bytes) through our encryption and
// decryption, placed at the given offset, and checks: encryption agrees with the peer, decryption
// agrees with the peer's on the same input, and decryption inverts encryption.
template <typename Encrypt, typename Decrypt>
void check_blocks(const unsigned char* data, std::size_t size, Order order, unsigned offset,
                  Encrypt encrypt, Decrypt decrypt, const CryptoPP::BlockTransformation& peer_enc,
                  const CryptoPP::BlockTransformation& peer_dec) {
  for (std::size_t at = 0; at + 8 <= size; at += 8) {
    const unsigned char* in = data + at;
    unsigned char ours[8], theirs[8], back[8];

    PairAt pair(in, order, offset + static_cast<unsigned>(at / 8));
    encrypt(pair.bytes());
    pair.standard(ours);
    peer_enc.ProcessBlock(in, theirs);
    check(std::memcmp(ours, theirs, 8) == 0, "encryption differs from the peer");
    decrypt(pair.bytes());
    pair.standard(back);
    check(std::memcmp(back, in, 8) == 0, "decryption does not invert encryption");

    PairAt raw(in, order, offset);
    decrypt(raw.bytes());
    raw.standard(ours);
    peer_dec.ProcessBlock(in, theirs);
    check(std::memcmp(ours, theirs, 8) == 0, "decryption differs from the peer");
  }
}

}  // namespace cipherkit_fuzz

#endif  // CIPHERKIT_FUZZ_FUZZ_COMMON_H
