// Test helpers: hex and the known-answer files through the client layer, block pairs from the
// standard's bytes through cipherkit_block.h, and a seeded generator.
#ifndef CIPHERKIT_TESTS_SUPPORT_TEST_SUPPORT_H
#define CIPHERKIT_TESTS_SUPPORT_TEST_SUPPORT_H

#include <cipherkit_block.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/bytes.h"

namespace cipherkit_test {

// The tests are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

// Hex digits (either case) to bytes; "-" is the empty string. Fails the test on bad input.
// (Bytes and to_hex, upper-case by default, are client/bytes.h's.)
Bytes hex(const std::string& text);

// A block pair held as two words; bytes() is the memory the operations take. The mapping from
// the standard's bytes is cipherkit_block.h's, built numerically, so it holds on any host.
using Block = cipherkit::BlockPair;

// DES, triple DES, RC5: word = b0 + b1*2^8 + b2*2^16 + b3*2^24 (least significant byte first).
Block block_le(const Bytes& standard_bytes);
Bytes bytes_le(const Block& block);
// IDEA, CAST-128: word = b0*2^24 + b1*2^16 + b2*2^8 + b3 (most significant byte first).
Block block_be(const Bytes& standard_bytes);
Bytes bytes_be(const Block& block);

// One line of a known-answer file: its fields, and "file:line" for SCOPED_TRACE.
struct VectorLine {
  std::string where;
  std::vector<std::string> fields;
};
// Reads tests/vectors/<name>: whitespace-separated fields, '#' comments, blank lines skipped.
// Fails the test (and returns nothing) when the file cannot be read. The directory can be
// overridden with the environment variable CIPHERKIT_TEST_VECTORS_DIR.
std::vector<VectorLine> read_vectors(const std::string& name);
// The same, for a file whose every line has `fields` fields: a line that has not fails the test
// and is left out.
std::vector<VectorLine> read_vectors(const std::string& name, std::size_t fields);

// A line "LABEL KEY PLAINTEXT CIPHERTEXT" of a block cipher's known-answer file, decoded.
struct KnownAnswer {
  std::string where;  // "file:line", for SCOPED_TRACE
  std::string label;
  Bytes key, plain, cipher;
};
// The lines of tests/vectors/<name> whose label starts with label_prefix (every line when it is
// empty); each of them must have the four fields.
std::vector<KnownAnswer> read_known_answers(const std::string& name,
                                            const std::string& label_prefix = "");

// A small deterministic generator for seeded sweeps (xorshift64*); print the seed on failure.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15u) {}
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Du;
  }
  Bytes bytes(std::size_t n) {
    Bytes out(n);
    for (auto& b : out) b = static_cast<unsigned char>(next() >> 56);
    return out;
  }

 private:
  std::uint64_t state_;
};

}  // namespace cipherkit_test

#endif  // CIPHERKIT_TESTS_SUPPORT_TEST_SUPPORT_H
