// Runs the built cipherkit tool (and other programs) as a child process, feeding standard input
// and capturing standard output, standard error and the exit status.
#ifndef CIPHERKIT_TESTS_CLI_CLI_SUPPORT_H
#define CIPHERKIT_TESTS_CLI_CLI_SUPPORT_H

#include <string>
#include <vector>

namespace cipherkit_cli_test {

struct Result {
  int status = -1;  // exit status; 128 + signal number when killed by a signal
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string input;                // written to the child's standard input, then closed
  std::string cwd;                  // working directory; empty = inherit
  unsigned long address_limit = 0;  // RLIMIT_AS for the child in bytes; 0 = none
  std::size_t input_repeat = 1;     // input is written this many times
};

// Runs program with args (argv[0] is the program itself).
Result run_program(const std::string& program, const std::vector<std::string>& args,
                   const RunOptions& options = {});
// Runs the tool under test, under the cross-compiling emulator when there is one.
Result run_tool(const std::vector<std::string>& args, const RunOptions& options = {});
// True when the tool runs under an emulator (limits on the child then apply to the emulator).
bool tool_is_emulated();

// A fresh empty directory, removed with its contents at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file (relative names are inside the directory) and returns its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// The lines of text, split after each '\n' (the last line may lack one).
std::vector<std::string> lines(const std::string& text);

}  // namespace cipherkit_cli_test

#endif  // CIPHERKIT_TESTS_CLI_CLI_SUPPORT_H
