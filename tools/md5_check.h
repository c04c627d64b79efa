// cipherkit md5 --check: reading digest lists and checking the files they name.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_MD5_CHECK_H
#define CIPHERKIT_TOOLS_MD5_CHECK_H

#include <cstddef>
#include <string>

#include "standard_output.h"

namespace cipherkit_cli {

// How much --check reports; the last of --status, --quiet and --warn wins.
enum class Md5Verbosity { kStatus, kQuiet, kNormal, kWarn };

struct Md5CheckOptions {
  bool ignore_missing = false;  // a listed file that does not exist is skipped
  bool strict = false;          // an improperly formatted line makes the list fail
  Md5Verbosity verbosity = Md5Verbosity::kNormal;
  unsigned jobs = 0;  // threads digesting the listed files (0: one for each CPU)
};

// Which untagged form the digest lists use. The first untagged line that parses fixes it for
// the rest of the run, across lists: "DIGEST  NAME" / "DIGEST *NAME", or "DIGEST NAME".
enum class Md5LineStyle { kUnknown, kGnu, kBsdReversed };

// Checks one digest list ("-" is standard input): digests every file it names, several at a
// time (see md5_read_files), writes a verdict line per file to out (as the options ask) and the
// warnings and summary to standard error, all in the order of the list's lines. The list is
// read kMd5CheckWindow lines at a time, so memory use does not grow with its length. *read_stdin is
// set when standard input was read. Returns true when every listed file was read and matched, at
// least one was verified, and (with strict) every line was proper.
constexpr std::size_t kMd5CheckWindow = 16384;

bool md5_check_list(const std::string& list, const Md5CheckOptions& options, Md5LineStyle* style,
                    StandardOutput& out, bool* read_stdin);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_MD5_CHECK_H
