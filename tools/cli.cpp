// Helpers shared by the subcommands: errors, help and version output.
// SPDX-License-Identifier: MIT
#include "cli.h"

#include <cstdio>
#include <cstring>

namespace cipherkit_cli {

// Builds the messages and help entries the commands share and writes them to the standard streams.
// A UsageError composes its whole text on construction, so a handler needs only what().
const char* const kMayBeAKey = " (not shown: it may be a key)";

void print_error(const std::string& message) {
  std::fflush(stdout);
  // Built whole and written by size, so a percent sign in a message is never taken as a format.
  std::string line = "cipherkit: " + message + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

namespace {

std::string usage_message(const std::string& command, const std::string& problem,
                          const std::string& expected) {
  const std::string prefix = command.empty() ? "" : command + ": ";
  const std::string help =
      command.empty() ? "cipherkit --help" : "cipherkit " + command + " --help";
  return prefix + problem + "; " + expected + " (see '" + help + "')";
}

}  // namespace

UsageError::UsageError(const std::string& command, const std::string& problem,
                       const std::string& expected)
    : std::runtime_error(usage_message(command, problem, expected)) {}

int print_text(const char* text) {
  std::fputs(text, stdout);
  return kExitOk;
}

int print_text(const std::string& text) { return print_text(text.c_str()); }

std::string help_entry(const std::string& name, const std::string& text) {
  // Text starts at column 9, where continuation lines also start: "des" gets four spaces after it,
  // and a name of seven or more characters gets one.
  std::string entry = "  " + name + std::string(name.size() < 7 ? 7 - name.size() : 1, ' ');
  for (char c : text) entry += c == '\n' ? std::string("\n         ") : std::string(1, c);
  return entry + "\n";
}

int print_version() {
  std::printf("cipherkit %s\n", kVersion);
  return kExitOk;
}

}  // namespace cipherkit_cli
