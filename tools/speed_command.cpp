// cipherkit speed: times the operations of the shared tables (client/measure.h: block operations,
// key schedules, digests, then the modes), which the benchmarks time as well, and prints one row
// per operation.
// SPDX-License-Identifier: MIT
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "cli.h"
#include "client/ciphers.h"
#include "client/measure.h"

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#ifdef _MSC_VER
#include <intrin.h>
#else
#include <x86intrin.h>
#endif
// Defined for x86 builds only. It decides whether cycle_counter() reads a real counter and whether
// kHaveCycles is true, so the two always agree.
#define CIPHERKIT_HAVE_TSC 1
#endif

#if defined(_WIN32)
#include <io.h>
// One pair of names for both platforms, so that speed_command can ask whether standard error is a
// terminal without an #ifdef of its own.
#define cipherkit_isatty _isatty
#define cipherkit_fileno _fileno
#else
#include <unistd.h>
#define cipherkit_isatty isatty
#define cipherkit_fileno fileno
#endif

namespace cipherkit_cli {

namespace {

// --quick: the whole run takes this many seconds of measuring, shared among the operations, so
// that with the calibration and the printing it ends within 2 s.
constexpr double kQuickSeconds = 1.2;
// Also the upper limit for the share each operation gets under --quick. The help text spells out
// 0.25, 1.2, 0.001 and 60 literally, so a change to a limit here or in speed_command must be made
// there too.
constexpr double kDefaultSeconds = 0.25;

std::string speed_help() {
  return "Usage: cipherkit speed [--quick | --seconds S] [ALGORITHM...]\n"
         "Measure the library's operations on this machine: block operations in MB/s (10^6 "
         "bytes\n"
         "per second) and cycles per byte, key schedules in keys per second and nanoseconds per "
         "key,\n"
         "MD5 at several message sizes, and each cipher's modes (ECB, CBC encryption and "
         "decryption,\n"
         "CTR) over 64 KiB messages in MB/s. ALGORITHM is " +
         cipherkit_client::cipher_names() +
         " or md5; with none,\n"
         "all are measured. These are the same operations as the benchmarks in bench/.\n"
         "\n"
         "Each operation is run repeatedly for S seconds (default 0.25); the best run counts.\n"
         "Cycles are time-stamp-counter cycles where the processor has one. Progress is shown "
         "on\n"
         "standard error.\n"
         "\n"
         "Options:\n"
         "  --quick       a first look: about 1.2 s of measuring in all, done within 2 s\n"
         "  --seconds S   time to spend on each operation, 0.001 to 60 (default 0.25)\n"
         "  --help        show this help and exit\n";
}

// Without a time-stamp counter both readings are 0, so their difference is 0 as well and print_row
// shows "-" instead of a cycle figure.
std::uint64_t cycle_counter() {
#ifdef CIPHERKIT_HAVE_TSC
  return __rdtsc();
#else
  return 0;
#endif
}

struct Sample {
  double seconds;  // per call
  double cycles;   // per call; 0 without a cycle counter
};

// Results are folded into this volatile so that the compiler can't treat the measured calls as
// unused and drop them.
volatile std::uint64_t g_sink;

// Times one run of `calls` calls.
Sample time_calls(const cipherkit_client::Operation& op, std::size_t calls) {
  using Clock = std::chrono::steady_clock;
  // The cycle readings sit inside the clock readings, so the cost of reading the clock stays out
  // of the cycle count. The totals returned are for the whole run; measure() divides them by the
  // number of calls.
  const Clock::time_point start = Clock::now();
  const std::uint64_t c0 = cycle_counter();
  g_sink = g_sink + op.run(calls);
  const std::uint64_t c1 = cycle_counter();
  const Clock::time_point end = Clock::now();
  const double seconds = std::chrono::duration<double>(end - start).count();
  return {seconds, static_cast<double>(c1 - c0)};
}

// Best time per call: runs of a calibrated size, repeated until the budget is spent (and at
// least three times).
Sample measure(const cipherkit_client::Operation& op, double budget) {
  using Clock = std::chrono::steady_clock;
  // The deadline is set before calibration, so the time spent finding the run size counts against
  // the budget.
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(budget));
  // Calibrate: grow the run until it takes about a tenth of the budget (at least 1 ms).
  const double target = budget / 10 > 0.001 ? budget / 10 : 0.001;
  std::size_t calls = 1;
  Sample run = time_calls(op, calls);
  // Each step multiplies the calls by 2 to 16. With a budget of 0.25 s the target is 25 ms: if one
  // call takes 1 ms, the factor 25 is cut to 16; 16 calls take 16 ms, and the factor 1.56 is
  // raised to 2; 32 calls take 32 ms and end the loop. The limit on calls keeps the product within
  // size_t, and a run too short for the clock to see grows by 16.
  while (run.seconds < target && calls < std::numeric_limits<std::size_t>::max() / 16) {
    const double factor = run.seconds > 0 ? target / run.seconds : 16;
    calls = static_cast<std::size_t>(static_cast<double>(calls) *
                                     (factor > 16 ? 16 : (factor < 2 ? 2 : factor)));
    run = time_calls(op, calls);
  }
  Sample best{run.seconds / static_cast<double>(calls), run.cycles / static_cast<double>(calls)};
  // The last calibration run already counts as the first, hence the start at 1. Two more always
  // follow, even past the deadline, so a slow operation can exceed its budget.
  for (int runs = 1; runs < 3 || Clock::now() < deadline; ++runs) {
    run = time_calls(op, calls);
    const double per_call = run.seconds / static_cast<double>(calls);
    // The cycles are taken from the fastest run, not minimised separately, so both figures
    // describe the same run.
    if (per_call < best.seconds) best = {per_call, run.cycles / static_cast<double>(calls)};
  }
  return best;
}

// The pattern must consume exactly one double. Text beyond 63 characters would be cut off.
std::string format(const char* pattern, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, value);
  return buf;
}

// "2.53M" style for keys per second.
std::string with_unit(double value) {
  // The largest unit is tested first: 2,530,000 gives "2.53M", 1,500 gives "1.50k" and 999 stays
  // "999".
  if (value >= 1e9) return format("%.2fG", value / 1e9);
  if (value >= 1e6) return format("%.2fM", value / 1e6);
  if (value >= 1e3) return format("%.2fk", value / 1e3);
  return format("%.0f", value);
}

#ifdef CIPHERKIT_HAVE_TSC
constexpr bool kHaveCycles = true;
#else
constexpr bool kHaveCycles = false;
#endif

// The operations of the algorithms named (ciphers by their names or aliases, and md5; all when
// none is): the block, key-schedule and digest operations, then the modes over 64 KiB messages.
std::vector<const cipherkit_client::Operation*> select_operations(const ParsedArgs& parsed) {
  std::vector<std::string> wanted;
  for (const std::string& name : parsed.operands) {
    const cipherkit_client::CipherDescription* cipher = cipherkit_client::find_cipher(name);
    if (cipher == nullptr && name != "md5") {
      throw UsageError("speed", "unknown algorithm '" + name + "'",
                       "expected " + cipherkit_client::cipher_names() + " or md5");
    }
    // An alias is replaced by the cipher's own name, since that is what is compared with
    // op.algorithm below.
    wanted.push_back(cipher != nullptr ? cipher->name : name);
  }
  std::vector<const cipherkit_client::Operation*> selected;
  // Rows follow the order of the tables, not of the operands, and an algorithm named twice is
  // still measured once. Operations without a run function are left out. Only addresses are kept,
  // so the table entries must outlive the returned list.
  const auto select = [&](const cipherkit_client::Operation& op) {
    bool take = wanted.empty();
    for (const std::string& name : wanted) take = take || name == op.algorithm;
    if (take && op.run != nullptr) selected.push_back(&op);
  };
  for (std::size_t i = 0; i < cipherkit_client::operation_count(); ++i)
    select(cipherkit_client::operation(i));
  for (std::size_t i = 0; i < cipherkit_client::mode_operation_count(); ++i)
    select(cipherkit_client::mode_operation(i));
  return selected;
}

// One line of the table: MB/s and cycles per byte, or keys per second and ns per key.
void print_row(const cipherkit_client::Operation& op, const Sample& sample) {
  std::string mbps = "-", cpb = "-", keys = "-", ns = "-";
  // An operation with no byte count is shown as a rate of calls, which also avoids dividing by
  // zero below. At 400 ns per call the row reads "2.50M" and "400.0".
  if (op.kind == cipherkit_client::Kind::kKeySchedule || op.bytes == 0) {
    keys = with_unit(1 / sample.seconds);
    ns = format("%.1f", sample.seconds * 1e9);
  } else {
    const double bytes = static_cast<double>(op.bytes);
    // For example, 65536 bytes in 0.0001 s give 655.4 MB/s, and 131072 cycles for them give 2.00
    // cycles per byte.
    mbps = format("%.1f", bytes / sample.seconds / 1e6);
    if (kHaveCycles) cpb = format("%.2f", sample.cycles / bytes);
  }
  std::printf("%-40s %10s %10s %12s %10s\n", op.name.c_str(), mbps.c_str(), cpb.c_str(),
              keys.c_str(), ns.c_str());
}

enum SpeedOption { kSeconds, kQuick };

// Checks all options and operands before printing, so a usage error leaves no partial table. Then
// it measures and prints one operation at a time.
int speed_command(const ParsedArgs& parsed) {
  double seconds = kDefaultSeconds;
  std::string seconds_option, quick_option;
  // Any id other than kQuick is handled as the seconds option, so a new option needs its own
  // branch. The names are kept for the conflict message, which is raised whichever option comes
  // first. When --seconds is repeated, each value is checked and the last one counts.
  for (const ParsedOption& option : parsed.options) {
    (option.id == kQuick ? quick_option : seconds_option) = option.name;
    if (!quick_option.empty() && !seconds_option.empty()) {
      throw UsageError("speed", quick_option + " and " + seconds_option + " together",
                       "expected one of them");
    }
    if (option.id == kQuick) continue;
    char* end = nullptr;
    seconds = std::strtod(option.value.c_str(), &end);
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is rejected too.
    if (option.value.empty() || *end != '\0' || !(seconds >= 0.001 && seconds <= 60)) {
      throw UsageError("speed", "bad " + option.name + " value '" + option.value + "'",
                       "expected a number of seconds from 0.001 to 60");
    }
  }
  const std::vector<const cipherkit_client::Operation*> selected = select_operations(parsed);
  // 40 operations get 0.03 s each; 4 would get 0.3 s and are held to 0.25 s. The test for an empty
  // selection avoids dividing by zero.
  if (!quick_option.empty() && !selected.empty()) {
    seconds = kQuickSeconds / static_cast<double>(selected.size());
    if (seconds > kDefaultSeconds) seconds = kDefaultSeconds;
  }

  const bool progress_on_tty = cipherkit_isatty(cipherkit_fileno(stderr)) != 0;
  std::printf("cipherkit %s speed, %.3g s per operation%s, %s\n", kVersion, seconds,
              quick_option.empty() ? "" : " (quick)",
              kHaveCycles ? "cycles from the time-stamp counter" : "no cycle counter");
  std::printf("%-40s %10s %10s %12s %10s\n", "operation", "MB/s", "cycles/B", "keys/s", "ns/key");
  // Flushed so that the header comes out before the first progress message on standard error.
  std::fflush(stdout);
  for (std::size_t n = 0; n < selected.size(); ++n) {
    const cipherkit_client::Operation& op = *selected[n];
    // On a terminal each message erases the one before it; elsewhere each gets its own line,
    // without escape codes.
    std::fprintf(stderr, "%s[%lu/%lu] %s ...%s", progress_on_tty ? "\r\033[K" : "",
                 static_cast<unsigned long>(n + 1), static_cast<unsigned long>(selected.size()),
                 op.name.c_str(), progress_on_tty ? "" : "\n");
    std::fflush(stderr);
    const Sample sample = measure(op, seconds);
    // Clears the progress text so that the row starts on an empty line when both streams share the
    // terminal.
    if (progress_on_tty) std::fputs("\r\033[K", stderr);
    print_row(op, sample);
    std::fflush(stdout);
  }
  if (selected.empty()) std::printf("(no operations to measure)\n");
  return kExitOk;
}

}  // namespace

// The ids in this table are the SpeedOption values that speed_command tests.
const Command kSpeedCommand = {
    "speed",
    "speed [ALGORITHM...]",
    "measure each operation's speed on this machine",
    {{"help", 'h', false, kHelpOption, true},
     {"seconds", 's', true, kSeconds},
     {"quick", 0, false, kQuick}},
    speed_help,
    speed_command,
};

}  // namespace cipherkit_cli
