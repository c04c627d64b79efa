// The cipherkit command-line tool: file names quoted for messages.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_SHELL_QUOTE_H
#define CIPHERKIT_TOOLS_SHELL_QUOTE_H

#include <string>

namespace cipherkit_cli {

// A file name as it appears in error messages: unchanged when it is plain, otherwise quoted the
// way a POSIX shell would read it back ('a b', "it's", 'a'$'\n''b').
// Which characters beyond ASCII are printable, and so shown as they are, follows the C library's
// current LC_CTYPE: in the C locale every byte above 0x7F is written as an octal escape.
std::string quote_name(const std::string& name);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_SHELL_QUOTE_H
