// `cipherkit md5` against coreutils md5sum: the same arguments, files and input must give the
// same standard output and exit status byte for byte, and the same messages (apart from the
// program name). Usage errors are the one planned difference (the tool exits 2 with one line).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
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

// Sets an environment variable for the programs a test starts, and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_;
  std::string old_;
};

// What each write() of the command to its standard output carried, in order. Standard output
// is a SOCK_SEQPACKET socket, which keeps the boundaries of writes (a pipe would merge them);
// standard input and standard error are /dev/null.
std::vector<std::string> writes_of(const std::vector<std::string>& command,
                                   const std::string& cwd) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) throw std::runtime_error("socketpair");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(pair[1], 1) < 0 || dup2(null, 2) < 0) _exit(126);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pair[1]);
  std::vector<std::string> writes;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = recv(pair[0], buffer.data(), buffer.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    writes.emplace_back(buffer.data(), static_cast<std::size_t>(got));
  }
  close(pair[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return writes;
}

TEST_F(CliMd5, EveryWriteHoldsWholeLines) {
  // Several buffers' worth of lines, and one line of nearly 4 KiB: buffered output would split
  // lines at the buffer's boundaries, so that two processes sharing a pipe interleave inside one.
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    names.push_back("file-" + std::to_string(i) + "-with-a-longer-name");
    dir_.write(names.back(), std::to_string(i));
  }
  std::string deep = "deep";
  for (int level = 0; level < 15; ++level) deep += "/" + std::string(250, 'd');
  run_program("/bin/mkdir", {"-p", dir_.path() + "/" + deep});
  names.insert(names.begin() + 150, dir_.write(deep + "/f", "deep").substr(dir_.path().size() + 1));
  dir_.write("all.md5", list_from_md5sum(names));
  std::vector<std::vector<std::string>> cases = {{}, {"-z"}, {"--tag"}};
  for (std::vector<std::string>& args : cases) args.insert(args.end(), names.begin(), names.end());
  cases.push_back({"-c", "all.md5"});
  for (const std::vector<std::string>& args : cases) {
    expect_same(args);
    std::vector<std::string> command = CIPHERKIT_TOOL_EMULATOR;
    command.push_back(CIPHERKIT_TOOL);
    const std::vector<std::string> tool_args = with_md5(args);
    command.insert(command.end(), tool_args.begin(), tool_args.end());
    const char end = args[0] == "-z" ? '\0' : '\n';
    std::string joined, first_split;
    std::size_t splits = 0;
    for (const std::string& piece : writes_of(command, dir_.path())) {
      if (piece.back() != end && splits++ == 0) {
        first_split = piece.substr(piece.size() < 60 ? 0 : piece.size() - 60);
      }
      joined += piece;
    }
    EXPECT_EQ(splits, 0u) << "writes that end inside a line; the first ends with ..."
                          << first_split;
    EXPECT_EQ(joined, run_tool(tool_args, in_dir("")).out);
  }
}

TEST_F(CliMd5, LastOfTextBinaryAndTagWins) {
  for (const std::vector<std::string>& modes :
       std::vector<std::vector<std::string>>{{"--text", "--tag"},
                                             {"-t", "--tag"},
                                             {"--tag", "-b"},
                                             {"--tag", "-t", "-b"},
                                             {"-b", "-t"},
                                             {"-t", "-b"},
                                             {"--binary", "--tag", "--tag"}}) {
    std::vector<std::string> args = modes;
    args.insert(args.end(), {"plain", "a b"});
    expect_same(args);
  }
  // Only --tag followed by --text is contradictory: a usage error in both programs.
  for (const std::vector<std::string>& modes : std::vector<std::vector<std::string>>{
           {"--tag", "--text"}, {"-b", "--tag", "-t"}, {"--text", "--tag", "--text"}}) {
    std::vector<std::string> args = modes;
    args.push_back("plain");
    SCOPED_TRACE("arguments:" + printable(args));
    const Result r = run_tool(with_md5(args), in_dir(""));
    EXPECT_EQ(r.err,
              "cipherkit: md5: --tag does not support --text mode; expected no --text after "
              "--tag, or --binary (see 'cipherkit md5 --help')\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(run_program(CIPHERKIT_MD5SUM, args, in_dir("")).status, 1);
  }
}

TEST_F(CliMd5, ClosedStandardInputMatchesMd5sum) {
  if (tool_is_emulated()) GTEST_SKIP() << "the emulator itself would take descriptor 0";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-"}, {}, {"-c", "-"}, {"-c"}, {"plain", "-", "plain"}, {"-", "--tag", "-"}}) {
    expect_same_redirected("<&-", args);
  }
}

TEST_F(CliMd5, WriteErrorsMatchMd5sum) {
  if (tool_is_emulated()) GTEST_SKIP() << "the emulator itself would take descriptor 1";
  dir_.write("text.md5", list_from_md5sum({"plain", "a b"}));
  for (const char* redirection : {">/dev/full", ">&-"}) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"plain"},
             {"plain", "missing", "a b"},
             {"-c", "text.md5"},
             {"-c", "--quiet", "text.md5", "missing.md5"},
             {"-c", "--status", "text.md5"},  // nothing written: no error
             {"missing"},
             {"--help"},
             {"--version"}}) {
      expect_same_redirected(redirection, args);
    }
  }
}

TEST_F(CliMd5, NamesBeyondAsciiAreQuotedForTheLocale) {
  // In the C locale every byte above 0x7F is unprintable; in a UTF-8 locale valid printable
  // characters are shown as they are, and stray bytes or C1 controls (U+0085) are escaped.
  const std::vector<std::string> names = {"\303\251",     "a\351b",        "\302\205",
                                          "x\303",        "\303\251\n",    "it's \303\251",
                                          "\342\200\213", "d\303\251-dir/"};
  run_program("/bin/mkdir", {dir_.path() + "/d\303\251-dir"});
  std::string list;
  for (const std::string& name : names) list += "d41d8cd98f00b204e9800998ecf8427e  " + name + "\n";
  dir_.write("beyond.md5", list);
  for (const char* locale : {"C", "C.UTF-8"}) {
    // An emulated tool finds only the host's compiled locales, which are for the host's byte
    // order: it falls back to the C locale.
    if (tool_is_emulated() && std::string(locale) != "C") continue;
    ScopedEnv lc_all("LC_ALL", locale);
    SCOPED_TRACE(locale);
    expect_same(names);
    expect_same({"-c", "beyond.md5"});
  }
}

TEST_F(CliMd5, NulInsideACheckLineMatchesMd5sum) {
  const std::string nul(1, '\0');
  const std::string abc = "900150983cd24fb0d6963f7d28e17f72";
  for (const std::string& line : {
           abc + "  plain" + nul + "x",            // the name ends at the NUL
           "MD5 (plain" + nul + "x) = " + abc,     // also in a tagged line
           "MD5 (plain) = " + abc + nul + "junk",  // and so does a tagged digest
           "\\" + abc + "  plain" + nul + "x",     // an escaped name may not hold one
           abc + "  " + nul + "x",                 // an empty name
           abc.substr(0, 7) + nul + abc.substr(8) + "  plain",
           "MD5 (plain)\t=\t" + abc,  // blanks around '=' may be tabs
       }) {
    dir_.write("nul.md5", line + "\n");
    expect_same({"-c", "-w", "nul.md5"});
  }
}

TEST_F(CliMd5, IgnoreMissingWithNothingVerifiedMatchesMd5sum) {
  dir_.write("mismatch.md5",
             "00000000000000000000000000000000  plain\nd41d8cd98f00b204e9800998ecf8427e  gone\n");
  dir_.write("gone.md5", "d41d8cd98f00b204e9800998ecf8427e  gone\n");
  dir_.write("gone-and-dir.md5",
             "d41d8cd98f00b204e9800998ecf8427e  gone\nd41d8cd98f00b204e9800998ecf8427e  dir\n");
  dir_.write("one-ok.md5",
             "d41d8cd98f00b204e9800998ecf8427e  gone\n900150983cd24fb0d6963f7d28e17f72  plain\n");
  for (const char* list : {"mismatch.md5", "gone.md5", "gone-and-dir.md5", "one-ok.md5"}) {
    expect_same({"-c", "--ignore-missing", list});
    expect_same({"-c", "--ignore-missing", "--quiet", list});
    expect_same({"-c", "--ignore-missing", "--status", list});
  }
  expect_same({"-c", "--ignore-missing", "gone.md5", "one-ok.md5"});
}

TEST_F(CliMd5, PosixlyCorrectEndsOptionsAtTheFirstOperand) {
  dir_.write("text.md5", list_from_md5sum({"plain"}));
  for (const char* value : {"1", ""}) {  // set is what counts, whatever the value
    ScopedEnv posixly_correct("POSIXLY_CORRECT", value);
    expect_same({"plain", "-b"});
    expect_same({"-b", "plain", "--tag", "a b"});
    expect_same({"--", "-b", "plain"});
    expect_same({"-", "-c"}, "abc");
    expect_same({"-c", "text.md5", "--quiet"});
  }
}

TEST_F(CliMd5, HelpOrVersionBeforeABadOptionActs) {
  const std::string help = run_tool({"md5", "--help"}).out;
  const std::string version = run_tool({"md5", "--version"}).out;
  ASSERT_NE(help, "");
  ASSERT_NE(version, "");
  // md5sum's texts are its own: the output is compared with the tool's plain --help or
  // --version, the messages and status with md5sum.
  struct Case {
    std::vector<std::string> args;
    const std::string& out;
  };
  for (const Case& c : {
           Case{{"--help", "--bogus"}, help},
           Case{{"--version", "-x"}, version},
           Case{{"-c", "--tag", "--help"}, help},  // nor is a contradiction before it an error
           Case{{"--hel", "--ver"}, help},
           Case{{"--version", "--help"}, version},
           Case{{"--help", "--check=x", "missing"}, help},
       }) {
    SCOPED_TRACE("arguments:" + printable(c.args));
    const Result expected = run_program(CIPHERKIT_MD5SUM, c.args, in_dir(""));
    const Result actual = run_tool(with_md5(c.args), in_dir(""));
    EXPECT_EQ(actual.out, c.out);
    EXPECT_EQ(actual.err, as_tool_messages(expected.err));
    EXPECT_EQ(actual.status, expected.status);
  }
  // After a bad option they are too late: both programs fail.
  EXPECT_EQ(run_program(CIPHERKIT_MD5SUM, {"--bogus", "--help"}).status, 1);
  EXPECT_EQ(run_tool({"md5", "--bogus", "--help"}).status, 2);
}

TEST_F(CliMd5, ListOnStandardInputNamingStandardInputIsImproper) {
  const std::string list =
      "900150983cd24fb0d6963f7d28e17f72  -\n"
      "MD5 (-) = 900150983cd24fb0d6963f7d28e17f72\n"
      "900150983cd24fb0d6963f7d28e17f72  plain\n";
  expect_same({"-c"}, list);
  expect_same({"-c", "-w", "--strict", "-"}, list);
  expect_same({"-c", "-"}, "900150983cd24fb0d6963f7d28e17f72  -\n");
  // A list in a file may name standard input.
  dir_.write("dash.md5", "900150983cd24fb0d6963f7d28e17f72  -\n");
  expect_same({"-c", "dash.md5"}, "abc");
  expect_same({"-c", "dash.md5", "-"}, "abc");
}

// Many files at once: the threaded path, with every count of threads, against md5sum, which
// digests one file after another.
class CliMd5Many : public CliMd5 {
 protected:
  void SetUp() override {
    CliMd5::SetUp();
    if (IsSkipped()) return;
    run_program("/bin/mkdir", {"-p", dir_.path() + "/tree/a", dir_.path() + "/tree/b"});
    // Sizes on both sides of the blocks, of the reads and of the lanes' buffers, and two large
    // files among the small ones, so that lanes finish at different times.
    std::uint32_t x = 12345;
    for (int i = 0; i < 300; ++i) {
      std::size_t size = static_cast<std::size_t>(i * i * 37 % 70000);
      if (i % 50 == 7) size = (1u << 20) * (i % 4 + 1) + 3;
      std::string bytes(size, '\0');
      for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
      }
      names_.push_back("tree/" + std::string(i % 2 == 0 ? "a" : "b") + "/f" + std::to_string(i));
      dir_.write(names_.back(), bytes);
    }
    names_.insert(names_.end(), kNames.begin(), kNames.end());
    // Names that cannot be read among them, each failing its own way: missing, a directory, a
    // path through a file, a dangling link, a link loop, a file no one may read (root may), and
    // (natively on Linux) a regular file whose reads fail.
    run_program("/bin/ln", {"-s", "nowhere", dir_.path() + "/dangling"});
    run_program("/bin/ln", {"-s", "loop", dir_.path() + "/loop"});
    dir_.write("locked", "locked");
    run_program("/bin/chmod", {"000", dir_.path() + "/locked"});
    std::vector<std::string> unreadable = {"missing",  "dir",  "plain/x",
                                           "dangling", "loop", "locked"};
    if (!tool_is_emulated() && access("/proc/self/mem", F_OK) == 0) {
      unreadable.push_back("/proc/self/mem");
    }
    for (std::size_t i = 0; i < unreadable.size(); ++i) {
      names_.insert(names_.begin() + static_cast<long>(i * 41 + 3), unreadable[i]);
    }
  }

  // md5sum once, and the tool with each count of threads (-j 1 still digests several files at
  // once, in lanes), all with the same output.
  void expect_same_at_any_jobs(const std::vector<std::string>& args, const std::string& input = "",
                               const std::string& shell_setup = "") {
    SCOPED_TRACE("arguments:" + printable(args) + " " + shell_setup);
    const Result expected = run_in_shell(shell_setup, CIPHERKIT_MD5SUM, args, input);
    for (const std::vector<std::string>& jobs :
         std::vector<std::vector<std::string>>{{}, {"-j", "1"}, {"-j3"}, {"--jobs=16"}}) {
      SCOPED_TRACE("jobs:" + printable(jobs));
      std::vector<std::string> tool_args = jobs;
      tool_args.insert(tool_args.end(), args.begin(), args.end());
      expect_same_result(run_in_shell(shell_setup, CIPHERKIT_TOOL, with_md5(tool_args), input),
                         expected);
    }
  }

  // Runs program under sh after the shell commands in setup ("ulimit -n 64"): md5sum (or
  // another program on PATH) under its bare name, which md5sum's messages carry, and the tool
  // under the emulator when there is one.
  Result run_in_shell(const std::string& setup, const std::string& program,
                      const std::vector<std::string>& args, const std::string& input) const {
    std::vector<std::string> shell = {"-c", setup + "\nPATH=\"$0:$PATH\"; exec \"$@\"",
                                      directory_of(program)};
    if (program == CIPHERKIT_TOOL) {
      const std::vector<std::string> emulator = CIPHERKIT_TOOL_EMULATOR;
      shell.insert(shell.end(), emulator.begin(), emulator.end());
      shell.push_back(program);
    } else {
      shell.push_back(program.substr(program.rfind('/') + 1));
    }
    shell.insert(shell.end(), args.begin(), args.end());
    RunOptions options = in_dir(input);
    options.standard_descriptors_only = true;  // the limits in setup count on it
    return run_program("/bin/sh", shell, options);
  }

  std::vector<std::string> names_;
};

TEST_F(CliMd5Many, DigestLinesAndMessagesMatchMd5sum) {
  expect_same_at_any_jobs(names_);
  std::vector<std::string> args = names_;
  args.insert(args.begin(), "--tag");
  args.insert(args.begin() + 100, "-");  // standard input, read when its turn comes
  expect_same_at_any_jobs(args, "from standard input");
}

TEST_F(CliMd5Many, CheckingAManifestOfHundredsOfFilesMatchesMd5sum) {
  std::string manifest = list_from_md5sum(names_);
  dir_.write("all.md5", manifest);
  expect_same_at_any_jobs({"-c", "all.md5"});
  // Mismatches, improperly formatted lines, files that went missing since, and a list read
  // from standard input.
  std::string changed;
  int n = 0;
  for (const std::string& line : lines(manifest)) {
    ++n;
    if (n % 37 == 0) changed += "not a digest line\n";
    changed += n % 29 == 0 ? "00000000000000000000000000000000" + line.substr(32) : line;
    if (n % 31 == 0)
      changed += "d41d8cd98f00b204e9800998ecf8427e  gone-" + std::to_string(n) + "\n";
  }
  dir_.write("changed.md5", changed);
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {}, {"-w"}, {"--quiet"}, {"--status"}, {"--ignore-missing", "--strict"}}) {
    std::vector<std::string> args = {"-c"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("changed.md5");
    expect_same_at_any_jobs(args);
  }
  expect_same_at_any_jobs({"-c", "-w"}, changed);
}

TEST_F(CliMd5Many, TenThousandNamesWithFewDescriptorsMatchMd5sum) {
  // 10,000 names of small files on one command line, and in a list of more lines than the tool
  // reads at a time, under a limit of 64 open files: the tool may not hold more files open than
  // the limit leaves (by default it would hold 16 on each CPU), and a descriptor left open for
  // each file would soon make every open fail. (The digester's own test counts them exactly.)
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) {
    names.push_back(i % 97 == 5 ? "missing-" + std::to_string(i) : "s" + std::to_string(i % 300));
    if (i < 300) dir_.write(names.back(), std::string(static_cast<std::size_t>(i * 7), 's'));
  }
  expect_same_at_any_jobs(names, "", "ulimit -n 64");
  const std::string list = list_from_md5sum(names);
  dir_.write("long.md5", list + "junk\n" + list);  // 20,001 lines
  expect_same_at_any_jobs({"-c", "-w", "--quiet", "long.md5"}, "", "ulimit -n 64");
}

TEST_F(CliMd5Many, FewDescriptorsLeftAreWaitedForAsMd5sumReadsOneFileAtATime) {
  if (const char* why = descriptor_limit_skip_reason()) GTEST_SKIP() << why;
  if (tool_is_emulated()) GTEST_SKIP() << "the limit would apply to the emulator";
  // md5sum opens one file at a time: under a limit of 4 open files (standard input, output and
  // error hold 3) it reads every file; with -c the list holds the fourth, and every file fails
  // to open. The tool must do the same, and running out of descriptors is not a file's error
  // while another of its files may close. Then 7 descriptors inherited (3 to 9) under a limit of
  // 15, over all the names, and over a manifest of them.
  std::vector<std::string> six;
  for (const std::string& name : names_) {
    if (name.rfind("tree/", 0) == 0 && six.size() < 6) six.push_back(name);
  }
  dir_.write("six.md5", list_from_md5sum(six));
  dir_.write("all.md5", list_from_md5sum(names_));
  const std::string inherited =
      "exec 3</dev/null 4</dev/null 5</dev/null 6</dev/null 7</dev/null 8</dev/null "
      "9</dev/null; ulimit -n 15";
  struct Case {
    std::vector<std::string> args;
    std::string setup;
  };
  const Case cases[] = {
      {six, "ulimit -n 4"}, {{"-c", "six.md5"}, "ulimit -n 4"}, {{"-c", "six.md5"}, "ulimit -n 5"},
      {names_, inherited},  {{"-c", "all.md5"}, inherited},
  };
  for (const Case& c : cases) expect_same_at_any_jobs(c.args, "", c.setup);
}

TEST_F(CliMd5Many, MessagesComeBetweenTheLinesAsInMd5sum) {
  // Standard error into standard output, and md5sum's output line-buffered, as on a terminal:
  // every message comes after the lines of the names before it and before those after it.
  std::vector<std::string> args = names_;
  args.insert(args.begin(), "stdbuf");
  args.insert(args.begin() + 1, "-oL");
  args.insert(args.begin() + 2, "md5sum");
  const Result expected = run_in_shell("exec 2>&1", "/usr/bin/env", args, "");
  ASSERT_NE(expected.out.find("md5sum: missing"), std::string::npos) << expected.err;
  for (const char* jobs : {"-j1", "-j8"}) {
    std::vector<std::string> tool_args = {jobs};
    tool_args.insert(tool_args.end(), names_.begin(), names_.end());
    const Result actual = run_in_shell("exec 2>&1", CIPHERKIT_TOOL, with_md5(tool_args), "");
    EXPECT_EQ(actual.out, as_tool_messages(expected.out)) << jobs;
    EXPECT_EQ(actual.status, expected.status);
  }
}

TEST(CliMd5Jobs, BadJobCountIsAUsageError) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-j", "0"},
                                             {"-jx"},
                                             {"--jobs=", "plain"},
                                             {"--jobs", "1025"},
                                             {"-j", "-1"},
                                             {"-j", "+2"},
                                             {"-j", "99999999999999999999"},
                                             {"-c", "-j", "2.5"}}) {
    std::vector<std::string> tool_args = {"md5"};
    tool_args.insert(tool_args.end(), args.begin(), args.end());
    const Result r = run_tool(tool_args);
    SCOPED_TRACE("arguments:" + printable(args));
    const std::string option = args[0] == "-c" ? args[1] : args[0];
    const std::string shown = option.compare(0, 2, "-j") == 0 ? "-j" : "--jobs";
    const std::string value = option == "-jx" ? "x" : option == "--jobs=" ? "" : args.back();
    EXPECT_EQ(r.err, "cipherkit: md5: " + shown + " got '" + value +
                         "'; a whole number from 1 to 1024 (see 'cipherkit md5 --help')\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
  }
  RunOptions input;
  input.input = "abc";
  EXPECT_EQ(run_tool({"md5", "-j1024"}, input).out, "900150983cd24fb0d6963f7d28e17f72  -\n");
}

TEST(CliMd5Streaming, StandardInputIsStreamedInFixedMemory) {
  if (const char* why = address_limit_skip_reason()) GTEST_SKIP() << why;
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
