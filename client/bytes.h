// Hex text in and out, for every client of the library. Parsing returns its errors as values, so
// that each client words its own message. (The block-pair mapping is cipherkit_block.h's.)
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_CLIENT_BYTES_H
#define CIPHERKIT_CLIENT_BYTES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cipherkit_client {

using Bytes = std::vector<unsigned char>;

enum class HexCase { upper, lower };

// Two hex digits per byte, first byte first, high nibble first.
std::string to_hex(const unsigned char* bytes, std::size_t count, HexCase letters = HexCase::upper);
inline std::string to_hex(const Bytes& bytes, HexCase letters = HexCase::upper) {
  return to_hex(bytes.data(), bytes.size(), letters);
}
// The same into a caller's buffer: 2 * count digits, then a NUL (33 bytes for an MD5 digest).
void write_hex(const unsigned char* bytes, std::size_t count, char* out, HexCase letters);

// Hex digits of either case, two per byte.
struct HexParse {
  enum class Error {
    none,
    not_hex,     // a character that is not a hex digit, wherever it is
    odd_length,  // only hex digits, but an odd number of them
  };
  Error error = Error::none;
  std::size_t position = 0;  // not_hex: the index of the first character that is not a digit
  Bytes bytes;               // none: the bytes
  explicit operator bool() const { return error == Error::none; }
};
HexParse from_hex(std::string_view text);

}  // namespace cipherkit_client

#endif  // CIPHERKIT_CLIENT_BYTES_H
