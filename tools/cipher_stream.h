// `cipherkit encrypt|decrypt CIPHER[-MODE] --key HEX ...`: data of any length in a mode of
// operation, streamed from a file or standard input to a file or standard output in fixed memory.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_CIPHER_STREAM_H
#define CIPHERKIT_TOOLS_CIPHER_STREAM_H

#include <cipherkit_block.h>

#include <string>
#include <vector>

#include "options.h"

namespace cipherkit_cli {

// The option ids of encrypt and decrypt, and their table.
enum CipherOption { kKey, kKeyFile, kIv, kIn, kOut, kHex, kNoPadding, kRounds };
const std::vector<OptionRule>& cipher_options();

// Runs the stream form; parsed holds at least one option of it and no --help.
int stream_command(cipherkit::Direction direction, const ParsedArgs& parsed);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_CIPHER_STREAM_H
