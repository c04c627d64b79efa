// Shared helpers of the benchmark's library adapters.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>

#include "bench.h"
#include "client/bytes.h"

// Records known-answer failures, runs child programs, parses the options of the whole-run programs
// and orders their timed passes. Checks stores each mismatch as text and carries on, so one bad
// row does not hide later ones; a caller learns of them through failures(). Both process helpers
// build a null-terminated argv from the caller's strings and spawn with this process's
// environment. A write_file failure leaves as an exception, which pass_main turns into exit status
// 1.
extern char** environ;

namespace cipherkit_bench {
namespace {

std::string hex(const void* data, std::size_t n) {
  return cipherkit_client::to_hex(static_cast<const unsigned char*>(data), n);
}

}  // namespace

void Checks::bytes(const std::string& what, const void* got, const void* want, std::size_t n) {
  if (std::memcmp(got, want, n) != 0)
    fail(what + ": got " + hex(got, n) + ", expected " + hex(want, n));
}

void Checks::text(const std::string& what, const std::string& got, const std::string& want) {
  if (got != want) fail(what + ": got \"" + got + "\", expected \"" + want + "\"");
}

void Checks::fail(const std::string& what) { failures_.push_back(library_ + ": " + what); }

std::string cpu_model() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    // rfind from position 0 matches only at the start of the line. The value begins two characters
    // past the colon, so "model name : X" gives "X".
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "";
}

std::string temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return dir && *dir ? dir : "/tmp";
}

bool run_for_output(const std::vector<std::string>& command, std::string* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  // The pointers borrow from command, which outlives the spawn; the cast only meets the char* type
  // that posix_spawnp asks for.
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before the loop below: read reports end of file only when no
  // write end is open, so keeping this one would block forever. After a failed spawn it makes the
  // loop end at once.
  close(fds[1]);
  out->clear();
  char chunk[65536];
  ssize_t got;
  while ((got = read(fds[0], chunk, sizeof chunk)) > 0) out->append(chunk, std::size_t(got));
  close(fds[0]);
  if (spawned != 0) return false;
  int status = 0;
  // The wait comes after the pipe is drained. A child with more output than the pipe holds blocks
  // until someone reads, so waiting first could deadlock.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool run_all_quietly(const std::vector<std::vector<std::string>>& commands) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<pid_t> children;
  bool ok = true;
  for (const std::vector<std::string>& command : commands) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      ok = false;
      // No further command is started, but the children already running are still waited for
      // below.
      break;
    }
    children.push_back(pid);
  }
  posix_spawn_file_actions_destroy(&actions);
  for (pid_t pid : children) {
    int status = 0;
    // waitpid stands first and ok last, so an earlier failure cannot short-circuit the wait and
    // each started child is reaped.
    ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  return ok;
}

bool parse_pass_options(int argc, char** argv, const char* program, int passes, int smoke_passes,
                        PassOptions* options) {
  options->passes = passes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--smoke") {
      options->smoke = true;
    } else if (arg.rfind("--passes=", 0) == 0) {
      // Skips the 9 characters of "--passes=". atoi gives 0 for text that is not a number, which
      // max raises to 1.
      options->passes = std::max(1, std::atoi(arg.c_str() + 9));
    } else if (arg.rfind("--markdown=", 0) == 0) {
      options->markdown = arg.substr(11);
    } else if (arg.rfind("--baseline-tool=", 0) == 0) {
      options->baseline_tool = arg.substr(16);
    } else if (arg.rfind("--json=", 0) == 0) {
      options->json = arg.substr(7);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--smoke] [--passes=N] [--markdown=PATH] [--json=PATH] "
                   "[--baseline-tool=PATH]\n",
                   program);
      return false;
    }
  }
  // Applied after the loop, so --smoke overrides --passes whichever comes first.
  if (options->smoke) options->passes = smoke_passes;
  return true;
}

void write_table(const std::string& table, const std::string& markdown) {
  std::fputs(table.c_str(), stdout);
  if (!markdown.empty()) write_file(markdown, table);
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  // A failed open leaves the stream in a failed state, so this test after the write reports it
  // too.
  if (!file) throw std::runtime_error("cannot write " + path);
}

double seconds_now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void run_interleaved(std::size_t count, int passes,
                     const std::function<void(std::size_t)>& time_one) {
  // The fixed seed repeats the orders from run to run; the generator lives across passes, so each
  // pass draws further along the same sequence.
  std::mt19937 shuffle(12345);
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int pass = 0; pass < passes; ++pass) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t i : order) time_one(i);
    std::cerr << "pass " << pass + 1 << " of " << passes << "\n";
  }
}

bool add_chain(std::uint64_t steps) {
#if defined(__x86_64__)
  std::uint64_t x = 0;
  // Eight additions per turn, each needing the result of the one before, so they cannot overlap. A
  // count that is not a multiple of 8 is rounded up: 20 steps would make 24 additions.
  for (std::uint64_t i = 0; i < steps; i += 8) {
    asm volatile(
        "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
        "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
        : "+r"(x));
  }
  return true;
#else
  (void)steps;
  return false;
#endif
}

int pass_main(const char* program, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
}

}  // namespace cipherkit_bench
