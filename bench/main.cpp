// cipherkit_bench: this library against the independent peers, row by row, in one run.
//
// 1. Every library proves every operation on published vectors, and all libraries agree on
//    the digests of the timed messages and of the timed file. Any failure ends the run with
//    exit status 1 before anything is timed.
// 2. All rows of all libraries are registered with Google Benchmark, row by row, and run with
//    repetitions in random interleaved order; each run records TSC cycles and nanoseconds per
//    call.
// 3. The table is rendered from the results gathered as the runs are reported (report.cpp); they
//    also go to the JSON file, from which --report renders it again.
//
// Own options (the rest goes to Google Benchmark):
//   --smoke              one short repetition of every row and a small file: a check, not a
//                        measurement
//   --libraries=a,b,...  only these libraries (ours, cryptopp, botan, nettle, gcrypt, tomcrypt,
//                        md5sum)
//   --algorithms=a,b,... only the rows and checks of these algorithms (des, 3des, rc5, idea,
//                        cast, md5)
//   --file-mib=N         size of the file row's file (default 256; 8 with --smoke)
//   --json=PATH          where the results go (default cipherkit-bench.json)
//   --markdown=PATH      also write the table there
//   --report=PATH        only render the table of an earlier run's JSON
//   --verbose            Google Benchmark's own console lines instead of a progress count
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench.h"
#include "client/ciphers.h"
#include "client/measure.h"
#include "report.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define CIPHERKIT_BENCH_TSC 1
#endif

namespace cipherkit_bench {
namespace {

using cipherkit_client::Kind;

std::uint64_t ticks() {
#ifdef CIPHERKIT_BENCH_TSC
  return __rdtsc();
#else
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

// Core cycles spent on `steps` dependent one-cycle additions, measured in TSC cycles. Their
// ratio relates the core clock to the TSC; a disturbance only makes the ratio look smaller.
std::uint64_t add_chain_ticks(std::uint64_t steps) {
  const std::uint64_t t0 = ticks();
  if (!add_chain(steps)) return 0;
  return ticks() - t0;
}

// The best of a few quick tries.
double core_per_tsc() {
  double best = 0;
  for (int attempt = 0; attempt < 7; ++attempt) {
    constexpr std::uint64_t kSteps = 2'000'000;
    const std::uint64_t ticks = add_chain_ticks(kSteps);
    if (ticks != 0) best = std::max(best, double(kSteps) / double(ticks));
  }
  return best;
}

// A count of the runs done, on one line when stderr is a terminal; errors in full.
class Progress : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      ++done_;
      if (run.error_occurred) {
        std::cerr << (tty_ ? "\r\033[K" : "") << "error: " << run.benchmark_name() << ": "
                  << run.error_message << "\n";
      }
      if (tty_) {
        std::cerr << "\r\033[K[" << done_ << "] " << run.benchmark_name() << std::flush;
      } else if (done_ % 100 == 0) {
        std::cerr << "cipherkit_bench: " << done_ << " runs done\n";
      }
    }
  }
  void Finalize() override {
    std::cerr << (tty_ ? "\r\033[K" : "") << "cipherkit_bench: " << done_ << " runs done\n";
  }

 private:
  bool tty_ = isatty(STDERR_FILENO) != 0;
  std::size_t done_ = 0;
};

struct Options {
  bool smoke = false;
  bool verbose = false;
  std::set<std::string> libraries;   // empty: all
  std::set<std::string> algorithms;  // empty: all
  long file_mib = -1;
  std::string json = "cipherkit-bench.json";
  std::string markdown;
  std::string report;
};

bool starts_with(const std::string& s, const char* prefix, std::string* rest) {
  const std::size_t n = std::strlen(prefix);
  if (s.compare(0, n, prefix) != 0) return false;
  *rest = s.substr(n);
  return true;
}

std::vector<Library> all_libraries() {
  std::vector<Library> libs;
  // Ours first, then the peers that were built in, then md5sum: the table's columns.
  for (Library (*make)() : {ours_library, CIPHERKIT_BENCH_PEER_LIBRARIES md5sum_library})
    libs.push_back(make());
  return libs;
}

// The file of the file row, removed when the run ends.
class TempFile {
 public:
  ~TempFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  bool create(std::size_t bytes) {
    std::string name = temp_dir() + "/cipherkit-bench-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    path_ = name;
    std::vector<unsigned char> chunk(1 << 20);
    std::uint32_t seed = 4;
    for (std::size_t done = 0; done < bytes;) {
      const std::size_t n = std::min(chunk.size(), bytes - done);
      cipherkit_client::fill_pattern(chunk.data(), n, seed++);
      if (write(fd, chunk.data(), n) != ssize_t(n)) {
        close(fd);
        return false;
      }
      done += n;
    }
    return close(fd) == 0;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The algorithm a failure belongs to: the first word after "library: ", by the checks'
// convention; "" (it always counts) when it names none.
std::string algorithm_of(const std::string& failure) {
  const std::size_t start = failure.find(": ");
  if (start == std::string::npos) return "";
  std::string word = failure.substr(start + 2);
  word = word.substr(0, word.find_first_of(" :"));
  if (word == "md5sum" || word == "cannot" || word == "md5") return "md5";  // the file checks too
  return cipherkit_client::find_cipher(word) != nullptr ? word : "";
}

bool wanted(const Options& options, const std::string& algorithm) {
  return options.algorithms.empty() || algorithm.empty() || options.algorithms.count(algorithm);
}

// Step 1. Returns the failures.
std::vector<std::string> verify_all(const std::vector<Library>& libs, const std::string& file,
                                    std::string* file_digest) {
  std::vector<std::string> failures;
  for (const Library& lib : libs) {
    Checks checks(lib.id);
    try {
      lib.verify(checks);
    } catch (const std::exception& e) {
      checks.fail(std::string("exception: ") + e.what());
    }
    failures.insert(failures.end(), checks.failures().begin(), checks.failures().end());
  }
  // The timed messages: every library must give the same digest text.
  std::vector<unsigned char> message(cipherkit_client::kDigestSizes[2]);
  cipherkit_client::fill_pattern(message.data(), message.size(), 3);
  for (std::size_t size : cipherkit_client::kDigestSizes) {
    std::string first, first_id;
    for (const Library& lib : libs) {
      if (!lib.md5_hex) continue;
      char text[33] = {};
      lib.md5_hex(message.data(), size, text);
      if (first_id.empty()) {
        first = text;
        first_id = lib.id;
      } else if (first != text) {
        failures.push_back(lib.id + ": md5 of the " + std::to_string(size) + "-byte message is " +
                           text + ", " + first_id + " says " + first);
      }
    }
  }
  // The timed file, which this also brings into the page cache.
  std::string first, first_id;
  for (const Library& lib : libs) {
    if (!lib.md5_file_hex) continue;
    char text[33] = {};
    if (!lib.md5_file_hex(file.c_str(), text)) {
      failures.push_back(lib.id + ": cannot digest the file " + file);
    } else if (first_id.empty()) {
      first = text;
      first_id = lib.id;
    } else if (first != text) {
      failures.push_back(lib.id + ": md5 of the file is " + text + ", " + first_id + " says " +
                         first);
    }
  }
  *file_digest = first;
  return failures;
}

std::size_t calls_per_iteration(Kind kind, std::size_t bytes) {
  switch (kind) {
    case Kind::kBlock:
      return cipherkit_client::kBufferBlocks;
    case Kind::kKeySchedule:
      return 16;
    case Kind::kDigest:
    case Kind::kMessage:
      return std::max<std::size_t>(1, cipherkit_client::kBufferBytes / bytes);
  }
  return 1;
}

template <class Run>
void time_calls(benchmark::State& state, std::size_t per_iteration, Run&& run) {
  std::uint64_t sink = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const std::uint64_t c0 = ticks();
  for (auto _ : state) sink += run(per_iteration);
  const std::uint64_t c1 = ticks();
  const auto t1 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(sink);
  const double calls = double(state.iterations()) * double(per_iteration);
  state.counters["tsc_per_call"] = double(c1 - c0) / calls;
  state.counters["ns_per_call"] = std::chrono::duration<double, std::nano>(t1 - t0).count() / calls;
}

// Our options out of the command line; the rest is left for Google Benchmark.
Options parse_options(int argc, char** argv, std::vector<char*>* gbench_args) {
  Options options;
  const auto add_list = [](const std::string& value, std::set<std::string>& to) {
    std::stringstream list(value);
    for (std::string id; std::getline(list, id, ',');) to.insert(id);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (arg == "--smoke") {
      options.smoke = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (starts_with(arg, "--algorithms=", &value)) {
      add_list(value, options.algorithms);
    } else if (starts_with(arg, "--libraries=", &value)) {
      add_list(value, options.libraries);
    } else if (starts_with(arg, "--file-mib=", &value)) {
      options.file_mib = std::atol(value.c_str());
    } else if (starts_with(arg, "--json=", &value)) {
      options.json = value;
    } else if (starts_with(arg, "--markdown=", &value)) {
      options.markdown = value;
    } else if (starts_with(arg, "--report=", &value)) {
      options.report = value;
    } else {
      gbench_args->push_back(argv[i]);
    }
  }
  if (options.file_mib < 0) options.file_mib = options.smoke ? 8 : 256;
  return options;
}

// Google Benchmark's flags: ours first, so that the command line overrides them. False when it
// has arguments it does not know.
bool init_benchmark(const Options& options, const std::vector<char*>& gbench_args) {
  std::vector<std::string> defaults;
  if (options.smoke) {
    defaults = {"--benchmark_min_time=0.001", "--benchmark_repetitions=1"};
  } else {
    // Many short repetitions in random order: the best of them is the one least disturbed
    // by the rest of the machine.
    defaults = {"--benchmark_min_time=0.025", "--benchmark_repetitions=20",
                "--benchmark_enable_random_interleaving=true"};
  }
  defaults.push_back("--benchmark_out=" + options.json);
  defaults.push_back("--benchmark_out_format=json");
  static std::vector<std::string> kept;  // Google Benchmark keeps pointers into its arguments
  kept = defaults;
  std::vector<char*> args = {gbench_args[0]};
  for (std::string& d : kept) args.push_back(d.data());
  args.insert(args.end(), gbench_args.begin() + 1, gbench_args.end());
  int args_count = static_cast<int>(args.size());
  benchmark::Initialize(&args_count, args.data());
  return !benchmark::ReportUnrecognizedArguments(args_count, args.data());
}

// The libraries asked for; false when one has a row that matches none of ours.
bool select_libraries(const Options& options, std::vector<Library>* libs) {
  for (Library& lib : all_libraries()) {
    if (options.libraries.empty() || options.libraries.count(lib.id)) libs->push_back(lib);
  }
  std::set<std::string> ours;
  for (std::size_t i = 0; i < cipherkit_client::operation_count(); ++i)
    ours.insert(cipherkit_client::operation(i).name);
  for (const Library& lib : *libs) {
    for (const RowRun& row : lib.rows) {
      if (ours.count(row.row)) continue;
      std::cerr << "cipherkit_bench: " << lib.id << " has a row \"" << row.row
                << "\" that matches none of ours\n";
      return false;
    }
  }
  return true;
}

// Step 1, the checks of the algorithms asked for; false (and the failures on standard error) when
// any fails.
bool check_all(const Options& options, const std::vector<Library>& libs, const std::string& file,
               std::string* file_digest) {
  std::cerr << "cipherkit_bench: checking every library on published vectors\n";
  std::vector<std::string> failures;
  for (const std::string& f : verify_all(libs, file, file_digest)) {
    if (wanted(options, algorithm_of(f))) failures.push_back(f);
  }
  for (const std::string& f : failures) std::cerr << "FAILED: " << f << "\n";
  if (failures.empty()) return true;
  std::cerr << "cipherkit_bench: " << failures.size() << " check(s) failed; nothing was timed\n";
  return false;
}

// Step 2: every row, every library that has it, in row order.
void register_rows(const Options& options, const std::vector<Library>& libs) {
  for (std::size_t i = 0; i < cipherkit_client::operation_count(); ++i) {
    const cipherkit_client::Operation& op = cipherkit_client::operation(i);
    if (!wanted(options, op.algorithm)) continue;
    const std::size_t per_iteration = calls_per_iteration(op.kind, op.bytes);
    for (const Library& lib : libs) {
      for (const RowRun& row : lib.rows) {
        if (row.row != op.name) continue;
        auto fn = row.run;
        benchmark::RegisterBenchmark(
            (row_slug(op.name) + "/" + lib.id).c_str(),
            [fn, per_iteration](benchmark::State& state) { time_calls(state, per_iteration, fn); });
      }
    }
  }
}

// The clock calibration runs interleaved with the rows, so that it samples the machine
// throughout the run; the report takes its best repetition.
void register_calibration() {
  benchmark::RegisterBenchmark("calibration/core_clock", [](benchmark::State& state) {
    constexpr std::uint64_t kSteps = 1'000'000;
    std::uint64_t ticks = 0, steps = 0;
    for (auto _ : state) {
      ticks += add_chain_ticks(kSteps);
      steps += kSteps;
    }
    state.counters["core_per_tsc"] = ticks ? double(steps) / double(ticks) : 0.0;
  });
}

// The file row of every library that digests files; each run must give the checked digest.
void register_file_rows(const Options& options, const std::vector<Library>& libs,
                        const std::string& path, std::size_t file_bytes,
                        const std::string& file_digest) {
  const std::string file_row = file_row_name(file_bytes);
  for (const Library& lib : libs) {
    if (!lib.md5_file_hex || !wanted(options, "md5")) continue;
    auto fn = lib.md5_file_hex;
    benchmark::RegisterBenchmark((row_slug(file_row) + "/" + lib.id).c_str(),
                                 [fn, path, file_digest](benchmark::State& state) {
                                   bool ok = true;
                                   time_calls(state, 1, [&](std::size_t) -> std::uint64_t {
                                     char text[33] = {};
                                     ok = fn(path.c_str(), text) && ok && file_digest == text;
                                     return static_cast<unsigned char>(text[0]);
                                   });
                                   if (!ok) state.SkipWithError("wrong digest of the file");
                                 })
        // Each call takes most of a second: fewer, longer repetitions.
        ->Repetitions(options.smoke ? 1 : 5);
  }
}

// The date as Google Benchmark's JSON gives it: local time, ISO 8601 with the offset.
std::string local_date() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string date = text;
  if (date.size() > 2) date.insert(date.size() - 2, ":");
  return date;
}

// The run's context, in the JSON file and in the results the table is made from.
void add_context(BenchResults& results, const std::string& key, const std::string& value) {
  benchmark::AddCustomContext(key, value);
  results.context[key] = value;
}

void add_run_context(BenchResults& results, const Options& options,
                     const std::vector<Library>& libs, std::size_t file_bytes) {
  for (const Library& lib : libs) {
    add_context(results, "library:" + lib.id, lib.label);
    if (lib.md5_file_hex) add_context(results, "file_method:" + lib.id, lib.file_method);
  }
  add_context(results, "file_bytes", std::to_string(file_bytes));
  add_context(results, "smoke", options.smoke ? "true" : "false");
  const std::string cpu = cpu_model();
  if (!cpu.empty()) add_context(results, "cpu_model", cpu);
  results.context["date"] = local_date();  // Google Benchmark writes its own into the file
}

// Runs everything registered; progress (or, with --verbose, Google Benchmark's own lines) goes
// to stderr, the results into `results` and the JSON file.
void run_registered(const Options& options, BenchResults& results) {
  const double ratio_before = core_per_tsc();
  // The calibration goes into the context, so it must be known before the run starts: the one
  // taken after the run is printed for comparison.
  add_context(results, "core_per_tsc", std::to_string(ratio_before));
  benchmark::ConsoleReporter console;
  console.SetOutputStream(&std::cerr);
  console.SetErrorStream(&std::cerr);
  Progress progress;
  Collector collector(
      options.verbose ? static_cast<benchmark::BenchmarkReporter&>(console) : progress, results);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  std::cerr << "cipherkit_bench: core clock / TSC = " << ratio_before << " before the run, "
            << core_per_tsc() << " after it\n";
}

int run(int argc, char** argv) {
  std::vector<char*> gbench_args = {argv[0]};
  const Options options = parse_options(argc, argv, &gbench_args);
  BenchResults results;
  if (!options.report.empty()) {
    return read_results(options.report, &results) ? print_report(results, options.markdown) : 1;
  }
  std::vector<Library> libs;
  if (!init_benchmark(options, gbench_args) || !select_libraries(options, &libs)) return 1;
  std::cerr << "cipherkit_bench: writing a " << options.file_mib << " MiB file\n";
  TempFile file;
  const std::size_t file_bytes = std::size_t(options.file_mib) << 20;
  if (!file.create(file_bytes)) {
    std::cerr << "cipherkit_bench: cannot write the file in " << temp_dir() << "\n";
    return 1;
  }
  std::string file_digest;
  if (!check_all(options, libs, file.path(), &file_digest)) return 1;
  register_rows(options, libs);
  register_calibration();
  register_file_rows(options, libs, file.path(), file_bytes, file_digest);
  add_run_context(results, options, libs, file_bytes);
  run_registered(options, results);
  return print_report(results, options.markdown);
}

}  // namespace
}  // namespace cipherkit_bench

int main(int argc, char** argv) { return cipherkit_bench::run(argc, argv); }
