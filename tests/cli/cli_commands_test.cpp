// The tool's commands other than the ciphers: help, version, selftest, speed, and usage errors.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "client/measure.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {
namespace {

// Runs the commands that are not ciphers and checks exit status, standard output and standard
// error, mostly word for word. Status 0 means success, 1 a run that failed, and 2 a command line
// that was refused. The selftest cases work on the real vector files, on altered copies in a
// temporary folder and on a copied tool. The speed cases take the expected rows from the client
// code's own lists of operations, so they follow those lists as they change. Printed tables are
// split into words first, which keeps most checks independent of column widths.
TEST(CliHelp, EveryCommandHasHelpAndTheToolHasAVersion) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"},
           {"help"},
           {"help", "speed"},
           {"help", "--help"},
           {"md5", "--help"},
           {"encrypt", "--help"},
           {"decrypt", "-h"},
           {"selftest", "--help"},
           {"speed", "--help"},
       }) {
    // The first two cases have a single argument, so args[1] may be read only after the size
    // check.
    SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
    const Result r = run_tool(args);
    EXPECT_EQ(r.status, 0);
    // "Usage: cipherkit" is 16 characters long. Output shorter than that compares as unequal
    // instead of throwing, and is then printed with the failure.
    EXPECT_EQ(r.out.compare(0, 16, "Usage: cipherkit"), 0) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const std::string version = std::string("cipherkit ") + CIPHERKIT_VERSION + "\n";
  for (const char* option : {"--version", "-V"}) EXPECT_EQ(run_tool({option}).out, version);
  // The option is also accepted after a command name and prints the tool's version.
  EXPECT_EQ(run_tool({"md5", "--version"}).out, version);
}

// Every command the tool's help lists gives the same help through 'help NAME' and 'NAME --help'
// (both read the one table of commands, which once left 'help help' an unknown command).
TEST(CliHelp, EveryListedCommandHasItsHelpBothWays) {
  // The names are read from the printed help, so the loop below follows what a user sees and not a
  // second list.
  std::istringstream help(run_tool({"--help"}).out);
  std::vector<std::string> names;
  bool in_commands = false;
  for (std::string line; std::getline(help, line);) {
    if (line == "Commands:") in_commands = true;
    // Tested only once the heading has been seen: blank lines before "Commands:" are passed over,
    // and the first one after it ends the list.
    if (in_commands && line.empty()) break;
    std::smatch m;
    // Exactly two spaces and then a name. Lines indented further, such as a wrapped description,
    // do not match, and neither does the heading itself.
    if (in_commands && std::regex_search(line, m, std::regex("^  ([a-z0-9]+)"))) {
      names.push_back(m[1]);
    }
  }
  // Fixes the commands and their order. It also catches a change in the help's layout that would
  // leave the list empty and the loop below with nothing to check.
  EXPECT_EQ(names, (std::vector<std::string>{"md5", "encrypt", "decrypt", "list", "selftest",
                                             "speed", "help"}));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Result by_help = run_tool({"help", name});
    const Result by_option = run_tool({name, "--help"});
    EXPECT_EQ(by_help.status, 0);
    EXPECT_EQ(by_help.out.compare(0, 16, "Usage: cipherkit"), 0) << by_help.out;
    EXPECT_EQ(by_help.out, by_option.out);
    EXPECT_EQ(by_option.status, 0);
  }
}

// Every command ends standard output the same way: a failed write is reported once, in md5sum's
// words, and fails the run; a command that writes nothing is no error.
TEST(CliOutput, AWriteErrorFailsEveryCommand) {
  // The redirection below covers the whole process, so under an emulator the failure seen might
  // not be the tool's own.
  if (tool_is_emulated()) GTEST_SKIP() << "the emulator's own output would fail first";
  for (const char* args : {"md5 --help", "list", "selftest",
                           "encrypt des 0123456789ABCDEF 00000000000000FF", "help speed"}) {
    SCOPED_TRACE(args);
    // The shell is needed for the redirection and also splits the argument string into words. On
    // Linux every write to /dev/full fails with "no space left on device".
    const Result r = run_program("/bin/sh", {"-c", tool_for_shell() + " " + args + " >/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cipherkit: write error\n");
  }
  // The unknown option leaves standard output unused, so there is no write to fail, and the status
  // stays the 2 of a usage error instead of turning into 1.
  const Result quiet =
      run_program("/bin/sh", {"-c", tool_for_shell() + " list --bogus >/dev/full"});
  EXPECT_EQ(quiet.status, 2);
}

// Each row is the argument list and the message it must give; the first has no arguments at all.
// Several rows fix how options are parsed: --s is refused because it begins both --status and
// --strict, -cb is read as -c and -b together, and --seconds=1s fails because text follows the
// number. Messages quote the option as the user typed it, so -V is not reported as --version.
const UsageCase kUsageErrors[] = {
    {{}, "missing command; expected one of md5, encrypt, decrypt, list, selftest, speed, help"},
    {{"sha1"},
     "unknown command 'sha1'; expected one of md5, encrypt, decrypt, list, selftest, speed, help"},
    {{"--frobnicate"}, "unknown option '--frobnicate'; expected a command, --help or --version"},
    {{"--version", "md5"}, "unexpected argument 'md5' after --version; expected --version alone"},
    {{"-V", "-V"}, "unexpected argument '-V' after -V; expected -V alone"},
    {{"help", "nosuch"},
     "help: unknown command 'nosuch'; expected one of md5, encrypt, decrypt, list, selftest, "
     "speed, "
     "help"},
    {{"help", "md5", "speed"},
     "help: unexpected argument 'speed'; expected at most one command name"},
    {{"md5", "--bogus"}, "md5: unknown option '--bogus'; expected an option of md5"},
    {{"md5", "-x"}, "md5: unknown option '-x'; expected an option of md5"},
    {{"md5", "--s", "f"}, "md5: option '--s' is ambiguous; expected one of --status, --strict"},
    {{"md5", "--check=list"}, "md5: option --check takes no value; expected --check alone"},
    {{"md5", "--quiet", "f"},
     "md5: the --quiet option is meaningful only when verifying checksums; expected it with "
     "--check"},
    {{"md5", "-w", "f"},
     "md5: the -w option is meaningful only when verifying checksums; expected it with --check"},
    {{"md5", "-c", "--tag", "f"},
     "md5: the --tag option is meaningless when verifying checksums; expected --check without it"},
    {{"md5", "-cb", "f"},
     "md5: the --binary and --text options are meaningless when verifying checksums; expected "
     "--check without them"},
    {{"md5", "-c", "-z", "f"},
     "md5: the --zero option is not supported when verifying checksums; expected --check without "
     "it"},
    {{"md5", "--tag", "-t", "f"},
     "md5: --tag does not support --text mode; expected no --text after --tag, or --binary"},
    {{"selftest", "des"}, "selftest: unexpected argument 'des'; expected options only"},
    {{"selftest", "--vectors"},
     "selftest: option --vectors needs a value; expected --vectors VALUE"},
    {{"selftest", "--vectors="}, "selftest: --vectors is empty; expected a directory"},
    {{"speed", "aes"},
     "speed: unknown algorithm 'aes'; expected des, 3des, rc5, idea, cast or md5"},
    {{"speed", "--seconds", "0"},
     "speed: bad --seconds value '0'; expected a number of seconds from 0.001 to 60"},
    {{"speed", "--seconds=1s"},
     "speed: bad --seconds value '1s'; expected a number of seconds from 0.001 to 60"},
    {{"speed", "--seconds"}, "speed: option --seconds needs a value; expected --seconds VALUE"},
    {{"speed", "--quick", "-s", "1"}, "speed: --quick and -s together; expected one of them"},
};

TEST(CliUsage, UsageErrorsExitTwoWithOneLine) {
  for (const UsageCase& usage : kUsageErrors) expect_usage_error(usage);
}

// The rows of the selftest table: algorithm -> (vectors, passed).
std::vector<std::vector<std::string>> table_rows(const std::string& out) {
  // Words are split at any run of spaces, so column widths may change freely. The speed checks use
  // this as well.
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines(out)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    std::string word;
    while (words >> word) fields.push_back(word);
    // A blank line becomes an empty row, so callers check a row's size before they index into it.
    rows.push_back(fields);
  }
  return rows;
}

TEST(CliSelftest, EveryPublishedVectorRunsAndPasses) {
  const Result r = run_tool({"selftest"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto rows = table_rows(r.out);
  // One heading, six algorithms and the closing line make 8. This has to be an ASSERT, since the
  // loop below indexes the rows.
  ASSERT_EQ(rows.size(), 8u) << r.out;
  EXPECT_EQ(rows[0][0], "algorithm");
  // The published rows of tests/vectors: SP 800-17 has 64 + 64 + 56 + 32 + 19 rows; CAST-128
  // runs B.1's three keys and the 1- and 1000-iteration B.2 checkpoints.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"des", "235"}, {"3des", "3"}, {"rc5", "5"}, {"idea", "1"}, {"cast", "5"}, {"md5", "7"}};
  // Row 0 is the heading, so algorithm i stands in row i + 1. Columns 1 and 2, the vectors run and
  // the vectors passed, must both equal the expected count.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_GE(rows[i + 1].size(), 3u);
    EXPECT_EQ(rows[i + 1][0], expected[i].first);
    EXPECT_EQ(rows[i + 1][1], expected[i].second) << rows[i + 1][0];
    EXPECT_EQ(rows[i + 1][2], expected[i].second) << rows[i + 1][0];
  }
  // The total is the sum of the counts above: 235 + 3 + 5 + 1 + 5 + 7 = 256. A vector added to any
  // file changes this line, its row above and the installed-vectors test.
  EXPECT_EQ(lines(r.out).back(), "selftest passed: 256 of 256 vectors passed");
}

TEST(CliSelftest, AWrongKnownAnswerFailsTheRun) {
  // The same files with the IDEA example's last ciphertext digit changed.
  TempDir dir;
  for (const char* name : {"des_sp800_17.txt", "tdes_sp800_67.txt", "rc5_32_12_16.txt", "idea.txt",
                           "cast128_rfc2144.txt", "md5_rfc1321.txt"}) {
    // Binary mode copies the bytes unchanged, so the altered digit is the only difference from the
    // original files.
    std::ifstream in(std::string(CIPHERKIT_VECTORS_DIR) + "/" + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    if (std::string(name) == "idea.txt") {
      const std::size_t at = text.find("11FBED2B01986DE5");
      // Stops the test if the example is no longer in the file; calling replace at npos would
      // throw.
      ASSERT_NE(at, std::string::npos);
      text.replace(at, 16, "11FBED2B01986DE6");
    }
    dir.write(name, text);
  }
  const Result r = run_tool({"selftest", "--vectors", dir.path()});
  EXPECT_EQ(r.status, 1);
  // One vector run and none passed. The leading newline ties the match to the start of a line;
  // this check, unlike table_rows, depends on the column spacing.
  EXPECT_NE(r.out.find("\nidea             1       0  "), std::string::npos) << r.out;
  EXPECT_EQ(lines(r.out).back().compare(0, 17, "selftest FAILED: "), 0) << r.out;
  // The mismatch is named on standard error, through both doors to the library; decrypting the
  // altered ciphertext fails too.
  std::vector<std::string> idea_lines;
  for (const std::string& line : lines(r.err)) {
    // The prefix is 26 characters long, including the space after idea.
    if (line.compare(0, 26, "cipherkit: selftest: idea ") == 0) idea_lines.push_back(line);
  }
  // One vector is tried by encryption and by decryption through each of two interfaces, which
  // gives four lines.
  ASSERT_EQ(idea_lines.size(), 4u) << r.err;
  const std::string row =
      "cipherkit: selftest: idea lai-massey 00010002000300040005000600070008 0000000100020003 "
      "11FBED2B01986DE6: ";
  // The lines come in pairs: 0 and 1 are encryption and decryption through the C interface, 2 and
  // 3 the same through IEncrypt.
  for (std::size_t i = 0; i < 4; i += 2) {
    const std::string door = i == 0 ? "(C interface)" : "(IEncrypt)";
    EXPECT_EQ(idea_lines[i],
              row + "encryption " + door + " gave 11FBED2B01986DE5, expected 11FBED2B01986DE6");
    // Only the start is compared. Decrypting an altered block gives an unrelated value, which
    // would say nothing useful if it were written out here.
    const std::string decryption = row + "decryption " + door + " gave ";
    EXPECT_EQ(idea_lines[i + 1].compare(0, decryption.size(), decryption), 0) << idea_lines[i + 1];
  }
}

TEST(CliSelftest, MissingOrMalformedVectorFilesAreErrors) {
  TempDir dir;
  // The folder is still empty, so the run stops at the first file it needs and prints no part of
  // the table.
  Result r = run_tool({"selftest", "--vectors", dir.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "cipherkit: selftest: " + dir.path() +
                       "/des_sp800_17.txt: No such file or directory\n");

  // The second field has 14 hex digits where a DES block needs 16. The other files are still
  // absent, yet the message is about this line alone, so a file's content is judged before the
  // later files are missed.
  dir.write("des_sp800_17.txt", "varpt 0101010101010101 80000000000000 95F8A5E5DD31D900\n");
  r = run_tool({"selftest", "--vectors", dir.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "cipherkit: selftest: des_sp800_17.txt: malformed vector line 'varpt "
            "0101010101010101 80000000000000 95F8A5E5DD31D900'\n");
}

// What `cipherkit speed` measures, in its order: the shared operations, then the modes.
std::vector<const cipherkit_client::Operation*> speed_operations() {
  // Row i of the speed table is checked against entry i, so the two loops must keep this order.
  // The entries point into the client's own lists and are not copies.
  std::vector<const cipherkit_client::Operation*> ops;
  for (std::size_t i = 0; i < cipherkit_client::operation_count(); ++i)
    ops.push_back(&cipherkit_client::operation(i));
  for (std::size_t i = 0; i < cipherkit_client::mode_operation_count(); ++i)
    ops.push_back(&cipherkit_client::mode_operation(i));
  return ops;
}

// --installed-vectors reads the files at their place relative to the tool, wherever the tool and
// the files were put together: here a copy of both in a fresh folder.
TEST(CliSelftest, InstalledVectorsAreFoundFromTheToolsFolder) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path bin = fs::path(dir.path()) / "bin";
  fs::create_directories(bin);
  fs::copy_file(CIPHERKIT_TOOL, bin / "cipherkit");
  const std::string tool = (bin / "cipherkit").string();
  // Run before the vectors are in place: the error shows which path the tool looks in, which a
  // successful run would not.
  Result r = run_target_program(tool, {"selftest", "--installed-vectors"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("/bin/" CIPHERKIT_TOOL_TO_VECTORS "/des_sp800_17.txt: No such file"),
            std::string::npos)
      << r.err;

  // Folds any ".." in the relative path by text alone, so the folders can be created without first
  // walking through ones that do not exist yet.
  const fs::path vectors = (bin / CIPHERKIT_TOOL_TO_VECTORS).lexically_normal();
  fs::create_directories(vectors);
  for (const fs::directory_entry& file : fs::directory_iterator(CIPHERKIT_VECTORS_DIR)) {
    fs::copy_file(file.path(), vectors / file.path().filename());
  }
  r = run_target_program(tool, {"selftest", "--installed-vectors"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines(r.out).back(), "selftest passed: 256 of 256 vectors passed");
}

// One row of the speed table: the operation's name, then MB/s, cycles/B, keys/s and ns/key,
// with "-" where a column does not apply to its kind.
void expect_speed_row(const std::string& row, const cipherkit_client::Operation& op) {
  SCOPED_TRACE(row);
  const std::regex number("[0-9]+(\\.[0-9]+)?");
  // Cycles per byte may be "-" even on a row that measures throughput; the other figures of such a
  // row may not.
  const std::regex cycles("[0-9]+\\.[0-9]+|-");
  const std::regex keys("[0-9]+(\\.[0-9]+)?[kMG]?");
  std::vector<std::string> fields = table_rows(row)[0];
  // At least one word of name and four columns; the indexing from the end below relies on it.
  ASSERT_GE(fields.size(), 5u);
  std::string name;
  // A name may have several words, so the columns are counted from the end. Six fields such as "a
  // b - - 1.2M 830" give the name "a b". Writing f + 4 on the left avoids subtracting from an
  // unsigned size.
  for (std::size_t f = 0; f + 4 < fields.size(); ++f) name += (f == 0 ? "" : " ") + fields[f];
  EXPECT_EQ(name, op.name);
  const std::string& mbps = fields[fields.size() - 4];
  const std::string& cpb = fields[fields.size() - 3];
  const std::string& kps = fields[fields.size() - 2];
  const std::string& ns = fields[fields.size() - 1];
  // A key schedule handles no data, so it has key rates and no byte rates; every other kind is the
  // reverse.
  if (op.kind == cipherkit_client::Kind::kKeySchedule) {
    EXPECT_EQ(mbps, "-");
    EXPECT_EQ(cpb, "-");
    EXPECT_TRUE(std::regex_match(kps, keys));
    EXPECT_TRUE(std::regex_match(ns, number));
  } else {
    EXPECT_TRUE(std::regex_match(mbps, number));
    EXPECT_TRUE(std::regex_match(cpb, cycles));
    EXPECT_EQ(kps, "-");
    EXPECT_EQ(ns, "-");
  }
}

// The table of a whole run, with a short time per operation and with --quick, which shares a
// budget of under 2 s among the operations and says so in the heading.
TEST(CliSpeed, ShortRunsPrintOneWellFormedRowPerOperation) {
  const std::vector<const cipherkit_client::Operation*> ops = speed_operations();
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{"--seconds", "0.002"}, {"--quick"}}) {
    SCOPED_TRACE(options[0]);
    std::vector<std::string> args = {"speed"};
    args.insert(args.end(), options.begin(), options.end());
    const Result r = run_tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_GE(out.size(), 3u) << r.out;
    std::smatch heading;
    // Group 1 is the time per operation and group 2 the optional "(quick)" mark. Both are used
    // below, so a heading that does not match ends the test here.
    ASSERT_TRUE(std::regex_match(out[0], heading,
                                 std::regex("cipherkit [^ ]+ speed, ([0-9.e-]+) s per "
                                            "operation( \\(quick\\))?, [a-z -]+")))
        << out[0];
    EXPECT_EQ(heading[2].matched, options[0] == "--quick") << out[0];
    EXPECT_TRUE(std::regex_match(out[1], std::regex("operation +MB/s +cycles/B +keys/s +ns/key")))
        << out[1];
    const std::size_t count = ops.size();
    // With nothing to measure, a placeholder line takes the place of the rows, and ops[0] below
    // would not exist.
    if (count == 0) {
      EXPECT_EQ(out[2], "(no operations to measure)");
      continue;
    }
    ASSERT_EQ(out.size(), 2 + count) << r.out;
    if (options[0] == "--quick") {
      // The heading gives the time for one operation, so the whole budget is that time multiplied
      // by the count: 0.05 s for 40 operations is exactly the 2.0 allowed.
      EXPECT_LE(std::stod(heading[1]) * static_cast<double>(count), 2.0) << out[0];
    }
    for (std::size_t i = 0; i < count; ++i) expect_speed_row(out[2 + i], *ops[i]);
    // Progress on standard error: one "[n/count] name ..." line per operation (not a terminal).
    EXPECT_EQ(lines(r.err).size(), count);
    EXPECT_EQ(lines(r.err)[0], "[1/" + std::to_string(count) + "] " + ops[0]->name + " ...");
  }
}

TEST(CliSpeed, AlgorithmArgumentsSelectRows) {
  std::size_t md5_rows = 0;
  // Only the shared operations are counted, not the modes, so this expects no mode row to be
  // selected by md5.
  for (std::size_t i = 0; i < cipherkit_client::operation_count(); ++i) {
    if (std::string(cipherkit_client::operation(i).algorithm) == "md5") ++md5_rows;
  }
  const Result r = run_tool({"speed", "md5", "-s", "0.002"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Two heading lines and then the rows: two md5 operations make 4 lines. With none, the
  // placeholder line still makes 3.
  EXPECT_EQ(lines(r.out).size(), 2 + (md5_rows == 0 ? 1 : md5_rows)) << r.out;
  for (std::size_t i = 2; i < lines(r.out).size() && md5_rows > 0; ++i) {
    EXPECT_NE(lines(r.out)[i].find("md5"), std::string::npos) << lines(r.out)[i];
  }
}

}  // namespace
}  // namespace cipherkit_cli_test
