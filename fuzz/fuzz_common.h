// Helpers shared by the fuzz targets: a check that aborts (so libFuzzer reports the input) on any
// mismatch, and a block pair placed at any byte offset between guard bytes.
#ifndef CIPHERKIT_FUZZ_FUZZ_COMMON_H
#define CIPHERKIT_FUZZ_FUZZ_COMMON_H

#include <cipherkit_block.h>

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

// A block pair, built from the standard's eight bytes in the cipher's word order, at a chosen
// byte offset (0..7) inside an aligned buffer, so that the operations see blocks at every
// alignment.
class PairAt {
 public:
  PairAt(const unsigned char standard[8], cipherkit::WordOrder order, unsigned offset)
      : order_(order), offset_(offset % 8) {
    std::memset(buffer_, 0xEE, sizeof buffer_);
    const cipherkit::BlockPair pair = cipherkit::to_block_pair(standard, order);
    std::memcpy(buffer_ + offset_, pair.word, sizeof pair.word);
  }
  unsigned char* bytes() { return buffer_ + offset_; }
  // The two words as the standard's bytes; also checks that nothing around the pair was written.
  void standard(unsigned char out[8]) const {
    cipherkit::BlockPair pair;
    std::memcpy(pair.word, buffer_ + offset_, sizeof pair.word);
    cipherkit::from_block_pair(pair, order_, out);
    for (unsigned i = 0; i < sizeof buffer_; ++i)
      if (i < offset_ || i >= offset_ + 8)
        check(buffer_[i] == 0xEE, "write outside the block pair");
  }

 private:
  alignas(8) unsigned char buffer_[24];
  cipherkit::WordOrder order_;
  unsigned offset_;
};

}  // namespace cipherkit_fuzz

#endif  // CIPHERKIT_FUZZ_FUZZ_COMMON_H
