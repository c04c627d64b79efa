// cipherkit md5: print or check MD5 digests, with the output, check-file formats, messages and
// exit statuses of coreutils md5sum.
// SPDX-License-Identifier: MIT
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cipherkit.h"
#include "cli.h"
#include "md5/md5.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cipherkit_cli {

const char* const kMd5Help =
    "Usage: cipherkit md5 [OPTION]... [FILE]...\n"
    "Print or check MD5 (RFC 1321) digests, as md5sum does.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -b, --binary          read in binary mode (marks lines with '*')\n"
    "  -c, --check           read digests from the FILEs and check them\n"
    "      --tag             print BSD-style lines: MD5 (FILE) = DIGEST\n"
    "  -t, --text            read in text mode (the default; the same bytes are read)\n"
    "  -z, --zero            end each output line with NUL, not newline, and do not escape\n"
    "                        file names\n"
    "\n"
    "Only when checking:\n"
    "      --ignore-missing  don't fail or report status for missing files\n"
    "      --quiet           don't print OK for each successfully verified file\n"
    "      --status          don't output anything, the exit status shows success\n"
    "      --strict          exit non-zero for improperly formatted digest lines\n"
    "  -w, --warn            warn about improperly formatted digest lines\n"
    "\n"
    "      --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Output lines are 'DIGEST  FILE' (or 'DIGEST *FILE' with --binary). A name holding a\n"
    "backslash, newline or carriage return is written escaped (\\\\, \\n, \\r) on a line that\n"
    "starts with a backslash. --check reads these lines and the --tag form, prints 'FILE: OK',\n"
    "'FILE: FAILED' or 'FILE: FAILED open or read', and warns about mismatches, unreadable files\n"
    "and improperly formatted lines on standard error.\n"
    "Exit status: 0 when every file was read (and, with --check, matched), 1 otherwise, 2 for a\n"
    "bad command line.\n";

namespace {

enum OptionId {
  kBinary,
  kCheck,
  kTag,
  kText,
  kZero,
  kIgnoreMissing,
  kQuiet,
  kStatus,
  kStrict,
  kWarn,
  kHelp,
  kVersionOption,
};

const std::vector<OptionSpec> kOptions = {
    {"binary", 'b', false, kBinary}, {"check", 'c', false, kCheck},
    {"tag", 0, false, kTag},         {"text", 't', false, kText},
    {"zero", 'z', false, kZero},     {"ignore-missing", 0, false, kIgnoreMissing},
    {"quiet", 0, false, kQuiet},     {"status", 0, false, kStatus},
    {"strict", 0, false, kStrict},   {"warn", 'w', false, kWarn},
    {"help", 0, false, kHelp},       {"version", 0, false, kVersionOption},
};

// How much --check reports; the last of --status, --quiet and --warn wins.
enum class Verbosity { kStatus, kQuiet, kNormal, kWarn };

struct Settings {
  bool check = false;
  bool binary = false;
  bool mode_given = false;  // -b or -t
  bool text_given = false;
  bool tag = false;
  bool zero = false;
  bool ignore_missing = false;
  bool strict = false;
  Verbosity verbosity = Verbosity::kNormal;
  std::string check_only_option;  // the first option that only --check uses
};

std::string system_error(int error) { return error != 0 ? std::strerror(error) : "read error"; }

// Streams an open file through the digest core in fixed-size pieces; memory use does not
// depend on the input's size. False with *error set (an errno value) on a read error.
bool digest_stream(std::FILE* file, unsigned char hex[33], int* error) {
  static unsigned char buffer[1 << 16];
  Md5Context context;
  md5_begin(&context);
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    if (got > 0) md5_absorb(&context, buffer, static_cast<std::uint32_t>(got));
    if (got < sizeof buffer) break;
  }
  unsigned char digest[16];
  md5_finish(&context, digest);
  if (std::ferror(file)) {
    *error = errno;
    return false;
  }
  md5_to_hex(digest, hex);
  return true;
}

// The digest of a named file ("-" is standard input). Regular files go through
// CEncrypt::MD5_FromFile; pipes, devices and files too large for it are streamed here.
bool digest_file(CEncrypt& library, const std::string& name, std::string* hex, int* error) {
  unsigned char text[33];
  if (name == "-") {
    const bool ok = digest_stream(stdin, text, error);
    std::clearerr(stdin);
    if (ok) hex->assign(reinterpret_cast<char*>(text), 32);
    return ok;
  }
  errno = 0;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    *error = errno;
    return false;
  }
  struct stat info;
  const bool regular = fstat(fileno(file), &info) == 0 && (info.st_mode & S_IFMT) == S_IFREG;
  if (regular && static_cast<std::uint64_t>(info.st_size) <= 0xFFFFFFFFu) {
    std::fclose(file);
    if (library.MD5_FromFile(name.c_str(), text)) {
      hex->assign(reinterpret_cast<char*>(text), 32);
      return true;
    }
    // Unreadable after all, or it changed size: read it here to learn why.
    errno = 0;
    file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
      *error = errno;
      return false;
    }
  }
  const bool ok = digest_stream(file, text, error);
  std::fclose(file);
  if (ok) hex->assign(reinterpret_cast<char*>(text), 32);
  return ok;
}

bool needs_escape(const std::string& name, bool newline_only) {
  for (char c : name) {
    if (c == '\n' || (!newline_only && (c == '\\' || c == '\r'))) return true;
  }
  return false;
}

std::string escape(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

void write_out(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int compute(CEncrypt& library, const Settings& settings, const std::vector<std::string>& files) {
  int status = kExitOk;
  for (const std::string& name : files) {
    std::string hex;
    int error = 0;
    if (!digest_file(library, name, &hex, &error)) {
      print_error(quote_name(name) + ": " + system_error(error));
      status = kExitFailure;
      continue;
    }
    const bool escaped = !settings.zero && needs_escape(name, false);
    const std::string shown = escaped ? escape(name) : name;
    std::string line = escaped ? "\\" : "";
    if (settings.tag) {
      line += "MD5 (" + shown + ") = " + hex;
    } else {
      line += hex + (settings.binary ? " *" : "  ") + shown;
    }
    line += settings.zero ? '\0' : '\n';
    write_out(line);
  }
  return status;
}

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

enum class LineKind { kIgnored, kBad, kGood };
// Which untagged form the digest lists use; fixed by the first untagged line that parses.
enum class LineStyle { kUnknown, kGnu, kBsdReversed };

// Parses one line of a digest list (without its newline): "DIGEST  NAME", "DIGEST *NAME",
// "DIGEST NAME", or the tagged "MD5 (NAME) = DIGEST", each optionally preceded by blanks and by a
// backslash that marks an escaped name. Empty lines and lines starting with '#' are ignored.
// *style records the untagged form in use.
LineKind parse_line(std::string line, LineStyle* style, std::string* name, std::string* digest) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || line[0] == '#') return LineKind::kIgnored;
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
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
    while (k < n && line[k] == ' ') ++k;
    if (k >= n || line[k] != '=') return LineKind::kBad;
    ++k;
    while (k < n && line[k] == ' ') ++k;
    *digest = line.substr(k);
    if (digest->size() != 32 || !is_hex(*digest)) return LineKind::kBad;
  } else {
    if (n - i < 34) return LineKind::kBad;
    *digest = line.substr(i, 32);
    const std::size_t j = i + 32;
    if (!is_hex(*digest) || (line[j] != ' ' && line[j] != '\t')) return LineKind::kBad;
    // "DIGEST  NAME" / "DIGEST *NAME", or the reversed-BSD "DIGEST NAME". The first line that
    // parses fixes which of the two the rest of the input may use.
    const bool gnu = n - j >= 3 && (line[j + 1] == ' ' || line[j + 1] == '*');
    if (gnu && *style != LineStyle::kBsdReversed) {
      *style = LineStyle::kGnu;
      raw = line.substr(j + 2);
    } else if (*style != LineStyle::kGnu) {
      *style = LineStyle::kBsdReversed;
      raw = line.substr(j + 1);
    } else {
      return LineKind::kBad;
    }
  }
  if (!escaped) {
    *name = raw;
  } else {
    name->clear();
    for (std::size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] != '\\') {
        *name += raw[k];
        continue;
      }
      if (++k == raw.size()) return LineKind::kBad;
      if (raw[k] == '\\') {
        *name += '\\';
      } else if (raw[k] == 'n') {
        *name += '\n';
      } else if (raw[k] == 'r') {
        *name += '\r';
      } else {
        return LineKind::kBad;
      }
    }
  }
  *digest = lower(*digest);
  return LineKind::kGood;
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Checks one digest list; returns true when everything in it was in order.
bool check_list(CEncrypt& library, const Settings& settings, LineStyle* style,
                const std::string& list) {
  const bool from_stdin = list == "-";
  const std::string shown_list = quote_name(from_stdin ? "standard input" : list);
  std::FILE* file = stdin;
  if (!from_stdin) {
    errno = 0;
    file = std::fopen(list.c_str(), "rb");
    if (file == nullptr) {
      print_error(shown_list + ": " + system_error(errno));
      return false;
    }
  }
  std::size_t line_number = 0, bad_lines = 0, good_lines = 0, unreadable = 0, mismatched = 0,
              verified = 0;
  const bool report = settings.verbosity != Verbosity::kStatus;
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
    const LineKind kind = parse_line(line, style, &name, &expected);
    if (kind == LineKind::kIgnored) continue;
    if (kind == LineKind::kBad) {
      ++bad_lines;
      if (settings.verbosity == Verbosity::kWarn) {
        print_error(shown_list + ": " + std::to_string(line_number) +
                    ": improperly formatted MD5 checksum line");
      }
      continue;
    }
    ++good_lines;
    const std::string shown = needs_escape(name, true) ? "\\" + escape(name) : name;
    std::string actual;
    int error = 0;
    if (!digest_file(library, name, &actual, &error)) {
      if (settings.ignore_missing && error == ENOENT) continue;
      ++unreadable;
      print_error(quote_name(name) + ": " + system_error(error));
      if (report) write_out(shown + ": FAILED open or read\n");
      continue;
    }
    ++verified;
    if (actual != expected) {
      ++mismatched;
      if (report) write_out(shown + ": FAILED\n");
    } else if (settings.verbosity >= Verbosity::kNormal) {
      write_out(shown + ": OK\n");
    }
  }
  if (from_stdin) {
    std::clearerr(stdin);
  } else {
    std::fclose(file);
  }
  if (read_failed) {
    print_error(shown_list + ": read error");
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
    if (settings.ignore_missing && verified == 0) {
      print_error(shown_list + ": no file was verified");
    }
  }
  return unreadable == 0 && mismatched == 0 && (!settings.strict || bad_lines == 0) &&
         (!settings.ignore_missing || verified > 0);
}

}  // namespace

int md5_command(const std::vector<std::string>& args) {
  const ParsedArgs parsed = parse_args("md5", args, kOptions);
  Settings settings;
  for (const ParsedOption& option : parsed.options) {
    switch (option.id) {
      case kHelp:
        return print_text(kMd5Help);
      case kVersionOption:
        return print_version();
      case kBinary:
      case kText:
        settings.binary = option.id == kBinary;
        settings.text_given = option.id == kText;
        settings.mode_given = true;
        break;
      case kCheck:
        settings.check = true;
        break;
      case kTag:
        settings.tag = true;
        break;
      case kZero:
        settings.zero = true;
        break;
      default:
        if (settings.check_only_option.empty()) settings.check_only_option = option.name;
        if (option.id == kIgnoreMissing) settings.ignore_missing = true;
        if (option.id == kStrict) settings.strict = true;
        if (option.id == kStatus) settings.verbosity = Verbosity::kStatus;
        if (option.id == kQuiet) settings.verbosity = Verbosity::kQuiet;
        if (option.id == kWarn) settings.verbosity = Verbosity::kWarn;
        break;
    }
  }
  if (settings.check) {
    if (settings.tag) {
      throw UsageError("md5: the --tag option is meaningless when verifying checksums");
    }
    if (settings.mode_given) {
      throw UsageError(
          "md5: the --binary and --text options are meaningless when verifying checksums");
    }
    if (settings.zero) {
      throw UsageError("md5: the --zero option is not supported when verifying checksums");
    }
  } else {
    if (!settings.check_only_option.empty()) {
      throw UsageError("md5: the " + settings.check_only_option +
                       " option is meaningful only when verifying checksums (with --check)");
    }
    if (settings.tag && settings.text_given) {
      throw UsageError("md5: --tag does not support --text mode; drop --text or use --binary");
    }
  }
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> files = parsed.operands;
  if (files.empty()) files.push_back("-");
  CEncrypt library;
  if (!settings.check) return compute(library, settings, files);
  bool all_ok = true;
  LineStyle style = LineStyle::kUnknown;
  for (const std::string& list : files) {
    all_ok = check_list(library, settings, &style, list) && all_ok;
  }
  return all_ok ? kExitOk : kExitFailure;
}

}  // namespace cipherkit_cli
