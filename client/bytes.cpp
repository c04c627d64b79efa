// Hex text in and out.
// SPDX-License-Identifier: MIT
#include "client/bytes.h"

namespace cipherkit_client {
namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes the 2 * count digits, nothing after them.
void put_digits(const unsigned char* bytes, std::size_t count, char* out, HexCase letters) {
  const char* const d = letters == HexCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    *out++ = d[bytes[i] >> 4];
    *out++ = d[bytes[i] & 15];
  }
}

}  // namespace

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
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (digit_value(text[i]) < 0) {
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
    result.bytes.push_back(
        static_cast<unsigned char>(digit_value(text[i]) << 4 | digit_value(text[i + 1])));
  }
  return result;
}

}  // namespace cipherkit_client
