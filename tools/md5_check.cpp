// cipherkit md5 --check: reading digest lists and checking the files they name, with the line
// forms, messages and summary of coreutils md5sum --check.
// SPDX-License-Identifier: MIT
#include "md5_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "cli.h"
#include "client/bytes.h"
#include "md5_format.h"
#include "md5_read.h"

namespace cipherkit_cli {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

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
    if (digest->size() != 32 || !cipherkit_client::all_hex(*digest)) return LineKind::kBad;
  } else {
    if (n - i < 34) return LineKind::kBad;
    *digest = line.substr(i, 32);
    const std::size_t j = i + 32;
    if (!cipherkit_client::all_hex(*digest) || !is_blank(line[j])) return LineKind::kBad;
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

// What came of a list's lines.
struct Tally {
  std::size_t bad_lines = 0, good_lines = 0, unreadable = 0, mismatched = 0, matched = 0;
};

// The lines of a list read so far and not yet acted on, and the tally of all its lines.
class ListCheck {
 public:
  ListCheck(const std::string& shown_list, const Md5CheckOptions& options, StandardOutput& out)
      : shown_list_(shown_list), options_(options), out_(out) {}

  void add_bad(std::size_t line_number) {
    ++tally_.bad_lines;
    if (options_.verbosity == Md5Verbosity::kWarn) pending_.push_back({line_number, false});
  }

  void add_good(std::string name, std::string expected) {
    ++tally_.good_lines;
    name_bytes_ += name.size();
    pending_.push_back({0, true});
    names_.push_back(std::move(name));
    expected_.push_back(std::move(expected));
  }

  bool window_full() const {
    return pending_.size() >= kMd5CheckWindow || name_bytes_ >= (kMd5CheckWindow << 8);
  }

  // Digests the pending lines' files and reports every pending line, in the list's order.
  void act() {
    std::size_t next = 0;  // in pending_
    md5_read_files(names_, options_.jobs, [&](std::size_t i, const Md5Reading& actual) {
      while (!pending_[next].good) warn(pending_[next++].line_number);
      ++next;
      report(names_[i], expected_[i], actual);
    });
    while (next < pending_.size()) warn(pending_[next++].line_number);
    pending_.clear();
    names_.clear();
    expected_.clear();
    name_bytes_ = 0;
  }

  const Tally& tally() const { return tally_; }

 private:
  struct Pending {
    std::size_t line_number;  // of an improperly formatted line, to warn about
    bool good;                // a file to check: the next of names_
  };

  void warn(std::size_t line_number) const {
    print_error(shown_list_ + ": " + std::to_string(line_number) +
                ": improperly formatted MD5 checksum line");
  }

  void report(const std::string& name, const std::string& expected, const Md5Reading& actual) {
    const bool verdicts = options_.verbosity != Md5Verbosity::kStatus;
    if (actual.error != 0) {
      if (options_.ignore_missing && actual.error == ENOENT) return;
      ++tally_.unreadable;
      print_error(quote_name(name) + ": " + std::strerror(actual.error));
      if (verdicts) out_.write(md5_verdict_line(name, "FAILED open or read"));
    } else if (actual.hex != expected) {
      ++tally_.mismatched;
      if (verdicts) out_.write(md5_verdict_line(name, "FAILED"));
    } else {
      ++tally_.matched;
      if (options_.verbosity >= Md5Verbosity::kNormal) out_.write(md5_verdict_line(name, "OK"));
    }
  }

  const std::string& shown_list_;
  const Md5CheckOptions& options_;
  StandardOutput& out_;
  Tally tally_;
  std::vector<Pending> pending_;
  std::vector<std::string> names_, expected_;
  std::size_t name_bytes_ = 0;
};

// Reads the list's lines and checks each well-formed one's file, a window at a time; false when
// the list could not be read to its end.
bool check_lines(std::FILE* file, bool from_stdin, Md5LineStyle* style, ListCheck& check,
                 bool* read_stdin) {
  std::size_t line_number = 0;
  bool read_ok = true;
  for (;;) {
    std::string line;
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && std::ferror(file)) {
      read_ok = false;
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
      check.add_bad(line_number);
    } else {
      if (name == "-") *read_stdin = true;
      check.add_good(std::move(name), std::move(expected));
    }
    if (check.window_full()) check.act();
  }
  check.act();
  return read_ok;
}

// The warnings after a list that read to its end, as md5sum words them.
void warn_of(const std::string& shown_list, const Md5CheckOptions& options, const Tally& tally) {
  if (tally.bad_lines > 0) {
    print_error("WARNING: " + plural(tally.bad_lines, "line is", "lines are") +
                " improperly formatted");
  }
  if (tally.unreadable > 0) {
    print_error("WARNING: " + plural(tally.unreadable, "listed file", "listed files") +
                " could not be read");
  }
  if (tally.mismatched > 0) {
    print_error(
        "WARNING: " + plural(tally.mismatched, "computed checksum did", "computed checksums did") +
        " NOT match");
  }
  if (options.ignore_missing && tally.matched == 0) {
    print_error(shown_list + ": no file was verified");
  }
}

}  // namespace

bool md5_check_list(const std::string& list, const Md5CheckOptions& options, Md5LineStyle* style,
                    StandardOutput& out, bool* read_stdin) {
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
  ListCheck check(shown_list, options, out);
  const bool read_failed = !check_lines(file, from_stdin, style, check, read_stdin);
  const Tally& tally = check.tally();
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
  if (tally.good_lines == 0) {
    print_error(shown_list + ": no properly formatted checksum lines found");
    return false;
  }
  if (options.verbosity != Md5Verbosity::kStatus) warn_of(shown_list, options, tally);
  // Every listed file was read and matched, so at least one matched, unless --ignore-missing
  // skipped them all: a list that verified nothing does not pass.
  return tally.unreadable == 0 && tally.mismatched == 0 && tally.matched > 0 &&
         (!options.strict || tally.bad_lines == 0);
}

}  // namespace cipherkit_cli
