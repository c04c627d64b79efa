#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "client/bytes.h"
#include "client/vectors.h"

namespace cipherkit_test {

Bytes hex(const std::string& text) {
  if (text == "-") return Bytes();
  cipherkit_client::HexParse parsed = cipherkit_client::from_hex(text);
  if (!parsed) ADD_FAILURE() << "not an even number of hex digits: " << text;
  return std::move(parsed.bytes);
}

std::string to_hex(const Bytes& bytes) { return cipherkit_client::to_hex(bytes); }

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
  std::vector<VectorLine> lines;
  std::string text;
  if (const int error = cipherkit_client::read_text_file(path, text)) {
    ADD_FAILURE() << "cannot read known answers from " << path << ": " << std::strerror(error);
    return lines;
  }
  for (cipherkit_client::VectorRow& row : cipherkit_client::parse_vectors(text)) {
    lines.push_back({name + ":" + std::to_string(row.line), std::move(row.fields)});
  }
  return lines;
}

}  // namespace cipherkit_test
