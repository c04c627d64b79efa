// The table of cipherkit_bench: the results of a run, gathered in process as Google Benchmark
// reports them (or read back from the JSON file of an earlier run), rendered as Markdown.
#ifndef CIPHERKIT_BENCH_REPORT_H
#define CIPHERKIT_BENCH_REPORT_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cipherkit_bench {

struct BenchResults {
  // The run's own context: "library:<id>", "file_method:<id>", "file_bytes", "smoke",
  // "cpu_model", "core_per_tsc", "date".
  std::map<std::string, std::string> context;
  // best[slug][library] = {TSC cycles per call, ns per call}, the fastest repetition.
  std::map<std::string, std::map<std::string, std::pair<double, double>>> best;
  std::vector<std::string> errors;
  int repetitions = 1;
  double calibration = 0;  // core clock / TSC, the best repetition of the calibration row

  // One repetition of a row named "slug/library[/...]", with its counters.
  void add(const std::string& name, int repetitions, const std::map<std::string, double>& counters);
};

// A reporter that hands every run to another (the progress count or the console) and gathers the
// repetitions into results.
class Collector : public benchmark::BenchmarkReporter {
 public:
  Collector(benchmark::BenchmarkReporter& display, BenchResults& results)
      : display_(display), results_(results) {}
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override { display_.Finalize(); }

 private:
  benchmark::BenchmarkReporter& display_;
  BenchResults& results_;
};

// The results in an earlier run's JSON file (Google Benchmark's --benchmark_out); false, with a
// message on standard error, when it cannot be read.
bool read_results(const std::string& json_path, BenchResults* results);

// "des encrypt, 4 KiB of blocks" -> "des_encrypt_4_kib_of_blocks": the row part of the
// benchmark names.
std::string row_slug(const std::string& name);
// The file row's label for a file of this size.
std::string file_row_name(std::size_t bytes);

// Prints the table (and writes it to markdown_path unless empty). Returns 0, or 1 when a row
// reported an error.
int print_report(const BenchResults& results, const std::string& markdown_path);

}  // namespace cipherkit_bench

#endif  // CIPHERKIT_BENCH_REPORT_H
