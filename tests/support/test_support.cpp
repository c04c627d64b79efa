/*
 * Turns the text of known-answer files into the bytes and block pairs that tests compare. The
 * one-argument read_vectors loads and splits a file; the other readers filter its lines, and
 * read_known_answers decodes fields through hex. Bad input is recorded as a non-fatal googletest
 * failure, so the helpers still return and the calling test runs on with what is left.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "client/bytes.h"
#include "client/vectors.h"

namespace cipherkit_test {

Bytes hex(const std::string& text) {
  // Fields are separated by whitespace, so an empty value needs a visible mark.
  if (text == "-") return Bytes();
  cipherkit_client::HexParse parsed = cipherkit_client::from_hex(text);
  if (!parsed) ADD_FAILURE() << "not an even number of hex digits: " << text;
  return std::move(parsed.bytes);
}

namespace {

Block block_of(const Bytes& b, cipherkit::WordOrder order) {
  EXPECT_EQ(b.size(), 8u);
  // The expectation above does not stop the function, so the copy is forced to the eight bytes the
  // mapping reads: five bytes would gain three zeros.
  Bytes eight = b;
  eight.resize(8);
  return cipherkit::to_block_pair(eight.data(), order);
}

Bytes bytes_of(const Block& block, cipherkit::WordOrder order) {
  Bytes out(8);
  cipherkit::from_block_pair(block, order, out.data());
  return out;
}

}  // namespace

Block block_le(const Bytes& b) { return block_of(b, cipherkit::WordOrder::little_endian); }
Bytes bytes_le(const Block& block) { return bytes_of(block, cipherkit::WordOrder::little_endian); }
Block block_be(const Bytes& b) { return block_of(b, cipherkit::WordOrder::big_endian); }
Bytes bytes_be(const Block& block) { return bytes_of(block, cipherkit::WordOrder::big_endian); }

std::vector<VectorLine> read_vectors(const std::string& name) {
  const char* dir = std::getenv("CIPHERKIT_TEST_VECTORS_DIR");
  // A variable that is set but empty counts as unset and falls back to the compiled-in directory.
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

std::vector<VectorLine> read_vectors(const std::string& name, std::size_t fields) {
  std::vector<VectorLine> kept;
  for (VectorLine& line : read_vectors(name)) {
    if (line.fields.size() == fields) {
      kept.push_back(std::move(line));
    } else {
      ADD_FAILURE() << line.where << ": " << line.fields.size() << " fields; expected " << fields;
    }
  }
  return kept;
}

std::vector<KnownAnswer> read_known_answers(const std::string& name,
                                            const std::string& label_prefix) {
  std::vector<KnownAnswer> answers;
  for (const VectorLine& line : read_vectors(name)) {
    // The label is tested before the field count, so lines under other labels may have any number
    // of fields.
    if (line.fields[0].compare(0, label_prefix.size(), label_prefix) != 0) continue;
    if (line.fields.size() != 4) {
      ADD_FAILURE() << line.where << ": " << line.fields.size() << " fields; expected 4";
      continue;
    }
    answers.push_back({line.where, line.fields[0], hex(line.fields[1]), hex(line.fields[2]),
                       hex(line.fields[3])});
  }
  return answers;
}

}  // namespace cipherkit_test
