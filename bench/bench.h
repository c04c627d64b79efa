// The benchmark's view of a library: its rows, its known-answer checks and its digests.
#ifndef CIPHERKIT_BENCH_BENCH_H
#define CIPHERKIT_BENCH_BENCH_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/vectors.h"

namespace cipherkit_bench {

// The benchmarks are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

// One timed row of one library: `run(calls)` makes `calls` calls of the row's operation (see
// cipherkit_client::Operation). `row` is the name of the matching operation in our table.
struct RowRun {
  std::string row;
  std::uint64_t (*run)(std::size_t calls);
};

// The known-answer checks of a library collect their failures here.
class Checks {
 public:
  explicit Checks(std::string library) : library_(std::move(library)) {}
  // Compares n bytes and records a failure naming `what` when they differ.
  void bytes(const std::string& what, const void* got, const void* want, std::size_t n);
  void text(const std::string& what, const std::string& got, const std::string& want);
  void fail(const std::string& what);
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  std::string library_;
  std::vector<std::string> failures_;
};

struct Library {
  std::string id;     // short name, used in benchmark names: "ours", "cryptopp", ...
  std::string label;  // column heading, with the version
  // Checks every operation of every row on published vectors, with the very objects the rows
  // time. Called once before any timing.
  void (*verify)(Checks& checks) = nullptr;
  std::vector<RowRun> rows;
  // MD5 of a memory range as hex text (nullptr when the library has none).
  bool (*md5_hex)(const unsigned char* data, std::size_t n, char out[33]) = nullptr;
  // MD5 of a whole file as hex text, with the library's own file streaming where it has one.
  // False when the file cannot be read.
  bool (*md5_file_hex)(const char* path, char out[33]) = nullptr;
  std::string file_method;  // how md5_file_hex reads the file, for the table's notes
};

// A library with its id, its column heading and its checks; the rest is filled in by the
// adapter.
inline Library make_library(std::string id, std::string label, void (*verify)(Checks&)) {
  Library lib;
  lib.id = std::move(id);
  lib.label = std::move(label);
  lib.verify = verify;
  return lib;
}

// Encrypts the vector's plaintext in place with enc(block), compares, decrypts it back with
// dec(block) and compares again. Blocks are in the standard's byte form.
template <class Encrypt, class Decrypt>
void check_block(Checks& checks, const std::string& what, const cipherkit_client::CipherVector& v,
                 Encrypt&& enc, Decrypt&& dec) {
  alignas(8) unsigned char block[8];
  std::memcpy(block, v.plain.data(), 8);
  enc(block);
  checks.bytes(what + " encrypt", block, v.cipher.data(), 8);
  dec(block);
  checks.bytes(what + " decrypt", block, v.plain.data(), 8);
}

// One per library; each lives in its own adapter file, built when the library is found.
Library ours_library();
Library cryptopp_library();
Library botan_library();
Library nettle_library();
Library gcrypt_library();
Library tomcrypt_library();
Library md5sum_library();

// The processor's model name from /proc/cpuinfo; empty when it has none.
std::string cpu_model();
// $TMPDIR, or /tmp.
std::string temp_dir();
// Runs a program found on PATH (command[0]) with its standard output read into *out; true when
// it ran and exited with status 0.
bool run_for_output(const std::vector<std::string>& command, std::string* out);
// Starts every command at once (programs found on PATH) with its standard output on /dev/null,
// and waits for them all; true when all ran and exited with status 0.
bool run_all_quietly(const std::vector<std::vector<std::string>>& commands);

// The command line of the benchmark programs that time whole runs (cipherkit_bench_md5_many,
// cipherkit_bench_md5_lanes, cipherkit_bench_modes): --smoke (check every row once, tiny
// sizes), --passes=N (best of N interleaved passes), --markdown=PATH (the table written there as
// well), --json=PATH (the results as JSON, where the program writes them), --baseline-tool=PATH
// (another build of the tool, timed in rows of its own beside this one's, where the program runs
// the tool). False, with the usage on standard error, for anything else.
struct PassOptions {
  bool smoke = false;
  int passes;
  std::string markdown;
  std::string baseline_tool;
  std::string json;
};
// passes is the default of --passes; with --smoke, options->passes is smoke_passes.
bool parse_pass_options(int argc, char** argv, const char* program, int passes, int smoke_passes,
                        PassOptions* options);
// Prints the finished table and, with --markdown=PATH, writes it there too (throws when it
// cannot be written).
void write_table(const std::string& table, const std::string& markdown);
// Runs `steps` (a multiple of 8) dependent one-cycle additions on x86-64, and returns true;
// elsewhere does nothing and returns false. Timed by another clock, they relate it to the core
// clock; a disturbance only makes the core clock look slower.
bool add_chain(std::uint64_t steps);
// Writes text to the file at path (throws when it cannot).
void write_file(const std::string& path, const std::string& text);
// Seconds on the steady clock, for timing whole runs.
double seconds_now();
// The passes of those programs: in each pass, time_one(i) for every i < count in a new random
// order (the same sequence of orders from run to run), then "pass R of N" on standard error.
void run_interleaved(std::size_t count, int passes,
                     const std::function<void(std::size_t)>& time_one);
// main() of those programs: run(argc, argv), with an exception reported as "PROGRAM: what" and
// exit status 1.
int pass_main(const char* program, int (*run)(int, char**), int argc, char** argv);

}  // namespace cipherkit_bench

#endif  // CIPHERKIT_BENCH_BENCH_H
