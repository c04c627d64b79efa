// The cipherkit command-line tool: what the subcommands share (errors, exit statuses, help and
// version output; option parsing and quoting of names through options.h and shell_quote.h) and
// the subcommands themselves.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_CLI_H
#define CIPHERKIT_TOOLS_CLI_H

#include <cipherkit_block.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "options.h"      // parse_args and its option tables
#include "shell_quote.h"  // quote_name

namespace cipherkit_cli {

// Exit statuses: 0 success, 1 a check failed or a file could not be read, 2 a usage error.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A bad command line. main() prints it as one line of standard error and exits with kExitUsage:
//   cipherkit: COMMAND: PROBLEM; EXPECTED (see 'cipherkit COMMAND --help')
// PROBLEM says what was wrong, EXPECTED what would have been right. COMMAND is empty for the
// tool's own command line, before a command is named: "cipherkit: PROBLEM; EXPECTED (see
// 'cipherkit --help')".
class UsageError : public std::runtime_error {
 public:
  UsageError(const std::string& command, const std::string& problem, const std::string& expected);
};

// Any other error that ends the command: printed the same way, exit status kExitFailure.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& what) : std::runtime_error(what) {}
};

// Said in place of an operand of encrypt or decrypt in a message: any of them may be a key (KEY
// is one in the block form, and so is a key typed in the wrong place), so messages name an
// operand by its place and never show its text.
extern const char* const kMayBeAKey;

// Writes "cipherkit: <message>\n" to standard error, after flushing standard output so that the
// two streams stay in order on a terminal.
void print_error(const std::string& message);

// The project version, e.g. "1.0.0".
extern const char* const kVersion;

// One command of the tool: a row of the tool's table of commands (cipherkit.cpp), which the
// tool's help, `cipherkit help` and the dispatch all read. The tool reads the command line with
// parse_args and the row's options; an option with the id kHelpOption or kVersionOption prints
// the help or the version, and anything else goes to run, whose result is the exit status.
struct Command {
  const char* name;
  const char* usage;    // its line in 'cipherkit --help', e.g. "md5 [FILE...]"
  const char* summary;  // what it does, after the usage on that line
  std::vector<OptionRule> options;
  std::string (*help)();  // printed by --help and 'cipherkit help NAME'
  int (*run)(const ParsedArgs& args);
  // With POSIXLY_CORRECT set, the first operand ends the options, as in md5sum.
  bool posix_order = false;
};
extern const Command kMd5Command, kEncryptCommand, kDecryptCommand, kListCommand, kSelftestCommand,
    kSpeedCommand;
// One entry of a list in a help text: "  des    text", a "\n" in text continuing the entry on an
// indented line.
std::string help_entry(const std::string& name, const std::string& text);

// The tool's help, made from the table of commands and the cipher descriptions.
std::string main_help();

// Prints text to standard output; returns kExitOk.
int print_text(const char* text);
int print_text(const std::string& text);
// Prints "cipherkit VERSION"; returns kExitOk.
int print_version();

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_CLI_H
