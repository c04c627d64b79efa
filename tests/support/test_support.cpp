#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace cipherkit_test {

Bytes hex(const std::string& text) {
  Bytes out;
  if (text == "-") return out;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) {
    ADD_FAILURE() << "odd number of hex digits: " << text;
    return out;
  }
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) {
      ADD_FAILURE() << "not hex: " << text;
      return Bytes();
    }
    out.push_back(static_cast<unsigned char>(hi << 4 | lo));
  }
  return out;
}

std::string to_hex(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

Block block_le(const Bytes& b) {
  EXPECT_EQ(b.size(), 8u);
  Block blk{};
  for (int i = 0; i < 8 && i < static_cast<int>(b.size()); ++i)
    blk.w[i / 4] |= std::uint32_t{b[i]} << (8 * (i % 4));
  return blk;
}

Bytes bytes_le(const Block& blk) {
  Bytes out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(blk.w[i / 4] >> (8 * (i % 4)));
  return out;
}

Block block_be(const Bytes& b) {
  EXPECT_EQ(b.size(), 8u);
  Block blk{};
  for (int i = 0; i < 8 && i < static_cast<int>(b.size()); ++i)
    blk.w[i / 4] |= std::uint32_t{b[i]} << (8 * (3 - i % 4));
  return blk;
}

Bytes bytes_be(const Block& blk) {
  Bytes out(8);
  for (int i = 0; i < 8; ++i)
    out[i] = static_cast<unsigned char>(blk.w[i / 4] >> (8 * (3 - i % 4)));
  return out;
}

std::vector<VectorLine> read_vectors(const std::string& name) {
  const char* dir = std::getenv("CIPHERKIT_TEST_VECTORS_DIR");
  std::string path = std::string(dir && *dir ? dir : CIPHERKIT_TEST_VECTORS_DIR) + "/" + name;
  std::ifstream in(path);
  std::vector<VectorLine> lines;
  if (!in) {
    ADD_FAILURE() << "cannot read known answers from " << path;
    return lines;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    VectorLine v{name + ":" + std::to_string(number), {}};
    for (std::string w; words >> w;) v.fields.push_back(w);
    if (!v.fields.empty()) lines.push_back(std::move(v));
  }
  return lines;
}

}  // namespace cipherkit_test
