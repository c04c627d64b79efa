// The reader of the known-answer files.
// SPDX-License-Identifier: MIT
#include "client/vectors.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace cipherkit_client {

// Turns the text of a known-answer file into rows of fields, and a row into a typed vector for one
// cipher. parse_vectors only splits the text; cipher_vector then checks shape and values through
// number_field and hex_field. Malformed fields give nullopt rather than an exception, so a caller
// can pass over such rows.
std::string VectorRow::text() const {
  std::string joined;
  for (const std::string& field : fields) joined += (joined.empty() ? "" : " ") + field;
  return joined;
}

std::vector<VectorRow> parse_vectors(std::string_view text) {
  std::vector<VectorRow> rows;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    // On a last line without a newline, end is npos and end + 1 would wrap to 0, removing nothing
    // and looping for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::istringstream words(line.substr(0, line.find('#')));
    VectorRow row{number, {}};
    for (std::string word; words >> word;) row.fields.push_back(word);
    // Dropping rows without fields is what lets published() read fields[0] unchecked.
    if (!row.fields.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

int read_text_file(const std::string& path, std::string& text) {
  // Cleared so that an older error is not reported; EIO stands in when the failed open sets no
  // errno.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return errno != 0 ? errno : EIO;
  std::ostringstream content;
  // An empty file sets failbit on content, not badbit on in, so it still returns 0 with empty
  // text.
  content << in.rdbuf();
  if (in.bad()) return EIO;
  text = content.str();
  return 0;
}

std::optional<Bytes> hex_field(const std::string& field) {
  if (field == "-") return Bytes();
  HexParse parsed = from_hex(field);
  if (!parsed) return std::nullopt;
  return std::move(parsed.bytes);
}

std::optional<unsigned long> number_field(const std::string& field) {
  // strtoul would also take leading spaces and signs, and turn "-1" into ULONG_MAX, so the first
  // character must be a digit.
  if (field.empty() || field[0] < '0' || field[0] > '9') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(field.c_str(), &end, 10);
  if (*end != '\0' || errno != 0) return std::nullopt;
  return value;
}

std::optional<CipherVector> cipher_vector(const CipherDescription& cipher,
                                          const std::vector<std::string>& fields) {
  // Field 0 is the label. With a round count and one key part, a row needs 2 + 1 + 2 = 5 fields;
  // with no round count and three parts, 1 + 3 + 2 = 6.
  const std::size_t first_key = cipher.has_round_count() ? 2 : 1;
  if (fields.size() != first_key + cipher.key_parts + 2) return std::nullopt;
  CipherVector vector{{}, 0, {}, {}};
  if (cipher.has_round_count()) {
    const std::optional<unsigned long> rounds = number_field(fields[1]);
    if (!rounds || *rounds > 255) return std::nullopt;
    vector.rounds = static_cast<int>(*rounds);
  }
  for (std::size_t part = 0; part < cipher.key_parts; ++part) {
    const std::optional<Bytes> key = hex_field(fields[first_key + part]);
    if (!key) return std::nullopt;
    vector.key.insert(vector.key.end(), key->begin(), key->end());
  }
  const std::optional<Bytes> plain = hex_field(fields[first_key + cipher.key_parts]);
  const std::optional<Bytes> ciphertext = hex_field(fields[first_key + cipher.key_parts + 1]);
  if (!plain || !ciphertext || plain->size() != cipherkit::kBlockSize ||
      ciphertext->size() != cipherkit::kBlockSize) {
    return std::nullopt;
  }
  vector.plain = *plain;
  vector.cipher = *ciphertext;
  return vector;
}

}  // namespace cipherkit_client
