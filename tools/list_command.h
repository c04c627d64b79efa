// `cipherkit list`: every cipher with its names, key sizes and round counts, and every mode.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_LIST_COMMAND_H
#define CIPHERKIT_TOOLS_LIST_COMMAND_H

#include <string>
#include <vector>

namespace cipherkit_cli {

int list_command(const std::vector<std::string>& args);
std::string list_help();

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_LIST_COMMAND_H
