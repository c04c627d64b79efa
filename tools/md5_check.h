// cipherkit md5 --check: reading digest lists and checking the files they name.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_MD5_CHECK_H
#define CIPHERKIT_TOOLS_MD5_CHECK_H

#include <string>

#include "md5_output.h"

namespace cipherkit_cli {

// How much --check reports; the last of --status, --quiet and --warn wins.
enum class Md5Verbosity { kStatus, kQuiet, kNormal, kWarn };

struct Md5CheckOptions {
  bool ignore_missing = false;  // a listed file that does not exist is skipped
  bool strict = false;          // an improperly formatted line makes the list fail
  Md5Verbosity verbosity = Md5Verbosity::kNormal;
};

// Which untagged form the digest lists use. The first untagged line that parses fixes it for
// the rest of the run, across lists: "DIGEST  NAME" / "DIGEST *NAME", or "DIGEST NAME".
enum class Md5LineStyle { kUnknown, kGnu, kBsdReversed };

// Checks one digest list ("-" is standard input): digests every file it names, writes a
// verdict line per file to out (as the options ask) and the warnings and summary to standard
// error. *read_stdin is set when standard input was read. Returns true when every listed file
// was read and matched, at least one was verified, and (with strict) every line was proper.
bool md5_check_list(const std::string& list, const Md5CheckOptions& options, Md5LineStyle* style,
                    Md5Output& out, bool* read_stdin);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_MD5_CHECK_H
