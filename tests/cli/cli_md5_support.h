// The fixture of the md5 tests: a folder of awkward names and contents, and runs of md5sum and of
// `cipherkit md5` on the same arguments and input, compared byte for byte.
#ifndef CIPHERKIT_TESTS_CLI_CLI_MD5_SUPPORT_H
#define CIPHERKIT_TESTS_CLI_CLI_MD5_SUPPORT_H

#include <string>
#include <vector>

#include "cli_support.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {

// md5sum's messages start with "md5sum: "; the tool's with "cipherkit: ".
inline std::string as_tool_messages(const std::string& md5sum_err) {
  std::string out;
  for (const std::string& line : lines(md5sum_err)) {
    out += (line.compare(0, 8, "md5sum: ") == 0 ? "cipherkit: " + line.substr(8) : line) + "\n";
  }
  return out;
}

inline std::string printable(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    text += " [";
    for (char c : arg) text += c == '\n' ? std::string("\\n") : std::string(1, c);
    text += "]";
  }
  return text;
}

// The command lines that check `list` under each set of options: -c, the options, the list.
inline std::vector<std::vector<std::string>> check_commands(
    const std::string& list, const std::vector<std::vector<std::string>>& option_sets) {
  std::vector<std::vector<std::string>> commands;
  for (const std::vector<std::string>& options : option_sets) {
    std::vector<std::string> args = {"-c"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(list);
    commands.push_back(args);
  }
  return commands;
}

class CliMd5 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(CIPHERKIT_MD5SUM).empty()) GTEST_SKIP() << "md5sum not found";
    dir_.write("plain", "abc");
    dir_.write("a b", "The quick brown fox jumps over the lazy dog");
    dir_.write("back\\slash", std::string(4097, 'a'));
    dir_.write("new\nline", "x");
    dir_.write("cr\rname", "y");
    dir_.write("tab\tand 'quote'", "z");
    dir_.write("empty", "");
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7 + (i >> 8));
    dir_.write("binary", bytes);
    run_program("/bin/mkdir", {dir_.path() + "/dir"});
  }

  RunOptions in_dir(const std::string& input) const {
    RunOptions options;
    options.cwd = dir_.path();
    options.input = input;
    return options;
  }

  // Runs md5sum and the tool with the same arguments and input in the fixture's directory.
  void expect_same(const std::vector<std::string>& args, const std::string& input = "") {
    SCOPED_TRACE("arguments:" + printable(args));
    const Result expected = run_program(CIPHERKIT_MD5SUM, args, in_dir(input));
    const Result actual = run_tool(with_md5(args), in_dir(input));
    expect_same_result(actual, expected);
  }

  // The same, with a shell redirection applied to both programs: "<&-" closes standard input,
  // ">&-" standard output, ">/dev/full" makes every write fail with ENOSPC.
  void expect_same_redirected(const std::string& redirection, const std::vector<std::string>& args,
                              const std::string& input = "") {
    SCOPED_TRACE("redirection " + redirection + ", arguments:" + printable(args));
    // sh -c SCRIPT DIR PROGRAM ARG...: DIR first in PATH, so that md5sum runs under its bare
    // name, which its messages carry.
    const std::string script = "PATH=\"$0:$PATH\"; exec \"$@\" " + redirection;
    std::vector<std::string> md5sum = {"-c", script, directory_of(CIPHERKIT_MD5SUM), "md5sum"};
    md5sum.insert(md5sum.end(), args.begin(), args.end());
    std::vector<std::string> tool = {"-c", script, directory_of(CIPHERKIT_TOOL), CIPHERKIT_TOOL};
    const std::vector<std::string> tool_args = with_md5(args);
    tool.insert(tool.end(), tool_args.begin(), tool_args.end());
    const Result expected = run_program("/bin/sh", md5sum, in_dir(input));
    const Result actual = run_program("/bin/sh", tool, in_dir(input));
    expect_same_result(actual, expected);
  }

  static std::vector<std::string> with_md5(const std::vector<std::string>& args) {
    std::vector<std::string> tool_args = {"md5"};
    tool_args.insert(tool_args.end(), args.begin(), args.end());
    return tool_args;
  }

  static std::string directory_of(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
  }

  static void expect_same_result(const Result& actual, const Result& expected) {
    EXPECT_EQ(actual.out, expected.out);
    EXPECT_EQ(actual.err, as_tool_messages(expected.err));
    EXPECT_EQ(actual.status, expected.status);
  }

  // A digest list written by md5sum itself with the given options.
  std::string list_from_md5sum(const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = dir_.path();
    return run_program(CIPHERKIT_MD5SUM, args, options).out;
  }

  TempDir dir_;
};

inline const std::vector<std::string> kNames = {
    "plain", "a b", "back\\slash", "new\nline", "cr\rname", "tab\tand 'quote'", "empty", "binary"};

}  // namespace cipherkit_cli_test

#endif  // CIPHERKIT_TESTS_CLI_CLI_MD5_SUPPORT_H
