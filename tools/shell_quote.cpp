// File names quoted for messages, the way a POSIX shell would read them back.
// SPDX-License-Identifier: MIT
#include "shell_quote.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace cipherkit_cli {

namespace {

// Length of a valid UTF-8 sequence starting at s[i], or 0.
std::size_t utf8_length(const std::string& s, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// Characters that a shell reads literally anywhere in a word.
bool shell_safe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("+%@,./_-]{}~#", c) != nullptr;
}

// The $'...' form of one byte.
std::string ansi_c_escape(unsigned char c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\v':
      return "\\v";
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      return buf;
    }
  }
}

}  // namespace

std::string quote_name(const std::string& name) {
  if (name.empty()) return "''";
  // Classify: printable (needs no $'' form) or not, and whether plain quoting is needed at all.
  std::vector<bool> printable(name.size(), true);
  bool needs_quotes = false, has_unprintable = false, has_single_quote = false;
  bool double_quote_unsafe = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_length(name, i);
      if (n == 0) {
        printable[i] = false;
        has_unprintable = needs_quotes = true;
      } else {
        i += n - 1;
      }
    } else if (c < 0x20 || c == 0x7f) {
      printable[i] = false;
      has_unprintable = needs_quotes = true;
    } else if (!shell_safe(static_cast<char>(c)) || (i == 0 && (c == '~' || c == '#'))) {
      needs_quotes = true;
      if (c == '\'') has_single_quote = true;
      if (std::strchr("$`\"\\!", static_cast<char>(c)) != nullptr) double_quote_unsafe = true;
    }
  }
  if (!needs_quotes) return name;
  if (has_single_quote && !has_unprintable && !double_quote_unsafe) return "\"" + name + "\"";
  std::string out;
  std::size_t i = 0;
  // md5sum opens with an empty '' before a leading control character, and also when a name
  // with an apostrophe after its first character ends in a control character.
  if (!printable[0] || (has_single_quote && name[0] != '\'' && !printable[name.size() - 1])) {
    out = "''";
  }
  while (i < name.size()) {
    if (printable[i]) {
      out += '\'';
      for (; i < name.size() && printable[i]; ++i) {
        if (name[i] == '\'') {
          out += "'\\''";
        } else {
          out += name[i];
        }
      }
      out += '\'';
    } else {
      out += "$'";
      for (; i < name.size() && !printable[i]; ++i) {
        out += ansi_c_escape(static_cast<unsigned char>(name[i]));
      }
      out += '\'';
    }
  }
  return out;
}

}  // namespace cipherkit_cli
