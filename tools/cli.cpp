// Helpers shared by the subcommands: errors, hex, block pairs, help and version text.
// SPDX-License-Identifier: MIT
#include "cli.h"

#include <cstdio>
#include <cstring>

namespace cipherkit_cli {

void print_error(const std::string& message) {
  std::fflush(stdout);
  std::string line = "cipherkit: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string describe_hex_lengths(const std::vector<std::size_t>& expected) {
  std::string digits, bytes;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char* sep = i == 0 ? "" : (i + 1 == expected.size() ? " or " : ", ");
    digits += sep + std::to_string(expected[i] * 2);
    bytes += sep + std::to_string(expected[i]);
  }
  return digits + " hex digits (" + bytes +
         (expected.size() == 1 && expected[0] == 1 ? " byte)" : " bytes)");
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A character for a message: printable ASCII as itself, anything else as \xHH.
std::string show_char(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7f) return std::string(1, c);
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", u);
  return buf;
}

}  // namespace

std::vector<unsigned char> parse_hex(const std::string& what, const std::string& text,
                                     const std::vector<std::size_t>& expected) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (hex_value(text[i]) < 0) {
      throw UsageError(what + " must be " + describe_hex_lengths(expected) + ", but '" +
                       show_char(text[i]) + "' at position " + std::to_string(i + 1) +
                       " is not a hex digit");
    }
  }
  bool length_ok = false;
  for (std::size_t n : expected) length_ok = length_ok || text.size() == 2 * n;
  if (!length_ok) {
    throw UsageError(what + " must be " + describe_hex_lengths(expected) + ", got " +
                     std::to_string(text.size()));
  }
  // Written as a push_back loop: the indexed form (bytes[i] from text[2i], text[2i+1]) came out
  // as all zeros from clang 14 -O3 for s390x (z13) under qemu-user 7.2.
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(hex_value(text[i]) << 4 | hex_value(text[i + 1])));
  }
  return bytes;
}

std::string to_hex_upper(const unsigned char* bytes, std::size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

BlockPair to_block_pair(const unsigned char standard_bytes[8], bool big_endian_words) {
  BlockPair pair;
  for (int w = 0; w < 2; ++w) {
    const unsigned char* p = standard_bytes + 4 * w;
    pair.word[w] = big_endian_words ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                          std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]}
                                    : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                          std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
  }
  return pair;
}

void from_block_pair(const BlockPair& pair, bool big_endian_words,
                     unsigned char standard_bytes[8]) {
  for (int w = 0; w < 2; ++w) {
    for (int k = 0; k < 4; ++k) {
      const int shift = big_endian_words ? 24 - 8 * k : 8 * k;
      standard_bytes[4 * w + k] = static_cast<unsigned char>(pair.word[w] >> shift);
    }
  }
}

int print_text(const char* text) {
  std::fputs(text, stdout);
  return kExitOk;
}

int print_version() {
  std::printf("cipherkit %s\n", kVersion);
  return kExitOk;
}

}  // namespace cipherkit_cli
