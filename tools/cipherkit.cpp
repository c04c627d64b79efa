// cipherkit: check, use and measure the cipherkit library from a shell.
// SPDX-License-Identifier: MIT
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cipher_stream.h"
#include "cli.h"
#include "client/ciphers.h"
#include "list_command.h"

namespace cipherkit_cli {

const char* const kVersion = CIPHERKIT_VERSION;

std::string main_help() {
  return "Usage: cipherkit COMMAND [ARGUMENT...]\n"
         "Check, use and measure the cipherkit library.\n"
         "\n"
         "Commands:\n"
         "  md5 [FILE...]                  print or check MD5 (RFC 1321) digests, like md5sum\n"
         "  encrypt CIPHER[-MODE] --key HEX ...\n"
         "                                 encrypt data with " +
         cipherkit_client::cipher_names(" or ") +
         "\n"
         "  decrypt CIPHER[-MODE] --key HEX ...\n"
         "                                 decrypt data\n"
         "  encrypt|decrypt CIPHER KEY BLOCK...\n"
         "                                 encrypt or decrypt 8-byte blocks given in hex\n"
         "  list                           list the ciphers, modes, key sizes and defaults\n"
         "  selftest                       run the published known-answer tests\n"
         "  speed [ALGORITHM...]           measure each operation's speed on this machine\n"
         "  help [COMMAND]                 show this help, or a command's help\n"
         "\n"
         "Options:\n"
         "  -h, --help       show this help and exit\n"
         "  -V, --version    show the version and exit\n"
         "\n"
         "'cipherkit COMMAND --help' describes each command. Exit status: 0 on success, 1 when a\n"
         "check fails or a file cannot be read, 2 for a bad command line.\n";
}

namespace {

struct Command {
  const char* name;
  std::string (*help)();
};

const Command kCommands[] = {
    {"md5", [] { return std::string(kMd5Help); }},
    {"encrypt", [] { return cipher_help(cipherkit::Direction::encrypt); }},
    {"decrypt", [] { return cipher_help(cipherkit::Direction::decrypt); }},
    {"list", list_help},
    {"selftest", selftest_help},
    {"speed", speed_help},
};

const Command* find_command(const std::string& name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

const char kCommandList[] = "md5, encrypt, decrypt, list, selftest, speed, help";

int run(const std::vector<std::string>& args) {
  const std::string commands = std::string("expected one of ") + kCommandList;
  if (args.empty()) throw UsageError("", "missing command", commands);
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h") return print_text(main_help());
  if (command == "--version" || command == "-V") {
    if (!rest.empty()) {
      throw UsageError("", "unexpected argument '" + rest[0] + "' after " + command,
                       "expected " + command + " alone");
    }
    return print_version();
  }
  if (command == "help") {
    if (rest.empty() || rest[0] == "--help" || rest[0] == "-h") return print_text(main_help());
    if (rest.size() > 1) {
      throw UsageError("help", "unexpected argument '" + rest[1] + "'",
                       "expected at most one command name");
    }
    if (const Command* known = find_command(rest[0])) return print_text(known->help());
    throw UsageError("help", "unknown command '" + rest[0] + "'", commands);
  }
  if (command == "md5") return md5_command(rest);
  if (command == "encrypt") return cipher_command(cipherkit::Direction::encrypt, rest);
  if (command == "decrypt") return cipher_command(cipherkit::Direction::decrypt, rest);
  if (command == "list") return list_command(rest);
  if (command == "selftest") return selftest_command(rest);
  if (command == "speed") return speed_command(rest);
  if (!command.empty() && command[0] == '-') {
    throw UsageError("", "unknown option '" + command + "'",
                     "expected a command, --help or --version");
  }
  throw UsageError("", "unknown command '" + command + "'", commands);
}

}  // namespace

}  // namespace cipherkit_cli

int main(int argc, char** argv) {
  using namespace cipherkit_cli;
  int status;
  try {
    status = run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    print_error(error.what());
    return kExitUsage;
  } catch (const Failure& error) {
    print_error(error.what());
    return kExitFailure;
  } catch (const std::exception& error) {
    print_error(error.what());
    return kExitFailure;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    print_error("write error on standard output");
    return kExitFailure;
  }
  return status;
}
