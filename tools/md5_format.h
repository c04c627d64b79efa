// cipherkit md5: the lines it prints, and the escaping of names in them.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_MD5_FORMAT_H
#define CIPHERKIT_TOOLS_MD5_FORMAT_H

#include <string>

namespace cipherkit_cli {

// How digest lines are written.
struct Md5LineFormat {
  bool tag = false;     // "MD5 (NAME) = DIGEST" rather than "DIGEST  NAME"
  bool binary = false;  // "DIGEST *NAME"; no effect on tagged lines
  bool zero = false;    // end lines with NUL rather than newline, and escape no names
};

// One digest line with its delimiter. Unless format.zero, a name holding a backslash, newline or
// carriage return is written escaped (\\, \n, \r) on a line that starts with a backslash.
std::string md5_digest_line(const std::string& name, const std::string& hex,
                            const Md5LineFormat& format);

// One line of --check's report, "NAME: VERDICT\n". Only a name holding a newline (one that
// would span lines) is escaped, on a line that starts with a backslash.
std::string md5_verdict_line(const std::string& name, const char* verdict);

// The inverse of the escaping above, for a name read from an escaped digest line. False when
// the text holds a backslash not followed by '\\', 'n' or 'r', or a NUL.
bool md5_unescape_name(const std::string& text, std::string* name);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_MD5_FORMAT_H
