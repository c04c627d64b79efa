// `cipherkit md5` over many files at once against md5sum; see cli_md5_test.cpp.
#include <string>
#include <vector>

#include "cli_md5_support.h"
#include "cli_support.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {
namespace {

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
  for (const auto& args :
       check_commands("changed.md5",
                      {{}, {"-w"}, {"--quiet"}, {"--status"}, {"--ignore-missing", "--strict"}})) {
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
