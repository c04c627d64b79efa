// File names quoted for messages, the way a POSIX shell would read them back.
// SPDX-License-Identifier: MIT
#include "shell_quote.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace cipherkit_cli {

namespace {

// The number of bytes of the character that starts at s[i], which is not ASCII, and whether it
// is printable, both as the C library's current locale (LC_CTYPE) sees them. A byte that does
// not start a valid character there (any byte above 0x7F in the C locale; a stray or truncated
// UTF-8 sequence in a UTF-8 locale) is one unprintable byte.
std::size_t character_length(const std::string& s, std::size_t i, bool* printable) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t n = std::mbrtowc(&wide, s.data() + i, s.size() - i, &state);
  if (n == 0 || n > s.size() - i) {  // (size_t)-1 invalid, (size_t)-2 truncated
    *printable = false;
    return 1;
  }
  *printable = std::iswprint(static_cast<std::wint_t>(wide)) != 0;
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
      bool shown = true;
      const std::size_t n = character_length(name, i, &shown);
      if (!shown) {
        for (std::size_t k = 0; k < n; ++k) printable[i + k] = false;
        has_unprintable = needs_quotes = true;
      }
      i += n - 1;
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
