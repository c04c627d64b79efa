// `cipherkit md5` against coreutils md5sum: the same arguments, files and input must give the
// same standard output and exit status byte for byte, and the same messages (apart from the
// program name). Usage errors are the one planned difference (the tool exits 2 with one line).
#include <sys/resource.h>

#include <string>
#include <vector>

#include "cli_support.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {
namespace {

// md5sum's messages start with "md5sum: "; the tool's with "cipherkit: ".
std::string as_tool_messages(const std::string& md5sum_err) {
  std::string out;
  for (const std::string& line : lines(md5sum_err)) {
    out += (line.compare(0, 8, "md5sum: ") == 0 ? "cipherkit: " + line.substr(8) : line) + "\n";
  }
  return out;
}

std::string printable(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    text += " [";
    for (char c : arg) text += c == '\n' ? std::string("\\n") : std::string(1, c);
    text += "]";
  }
  return text;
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

  // Runs md5sum and the tool with the same arguments and input in the fixture's directory.
  void expect_same(const std::vector<std::string>& args, const std::string& input = "") {
    SCOPED_TRACE("arguments:" + printable(args));
    RunOptions options;
    options.cwd = dir_.path();
    options.input = input;
    const Result expected = run_program(CIPHERKIT_MD5SUM, args, options);
    std::vector<std::string> tool_args = {"md5"};
    tool_args.insert(tool_args.end(), args.begin(), args.end());
    const Result actual = run_tool(tool_args, options);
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

const std::vector<std::string> kNames = {
    "plain", "a b", "back\\slash", "new\nline", "cr\rname", "tab\tand 'quote'", "empty", "binary"};

TEST_F(CliMd5, DigestLinesMatchMd5sum) {
  for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{
           {}, {"-b"}, {"-t"}, {"--tag"}, {"-z"}, {"--tag", "-z"}}) {
    std::vector<std::string> args = mode;
    args.insert(args.end(), kNames.begin(), kNames.end());
    expect_same(args);
  }
}

TEST_F(CliMd5, StandardInputMatchesMd5sum) {
  expect_same({}, "abc");
  expect_same({}, "");
  expect_same({"-"}, std::string(100000, 'q'));
  expect_same({"--tag", "-", "plain", "-"}, "from stdin");  // the second "-" reads nothing
  expect_same({"--", "-b"}, "");                            // "--" ends the options
}

TEST_F(CliMd5, UnreadableFilesMatchMd5sum) {
  // Missing files and directories are reported, the others still digested, the status is 1.
  expect_same({"plain", "missing", "dir", "a b"});
  expect_same({"no such", "it's", "new\nmissing", "back\\missing", "x$y", ""});
}

TEST_F(CliMd5, CheckingListsWrittenByMd5sum) {
  std::vector<std::string> args = kNames;
  dir_.write("text.md5", list_from_md5sum(args));
  args.insert(args.begin(), "-b");
  dir_.write("binary.md5", list_from_md5sum(args));
  args[0] = "--tag";
  dir_.write("tagged.md5", list_from_md5sum(args));
  for (const char* list : {"text.md5", "binary.md5", "tagged.md5"}) {
    expect_same({"-c", list});
    expect_same({"--check", "--quiet", list});
    expect_same({"-c", "--status", list});
  }
  expect_same({"-c"}, list_from_md5sum(kNames));  // the list on standard input
  expect_same({"-c", "text.md5", "tagged.md5"});
}

// A list with a bit of everything: OK, mismatch, missing, directory, improperly formatted lines,
// ignored lines, CRLF, escapes, upper-case digits and the accepted spacing variants.
const char kMixedList[] =
    "900150983cd24fb0d6963f7d28e17f72  plain\n"
    "00000000000000000000000000000000  a b\n"
    "garbage line\n"
    "\n"
    "# a comment\n"
    "d41d8cd98f00b204e9800998ecf8427e  missing\n"
    "900150983cd24fb0d6963f7d28e17f7  plain\n"
    "d41d8cd98f00b204e9800998ecf8427e *empty\r\n"
    "D41D8CD98F00B204E9800998ECF8427E empty\n"
    "\t d41d8cd98f00b204e9800998ecf8427e\tempty\n"
    "9dd4e46126cf2c3acbb6d7a63dd3b9e0  dir\n"
    "\\9dd4e461268c8034f5c8564e155c67a6  new\\nline\n"
    "\\9dd4e461268c8034f5c8564e155c67a6  bad\\escape\n"
    "MD5 (cr\rname) = 415290769594460e2e485922904f345d\n"
    "MD5(plain)= 900150983cd24fb0d6963f7d28e17f72\n"
    "MD5 (plain) = 900150983cd24fb0d6963f7d28e17f72 \n"
    "SHA1 (plain) = 900150983cd24fb0d6963f7d28e17f72\n"
    "900150983cd24fb0d6963f7d28e17f72  \n"
    "900150983cd24fb0d6963f7d28e17f72 *\n"
    "  \n";

TEST_F(CliMd5, CheckingAMixedListMatchesMd5sum) {
  dir_.write("mixed.md5", kMixedList);
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {},
           {"--quiet"},
           {"--status"},
           {"--warn"},
           {"-w", "--quiet"},  // the last of --warn, --quiet and --status wins
           {"--status", "-w"},
           {"--strict"},
           {"--ignore-missing"},
           {"--status", "--ignore-missing", "--strict"},
       }) {
    std::vector<std::string> args = {"-c"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("mixed.md5");
    expect_same(args);
  }
  expect_same({"-cw", "-"}, kMixedList);
}

TEST_F(CliMd5, CheckingEdgeListsMatchesMd5sum) {
  dir_.write("improper.md5", "not a digest line\n");
  dir_.write("blank.md5", "");
  dir_.write("one-improper.md5", "900150983cd24fb0d6963f7d28e17f72  plain\njunk");
  dir_.write("all-missing.md5", "900150983cd24fb0d6963f7d28e17f72  gone\n");
  dir_.write(
      "plural.md5",
      "00000000000000000000000000000000  plain\n00000000000000000000000000000000  plain\n"
      "x\ny\nd41d8cd98f00b204e9800998ecf8427e  gone\nd41d8cd98f00b204e9800998ecf8427e  gone\n");
  expect_same({"-c", "improper.md5"});
  expect_same({"-c", "-w", "improper.md5", "blank.md5"});
  expect_same({"-c", "one-improper.md5"});
  expect_same({"-c", "--strict", "one-improper.md5"});
  expect_same({"-c", "--ignore-missing", "all-missing.md5"});
  expect_same({"-c", "all-missing.md5", "no-such-list", "dir"});
  expect_same({"-c", "plural.md5"});
  // "DIGEST NAME" (one space) is accepted when it comes first; then the two-space form is read
  // as a name with a leading space, also in the lists that follow.
  dir_.write("reversed.md5",
             "900150983cd24fb0d6963f7d28e17f72 plain\nd41d8cd98f00b204e9800998ecf8427e  empty\n");
  dir_.write("gnu.md5", "d41d8cd98f00b204e9800998ecf8427e  empty\n");
  expect_same({"-c", "reversed.md5"});
  expect_same({"-c", "gnu.md5", "reversed.md5"});
  expect_same({"-c", "reversed.md5", "gnu.md5"});
  expect_same({"plain", "-c", "improper.md5"});  // options may follow operands
}

TEST(CliMd5Streaming, StandardInputIsStreamedInFixedMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizers reserve large address ranges";
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
  GTEST_SKIP() << "sanitizers reserve large address ranges";
#endif
#endif
  if (tool_is_emulated()) GTEST_SKIP() << "the limit would apply to the emulator";
  // 256 MiB through a pipe into a process whose whole address space is limited to 128 MiB:
  // holding the input would fail. The digest of 256 MiB of 'a' comes from md5sum's own output.
  if (std::string(CIPHERKIT_MD5SUM).empty()) GTEST_SKIP() << "md5sum not found";
  RunOptions options;
  options.input = std::string(1 << 20, 'a');
  options.input_repeat = 256;
  const Result expected = run_program(CIPHERKIT_MD5SUM, {}, options);
  options.address_limit = 128ul << 20;
  const Result actual = run_tool({"md5"}, options);
  EXPECT_EQ(actual.status, 0) << actual.err;
  EXPECT_EQ(actual.out, expected.out);
}

TEST(CliMd5Errors, UnreadableFileIsOneMessageAndStatusOne) {
  const Result r = run_tool({"md5", "/nonexistent/file"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "cipherkit: /nonexistent/file: No such file or directory\n");
}

TEST(CliMd5Errors, MalformedCheckLinesAreCountedAndWarnedAbout) {
  TempDir dir;
  const std::string list = dir.write("list.md5", "900150983cd24fb0d6963f7d28e17f72\n\nxyz\n");
  const Result r = run_tool({"md5", "-c", "--warn", list});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "cipherkit: " + list + ": 1: improperly formatted MD5 checksum line\n" +
                       "cipherkit: " + list + ": 3: improperly formatted MD5 checksum line\n" +
                       "cipherkit: " + list + ": no properly formatted checksum lines found\n");
}

}  // namespace
}  // namespace cipherkit_cli_test
