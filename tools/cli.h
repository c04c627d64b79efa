// The cipherkit command-line tool: helpers shared by the subcommands.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_CLI_H
#define CIPHERKIT_TOOLS_CLI_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace cipherkit_cli {

// Exit statuses: 0 success, 1 a check failed or a file could not be read, 2 a usage error.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A bad command line. main() prints "cipherkit: <what>" on one line and exits with kExitUsage.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

// Any other error that ends the command: printed the same way, exit status kExitFailure.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& what) : std::runtime_error(what) {}
};

// Writes "cipherkit: <message>\n" to standard error, after flushing standard output so that the
// two streams stay in order on a terminal.
void print_error(const std::string& message);

// Command-line options of one subcommand, GNU style: "--name", "--name=value", "--name value",
// unique prefixes of long names, "-x", bundled "-xy", "-xVALUE", "-x VALUE", and "--" to end
// the options. Options and operands may be mixed; a lone "-" is an operand.
struct OptionSpec {
  const char* long_name;  // without the leading "--"
  char short_name;        // 0 for none
  bool takes_value;
  int id;
};
struct ParsedOption {
  int id;
  std::string name;  // as the user should see it, e.g. "--seconds"
  std::string value;
};
struct ParsedArgs {
  std::vector<ParsedOption> options;  // in command-line order
  std::vector<std::string> operands;
};
// Throws UsageError naming the subcommand for unknown, ambiguous or malformed options.
ParsedArgs parse_args(const std::string& command, const std::vector<std::string>& args,
                      const std::vector<OptionSpec>& specs);

// Hex text to bytes. what names the value in messages ("des key", "block 2"); expected lists
// the accepted byte counts. Throws UsageError on a non-hex character or a wrong length, e.g.
// "des key must be 16 hex digits (8 bytes), got 15".
std::vector<unsigned char> parse_hex(const std::string& what, const std::string& text,
                                     const std::vector<std::size_t>& expected);
// "16 hex digits (8 bytes)" or "32 or 48 hex digits (16 or 24 bytes)".
std::string describe_hex_lengths(const std::vector<std::size_t>& expected);

// A block pair: one 64-bit block as two 32-bit words in host byte order, word 0 first, as the
// library's block operations take it. The words are built numerically from the standard's eight
// bytes, so the mapping holds on any host: least significant byte first for DES, triple DES and
// RC5 (big_endian_words false), most significant byte first for IDEA and CAST-128 (true).
struct BlockPair {
  std::uint32_t word[2];
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(word); }
};
BlockPair to_block_pair(const unsigned char standard_bytes[8], bool big_endian_words);
void from_block_pair(const BlockPair& pair, bool big_endian_words, unsigned char standard_bytes[8]);

// A file name as it appears in error messages: unchanged when it is plain, otherwise quoted the
// way a POSIX shell would read it back ('a b', "it's", 'a'$'\n''b').
std::string quote_name(const std::string& name);

// The project version, e.g. "1.0.0".
extern const char* const kVersion;

// The subcommands. Each returns the exit status; usage errors are thrown as UsageError.
int md5_command(const std::vector<std::string>& args);
int cipher_command(bool encrypt, const std::vector<std::string>& args);
int selftest_command(const std::vector<std::string>& args);
int speed_command(const std::vector<std::string>& args);

// Help texts, printed by "--help" and "cipherkit help COMMAND".
extern const char* const kMainHelp;
extern const char* const kMd5Help;
extern const char* const kEncryptHelp;
extern const char* const kDecryptHelp;
extern const char* const kSelftestHelp;
extern const char* const kSpeedHelp;

// Prints text to standard output; returns kExitOk.
int print_text(const char* text);
// Prints "cipherkit VERSION"; returns kExitOk.
int print_version();

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_CLI_H
