// cipherkit: check, use and measure the cipherkit library from a shell.
// SPDX-License-Identifier: MIT
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "cli.h"
#include "client/ciphers.h"
#include "standard_output.h"

namespace cipherkit_cli {

// Chooses a command from a table by the first argument, parses the rest with that command's
// options and turns the outcome into the exit status. main() hands the arguments to run(), which
// answers --help and --version itself and passes a known command name on to run_command(). The
// lookup, the help text and the lists of names in error messages all read the same table, so a new
// row reaches all three. Bad command lines are thrown as UsageError and printed in main(), which
// closes standard output last.
const char* const kVersion = CIPHERKIT_VERSION;

namespace {

// Declared ahead because the row below needs its address, while its body looks names up in the
// table that holds that row.
int help_command(const ParsedArgs& args);

// The row leaves out posix_order, which therefore keeps its default of false.
const Command kHelpCommand = {"help",
                              "help [COMMAND]",
                              "show this help, or a command's help",
                              {{"help", 'h', false, kHelpOption, true}},
                              main_help,
                              help_command};

// The tool's commands, in the order its help lists them.
const Command* const kCommands[] = {&kMd5Command,  &kEncryptCommand,  &kDecryptCommand,
                                    &kListCommand, &kSelftestCommand, &kSpeedCommand,
                                    &kHelpCommand};

// The match is exact, with no abbreviations; callers must handle nullptr for an unknown name.
const Command* find_command(const std::string& name) {
  for (const Command* command : kCommands) {
    if (name == command->name) return command;
  }
  return nullptr;
}

std::string expected_commands() {
  std::string names;
  for (const Command* command : kCommands) {
    // The separator goes in front of every name but the first, giving "a, b, c" with nothing to
    // trim at the end.
    names += std::string(names.empty() ? "" : ", ") + command->name;
  }
  return "expected one of " + names;
}

int help_command(const ParsedArgs& args) {
  if (args.operands.empty()) return print_text(main_help());
  if (args.operands.size() > 1) {
    throw UsageError("help", "unexpected argument '" + args.operands[1] + "'",
                     "expected at most one command name");
  }
  // The help comes from the same row that would run the command, so "help NAME" and "NAME --help"
  // print the same text.
  if (const Command* known = find_command(args.operands[0])) return print_text(known->help());
  throw UsageError("help", "unknown command '" + args.operands[0] + "'", expected_commands());
}

// Reads a command's line with its options and runs it.
int run_command(const Command& command, const std::vector<std::string>& args) {
  // Only the presence of the variable counts: set to an empty value, it still turns this on.
  const bool posix_order = command.posix_order && std::getenv("POSIXLY_CORRECT") != nullptr;
  const ParsedArgs parsed = parse_args(command.name, args, command.options, posix_order);
  // Options that act at once end the parsing, so either one is the last option.
  if (!parsed.options.empty() && parsed.options.back().id == kHelpOption) {
    return print_text(command.help());
  }
  if (!parsed.options.empty() && parsed.options.back().id == kVersionOption) {
    return print_version();
  }
  return command.run(parsed);
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError("", "missing command", expected_commands());
  const std::string& name = args[0];
  // The empty case has thrown above, so begin() + 1 is at most end(); a lone command name gives an
  // empty list.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (name == "--help" || name == "-h") return print_text(main_help());
  if (name == "--version" || name == "-V") {
    // Extra arguments are refused here, whereas --help above ignores whatever follows it.
    if (!rest.empty()) {
      throw UsageError("", "unexpected argument '" + rest[0] + "' after " + name,
                       "expected " + name + " alone");
    }
    return print_version();
  }
  if (const Command* command = find_command(name)) return run_command(*command, rest);
  // An empty name skips this branch and is reported below as the unknown command ''.
  if (!name.empty() && name[0] == '-') {
    throw UsageError("", "unknown option '" + name + "'",
                     "expected a command, --help or --version");
  }
  throw UsageError("", "unknown command '" + name + "'", expected_commands());
}

}  // namespace

std::string main_help() {
  std::string help =
      "Usage: cipherkit COMMAND [ARGUMENT...]\n"
      "Check, use and measure the cipherkit library.\n"
      "\n"
      "Commands:\n";
  for (const Command* command : kCommands) {
    const std::string usage = command->usage;
    // Summaries line up at column 33: two spaces, then the usage padded to 31. "help [COMMAND]"
    // has 14 characters and gets 17 spaces; a usage of 31 or more puts its summary on the next
    // line, after 33 spaces.
    help +=
        "  " + usage +
        (usage.size() < 31 ? std::string(31 - usage.size(), ' ') : "\n" + std::string(33, ' ')) +
        command->summary + "\n";
  }
  return help +
         "\n"
         "Ciphers: " +
         cipherkit_client::cipher_names(" and ") +
         ".\n"
         "'cipherkit list' shows their other names, key sizes, round counts and modes.\n"
         "\n"
         "Options:\n"
         "  -h, --help       show this help and exit\n"
         "  -V, --version    show the version and exit\n"
         "\n"
         "'cipherkit COMMAND --help' describes each command. Exit status: 0 on success, 1 when a\n"
         "check fails or a file cannot be read, 2 for a bad command line.\n";
}

}  // namespace cipherkit_cli

int main(int argc, char** argv) {
  using namespace cipherkit_cli;
  int status;
  // UsageError is itself a std::exception, so its handler must come first; in the other order a
  // bad command line would exit with 1 instead of 2.
  try {
    status = run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    print_error(error.what());
    status = kExitUsage;
  } catch (const std::exception& error) {
    print_error(error.what());
    status = kExitFailure;
  }
  // Whatever the command, a write to standard output that failed is reported, and fails the run.
  if (!standard_output().close()) status = kExitFailure;
  return status;
}
