// Hex text in and out.
// SPDX-License-Identifier: MIT
#include "client/bytes.h"

namespace cipherkit_client {
namespace {

// Writes the 2 * count digits, nothing after them.
void put_digits(const unsigned char* bytes, std::size_t count, char* out, HexCase letters) {
  // Each nibble indexes the 16-character table, high one first: 0xAF picks entries 10 and 15,
  // giving "AF" or "af".
  const char* const d = letters == HexCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    *out++ = d[bytes[i] >> 4];
    *out++ = d[bytes[i] & 15];
  }
}

// Vertical tab and form feed are not in this set, so HexDecoder reports them as bad characters.
bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty text counts as all hex.
bool all_hex(std::string_view text) {
  for (char c : text) {
    if (hex_digit_value(c) < 0) return false;
  }
  return true;
}

std::string to_hex(const unsigned char* bytes, std::size_t count, HexCase letters) {
  std::string out(2 * count, '0');
  put_digits(bytes, count, &out[0], letters);
  return out;
}

void write_hex(const unsigned char* bytes, std::size_t count, char* out, HexCase letters) {
  put_digits(bytes, count, out, letters);
  out[2 * count] = '\0';
}

HexParse from_hex(std::string_view text) {
  HexParse result;
  // The whole text is scanned before its length is tested, so a bad character takes precedence:
  // "12x" reports not_hex at position 2, not odd_length. Empty text passes both tests and yields
  // no bytes.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (hex_digit_value(text[i]) < 0) {
      result.error = HexParse::Error::not_hex;
      result.position = i;
      return result;
    }
  }
  if (text.size() % 2 != 0) {
    result.error = HexParse::Error::odd_length;
    return result;
  }
  // Written as a push_back loop: the indexed form (bytes[i] from text[2i], text[2i+1]) came out
  // as all zeros from clang 14 -O3 for s390x (z13) under qemu-user 7.2.
  result.bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    // The scan above ruled out -1, so both values are 0 to 15: "3A" becomes 3 << 4 | 10, which is
    // 0x3A.
    result.bytes.push_back(
        static_cast<unsigned char>(hex_digit_value(text[i]) << 4 | hex_digit_value(text[i + 1])));
  }
  return result;
}

std::size_t HexDecoder::decode(const unsigned char* text, std::size_t n, unsigned char* out) {
  std::size_t written = 0;
  // offset_ also advances over white space, but the early return skips the increment, leaving it
  // on the offending character. Bytes already stored by that call are not reported.
  for (std::size_t i = 0; i < n; ++i, ++offset_) {
    if (is_space(text[i])) continue;
    const int digit = hex_digit_value(static_cast<char>(text[i]));
    if (digit < 0) return kBadCharacter;
    // high_ keeps an unpaired digit between calls: "4" writes nothing, and a following " 1" then
    // writes 0x41.
    if (high_ < 0) {
      high_ = digit;
    } else {
      out[written++] = static_cast<unsigned char>(high_ << 4 | digit);
      high_ = -1;
    }
  }
  return written;
}

std::size_t HexEncoder::encode(const unsigned char* bytes, std::size_t n, unsigned char* text) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < n; ++i) {
    put_digits(bytes + i, 1, reinterpret_cast<char*>(text + written), HexCase::upper);
    written += 2;
    // column_ carries over between calls, so line breaks do not depend on how the input is split.
    // With line_bytes_ 2, the bytes AB CD EF give "ABCD", a break, then "EF".
    if (++column_ == line_bytes_) {
      text[written++] = '\n';
      column_ = 0;
    }
  }
  return written;
}

std::size_t HexEncoder::finish(unsigned char* text) const {
  // A full last line already has its break, and empty output needs none. column_ is not reset
  // here, so a second call on a partial line would write another break.
  if (column_ == 0) return 0;
  text[0] = '\n';
  return 1;
}

}  // namespace cipherkit_client
