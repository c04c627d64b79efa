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

#include "cli_md5_support.h"
#include "cli_support.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {
namespace {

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
  const std::vector<std::vector<std::string>> option_sets = {
      {},
      {"--quiet"},
      {"--status"},
      {"--warn"},
      {"-w", "--quiet"},  // the last of --warn, --quiet and --status wins
      {"--status", "-w"},
      {"--strict"},
      {"--ignore-missing"},
      {"--status", "--ignore-missing", "--strict"},
  };
  for (const auto& args : check_commands("mixed.md5", option_sets)) expect_same(args);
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

}  // namespace
}  // namespace cipherkit_cli_test
