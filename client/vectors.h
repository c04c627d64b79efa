// The one reader of the known-answer files (tests/vectors/*.txt): one vector per line, fields
// separated by whitespace, '#' starting a comment to the end of the line, blank lines ignored.
// A label starting with "computed" marks a vector that is not published. The tests read the
// files from disk; the tool and the benchmarks carry a copy built in (client/embed_vectors.cmake).
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_CLIENT_VECTORS_H
#define CIPHERKIT_CLIENT_VECTORS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/bytes.h"
#include "client/ciphers.h"

namespace cipherkit_client {

struct VectorRow {
  std::size_t line;  // in the file, from 1
  std::vector<std::string> fields;

  bool published() const { return fields[0].compare(0, 8, "computed") != 0; }
  std::string text() const;  // the fields, one space apart
};

// The rows of a file's text: every line with at least one field.
std::vector<VectorRow> parse_vectors(std::string_view text);

// Reads a whole file. Returns 0, or the errno value of the failure.
int read_text_file(const std::string& path, std::string& text);

// The text of tests/vectors/<name> as built into this program, or nullptr.
const char* embedded_vectors(std::string_view name);

// A hex field ("-" is the empty string) and a decimal field; nothing when malformed.
std::optional<Bytes> hex_field(const std::string& field);
std::optional<unsigned long> number_field(const std::string& field);

// A cipher's known answer, from a row of its file: label, the round count when the cipher has a
// round parameter, the key (key_parts fields, joined), plaintext, ciphertext.
struct CipherVector {
  Bytes key;
  int rounds;  // 0 when the cipher has no round parameter
  Bytes plain;
  Bytes cipher;
};
// Nothing when the row's fields have another shape, a field is not hex or a block is not 8 bytes.
std::optional<CipherVector> cipher_vector(const CipherDescription& cipher,
                                          const std::vector<std::string>& fields);

}  // namespace cipherkit_client

#endif  // CIPHERKIT_CLIENT_VECTORS_H
