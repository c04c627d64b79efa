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

// The value of a hex digit of either case, or -1 for any other character.
int hex_digit_value(char c);
// Whether every character of text is a hex digit of either case.
bool all_hex(std::string_view text);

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

// Hex text read in pieces of any size: digits of either case, with ASCII white space (space, tab,
// CR, LF) skipped anywhere, between bytes or between the two digits of one.
class HexDecoder {
 public:
  static constexpr std::size_t kBadCharacter = static_cast<std::size_t>(-1);
  // Decodes n characters into out, which has room for n / 2 + 1 bytes, and returns the bytes
  // written; kBadCharacter at a character that is neither a digit nor white space, whose place
  // in the whole text offset() then gives (counted from 0).
  std::size_t decode(const unsigned char* text, std::size_t n, unsigned char* out);
  unsigned long long offset() const { return offset_; }
  // Whether the text so far ends inside a byte (an odd number of digits).
  bool in_byte() const { return high_ >= 0; }

 private:
  unsigned long long offset_ = 0;
  int high_ = -1;
};

// Upper-case hex written in pieces, a line break after every line_bytes bytes.
class HexEncoder {
 public:
  explicit HexEncoder(std::size_t line_bytes) : line_bytes_(line_bytes) {}
  // The room that encode needs for n bytes.
  std::size_t room(std::size_t n) const { return 2 * n + n / line_bytes_ + 1; }
  // Writes the digits of n bytes into text and returns the characters written.
  std::size_t encode(const unsigned char* bytes, std::size_t n, unsigned char* text);
  // The line break that ends a last, shorter line (0 or 1 characters).
  std::size_t finish(unsigned char* text) const;

 private:
  std::size_t line_bytes_;
  std::size_t column_ = 0;
};

}  // namespace cipherkit_client

#endif  // CIPHERKIT_CLIENT_BYTES_H
