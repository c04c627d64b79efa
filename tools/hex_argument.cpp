// A hex argument of encrypt or decrypt; see hex_argument.h.
// SPDX-License-Identifier: MIT
#include "hex_argument.h"

#include <utility>

#include "cli.h"

namespace cipherkit_cli {

// Converts hex text with from_hex() and rewords its two errors as a UsageError. The reported
// position is counted from one, so position 0 becomes "character 1"; an odd length is reported as
// a digit count.
cipherkit_client::Bytes hex_argument(const std::string& command, const std::string& what,
                                     const std::string& text, const std::string& expected) {
  cipherkit_client::HexParse parsed = cipherkit_client::from_hex(text);
  if (parsed.error == cipherkit_client::HexParse::Error::not_hex) {
    throw UsageError(
        command,
        "character " + std::to_string(parsed.position + 1) + " of " + what + " is not a hex digit",
        expected);
  }
  if (parsed.error == cipherkit_client::HexParse::Error::odd_length) {
    throw UsageError(command, what + " has " + std::to_string(text.size()) + " hex digits",
                     expected);
  }
  // bytes is a member of a local, which a plain return would copy.
  return std::move(parsed.bytes);
}

}  // namespace cipherkit_cli
