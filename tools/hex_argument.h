// Keys, IVs and blocks typed in hex on the command line, read by one function for both forms of
// encrypt and decrypt, so that their mistakes are worded alike.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_HEX_ARGUMENT_H
#define CIPHERKIT_TOOLS_HEX_ARGUMENT_H

#include <string>

#include "client/bytes.h"

namespace cipherkit_cli {

// The bytes of a hex argument. what names it in messages ("the key", "block 2"), which give the
// place of a wrong character but never the character, since the argument may be a key; expected
// ends them ("expected two hex digits per byte"). Throws UsageError naming the command.
cipherkit_client::Bytes hex_argument(const std::string& command, const std::string& what,
                                     const std::string& text, const std::string& expected);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_HEX_ARGUMENT_H
