// cipherkit md5: print or check MD5 digests, with the output, check-file formats, messages and
// exit statuses of coreutils md5sum. The command line and the run over the files are here;
// reading files is in md5_read, the lines' format in md5_format, --check in md5_check, and
// standard output in standard_output.
// SPDX-License-Identifier: MIT
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "md5_check.h"
#include "md5_format.h"
#include "md5_read.h"
#include "standard_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cipherkit_cli {

namespace {

const char* const kMd5Help =
    "Usage: cipherkit md5 [OPTION]... [FILE]...\n"
    "Print or check MD5 (RFC 1321) digests, as md5sum does.\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -b, --binary          read in binary mode (marks lines with '*')\n"
    "  -c, --check           read digests from the FILEs and check them\n"
    "      --tag             print BSD-style lines: MD5 (FILE) = DIGEST\n"
    "  -j, --jobs=N          digest with N threads, 1 to 1024 (default: one for each CPU\n"
    "                        this process may use)\n"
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
    "Several files are read and digested at once, a few on each thread, and their lines come\n"
    "in the order of the names. The read buffers take at most 4 MiB in all, however many files\n"
    "and threads; --check reads its lists 16384 lines at a time.\n"
    "Exit status: 0 when every file was read (and, with --check, matched), 1 otherwise, 2 for a\n"
    "bad command line.\n";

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
  kJobs,
};

// Up to this many threads: their buffers share the 4 MiB of md5_many's default in whole pages.
constexpr unsigned long kMaxJobs = 1024;

// The value of -j/--jobs: a whole number from 1 to kMaxJobs.
unsigned parse_jobs(const ParsedOption& option) {
  const std::string& text = option.value;
  unsigned long jobs = 0;
  bool valid = !text.empty() && text.size() <= 4;
  for (char c : text) {
    valid = valid && c >= '0' && c <= '9';
    jobs = jobs * 10 + static_cast<unsigned long>(c - '0');
  }
  if (!valid || jobs < 1 || jobs > kMaxJobs) {
    throw UsageError("md5", option.name + " got '" + text + "'",
                     "a whole number from 1 to " + std::to_string(kMaxJobs));
  }
  return static_cast<unsigned>(jobs);
}

struct Settings {
  bool check = false;
  bool mode_given = false;  // -b or -t
  Md5LineFormat format;     // --tag also selects binary mode; a later -t then contradicts it
  Md5CheckOptions check_options;
  std::string check_only_option;  // the first option that only --check uses
};

// Reads the options in command-line order and rejects the combinations md5sum rejects.
Settings read_options(const std::vector<ParsedOption>& options) {
  Settings settings;
  for (const ParsedOption& option : options) {
    switch (option.id) {
      case kBinary:
      case kText:
        settings.format.binary = option.id == kBinary;
        settings.mode_given = true;
        break;
      case kTag:
        settings.format.tag = true;
        settings.format.binary = true;
        break;
      case kCheck:
        settings.check = true;
        break;
      case kZero:
        settings.format.zero = true;
        break;
      case kJobs:
        settings.check_options.jobs = parse_jobs(option);
        break;
      default:
        if (settings.check_only_option.empty()) settings.check_only_option = option.name;
        if (option.id == kIgnoreMissing) settings.check_options.ignore_missing = true;
        if (option.id == kStrict) settings.check_options.strict = true;
        if (option.id == kStatus) settings.check_options.verbosity = Md5Verbosity::kStatus;
        if (option.id == kQuiet) settings.check_options.verbosity = Md5Verbosity::kQuiet;
        if (option.id == kWarn) settings.check_options.verbosity = Md5Verbosity::kWarn;
        break;
    }
  }
  // In md5sum's order of precedence.
  if (settings.format.tag && !settings.format.binary) {
    throw UsageError("md5", "--tag does not support --text mode",
                     "expected no --text after --tag, or --binary");
  }
  if (settings.check) {
    if (settings.format.zero) {
      throw UsageError("md5", "the --zero option is not supported when verifying checksums",
                       "expected --check without it");
    }
    if (settings.format.tag) {
      throw UsageError("md5", "the --tag option is meaningless when verifying checksums",
                       "expected --check without it");
    }
    if (settings.mode_given) {
      throw UsageError("md5",
                       "the --binary and --text options are meaningless when verifying checksums",
                       "expected --check without them");
    }
  } else if (!settings.check_only_option.empty()) {
    throw UsageError(
        "md5",
        "the " + settings.check_only_option + " option is meaningful only when verifying checksums",
        "expected it with --check");
  }
  return settings;
}

// Prints a digest line for each file; returns the exit status.
int print_digests(const Settings& settings, const std::vector<std::string>& files,
                  StandardOutput& out) {
  int status = kExitOk;
  md5_read_files(files, settings.check_options.jobs, [&](std::size_t i, const Md5Reading& reading) {
    const std::string& name = files[i];
    if (reading.error != 0) {
      print_error(quote_name(name) + ": " + std::strerror(reading.error));
      status = kExitFailure;
      return;
    }
    out.write(md5_digest_line(name, reading.hex, settings.format));
  });
  return status;
}

// The end of every run that got past the command line: standard input, when it was read, is
// closed and a failure to close it reported, as md5sum does (standard output is closed by the
// tool after every command).
int finish(int status, bool read_stdin) {
  if (read_stdin && std::fclose(stdin) != 0) {
    print_error(std::string("standard input: ") + std::strerror(errno));
    status = kExitFailure;
  }
  return status;
}

int md5_command(const ParsedArgs& parsed) {
  StandardOutput& out = standard_output();
  const Settings settings = read_options(parsed.options);
  // Names in messages are quoted for the user's character set (see quote_name).
  std::setlocale(LC_CTYPE, "");
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> files = parsed.operands;
  if (files.empty()) files.push_back("-");
  bool read_stdin = false;
  if (!settings.check) {
    for (const std::string& name : files) read_stdin = read_stdin || name == "-";
    return finish(print_digests(settings, files, out), read_stdin);
  }
  bool all_ok = true;
  Md5LineStyle style = Md5LineStyle::kUnknown;
  for (const std::string& list : files) {
    all_ok = md5_check_list(list, settings.check_options, &style, out, &read_stdin) && all_ok;
  }
  return finish(all_ok ? kExitOk : kExitFailure, read_stdin);
}

}  // namespace

const Command kMd5Command = {
    "md5",
    "md5 [FILE...]",
    "print or check MD5 (RFC 1321) digests, like md5sum",
    {{"binary", 'b', false, kBinary},
     {"check", 'c', false, kCheck},
     {"tag", 0, false, kTag},
     {"text", 't', false, kText},
     {"zero", 'z', false, kZero},
     {"ignore-missing", 0, false, kIgnoreMissing},
     {"quiet", 0, false, kQuiet},
     {"status", 0, false, kStatus},
     {"strict", 0, false, kStrict},
     {"warn", 'w', false, kWarn},
     {"help", 0, false, kHelpOption, true},
     {"version", 0, false, kVersionOption, true},
     {"jobs", 'j', true, kJobs}},
    [] { return std::string(kMd5Help); },
    md5_command,
    true,  // md5sum's getopt: the POSIX order when POSIXLY_CORRECT is set, whatever its value
};

}  // namespace cipherkit_cli
