// cipherkit md5 --check: reading digest lists and checking the files they name, with the line
// forms, messages and summary of coreutils md5sum --check.
// SPDX-License-Identifier: MIT
#include "md5_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "md5_format.h"
#include "md5_read.h"

namespace cipherkit_cli {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_hex(const std::string& text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The text before its first NUL. A name or a tagged digest ends there, as a C string would:
// what follows a NUL in a line is not looked at.
std::string before_nul(const std::string& text) { return text.substr(0, text.find('\0')); }

enum class LineKind { kIgnored, kBad, kGood };

// Parses one line of a digest list (without its newline): "DIGEST  NAME", "DIGEST *NAME",
// "DIGEST NAME", or the tagged "MD5 (NAME) = DIGEST", each optionally preceded by blanks and by
// a backslash that marks an escaped name. Empty lines and lines starting with '#' are ignored.
// *style records the untagged form in use.
LineKind parse_line(std::string line, Md5LineStyle* style, std::string* name, std::string* digest) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || line[0] == '#') return LineKind::kIgnored;
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n && is_blank(line[i])) ++i;
  if (i == n) return LineKind::kBad;
  const bool escaped = line[i] == '\\';
  if (escaped) ++i;
  std::string raw;
  if (line.compare(i, 3, "MD5") == 0) {
    std::size_t j = i + 3;
    if (j < n && line[j] == ' ') ++j;
    if (j >= n || line[j] != '(') return LineKind::kBad;
    ++j;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close < j) return LineKind::kBad;
    raw = line.substr(j, close - j);
    std::size_t k = close + 1;
    while (k < n && is_blank(line[k])) ++k;
    if (k >= n || line[k] != '=') return LineKind::kBad;
    ++k;
    while (k < n && is_blank(line[k])) ++k;
    *digest = before_nul(line.substr(k));
    if (digest->size() != 32 || !is_hex(*digest)) return LineKind::kBad;
  } else {
    if (n - i < 34) return LineKind::kBad;
    *digest = line.substr(i, 32);
    const std::size_t j = i + 32;
    if (!is_hex(*digest) || !is_blank(line[j])) return LineKind::kBad;
    // "DIGEST  NAME" / "DIGEST *NAME", or the reversed-BSD "DIGEST NAME". The first line that
    // parses fixes which of the two the rest of the input may use.
    const bool gnu = n - j >= 3 && (line[j + 1] == ' ' || line[j + 1] == '*');
    if (gnu && *style != Md5LineStyle::kBsdReversed) {
      *style = Md5LineStyle::kGnu;
      raw = line.substr(j + 2);
    } else if (*style != Md5LineStyle::kGnu) {
      *style = Md5LineStyle::kBsdReversed;
      raw = line.substr(j + 1);
    } else {
      return LineKind::kBad;
    }
  }
  if (escaped) {
    if (!md5_unescape_name(raw, name)) return LineKind::kBad;
  } else {
    *name = before_nul(raw);
  }
  *digest = lower(*digest);
  return LineKind::kGood;
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool md5_check_list(const std::string& list, const Md5CheckOptions& options, Md5LineStyle* style,
                    Md5Output& out, bool* read_stdin) {
  const bool from_stdin = list == "-";
  const std::string shown_list = quote_name(from_stdin ? "standard input" : list);
  std::FILE* file = stdin;
  if (from_stdin) {
    *read_stdin = true;
  } else {
    errno = 0;
    file = std::fopen(list.c_str(), "rb");
    if (file == nullptr) {
      print_error(shown_list + ": " + std::strerror(errno != 0 ? errno : EIO));
      return false;
    }
  }
  std::size_t line_number = 0, bad_lines = 0, good_lines = 0, unreadable = 0, mismatched = 0,
              matched = 0;
  const bool report = options.verbosity != Md5Verbosity::kStatus;
  bool read_failed = false;
  for (;;) {
    std::string line;
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && std::ferror(file)) {
      read_failed = true;
      break;
    }
    if (c == EOF && line.empty()) break;
    ++line_number;
    std::string name, expected;
    LineKind kind = parse_line(line, style, &name, &expected);
    // A list read from standard input cannot name standard input: that would digest the rest
    // of the list itself.
    if (kind == LineKind::kGood && from_stdin && name == "-") kind = LineKind::kBad;
    if (kind == LineKind::kIgnored) continue;
    if (kind == LineKind::kBad) {
      ++bad_lines;
      if (options.verbosity == Md5Verbosity::kWarn) {
        print_error(shown_list + ": " + std::to_string(line_number) +
                    ": improperly formatted MD5 checksum line");
      }
      continue;
    }
    ++good_lines;
    if (name == "-") *read_stdin = true;
    const Md5Reading actual = md5_read_file(name);
    if (actual.error != 0) {
      if (options.ignore_missing && actual.error == ENOENT) continue;
      ++unreadable;
      print_error(quote_name(name) + ": " + std::strerror(actual.error));
      if (report) out.write(md5_verdict_line(name, "FAILED open or read"));
    } else if (actual.hex != expected) {
      ++mismatched;
      if (report) out.write(md5_verdict_line(name, "FAILED"));
    } else {
      ++matched;
      if (options.verbosity >= Md5Verbosity::kNormal) out.write(md5_verdict_line(name, "OK"));
    }
  }
  int close_error = 0;
  if (from_stdin) {
    std::clearerr(stdin);
  } else if (std::fclose(file) != 0) {
    close_error = errno != 0 ? errno : EIO;
  }
  if (read_failed) {
    print_error(shown_list + ": read error");
    return false;
  }
  if (close_error != 0) {
    print_error(shown_list + ": " + std::strerror(close_error));
    return false;
  }
  if (good_lines == 0) {
    print_error(shown_list + ": no properly formatted checksum lines found");
    return false;
  }
  if (report) {
    if (bad_lines > 0) {
      print_error("WARNING: " + plural(bad_lines, "line is", "lines are") +
                  " improperly formatted");
    }
    if (unreadable > 0) {
      print_error("WARNING: " + plural(unreadable, "listed file", "listed files") +
                  " could not be read");
    }
    if (mismatched > 0) {
      print_error(
          "WARNING: " + plural(mismatched, "computed checksum did", "computed checksums did") +
          " NOT match");
    }
    if (options.ignore_missing && matched == 0) {
      print_error(shown_list + ": no file was verified");
    }
  }
  // Every listed file was read and matched, so at least one matched, unless --ignore-missing
  // skipped them all: a list that verified nothing does not pass.
  return unreadable == 0 && mismatched == 0 && matched > 0 && (!options.strict || bad_lines == 0);
}

}  // namespace cipherkit_cli
