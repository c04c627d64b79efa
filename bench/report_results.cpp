// The results of cipherkit_bench: gathered in process from Google Benchmark's runs, or read back
// from the JSON file it wrote (for --report).
#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "report.h"

namespace cipherkit_bench {

// Boils benchmark runs down to the lowest tsc_per_call for each pair of slug and library, plus the
// highest calibration value. Runs arrive by two routes, live through ReportRuns or from a JSON
// file through read_results. Both skip rows that are not plain iterations, list failed runs in
// errors, and hand the rest to add, so the two routes reduce timings by the same rules. The
// results accumulate over calls, and nothing here resets them.
void BenchResults::add(const std::string& name, int reps,
                       const std::map<std::string, double>& counters) {
  // A name such as "des/tomcrypt/x" gives slug "des" and lib "tomcrypt"; anything after a second
  // slash is dropped. With no slash, the whole name is the slug and lib is empty.
  const std::size_t slash = name.find('/');
  const std::string slug = name.substr(0, slash);
  std::string lib = slash == std::string::npos ? "" : name.substr(slash + 1);
  lib = lib.substr(0, lib.find('/'));
  const auto counter = [&](const char* key) {
    const auto found = counters.find(key);
    return found == counters.end() ? 0.0 : found->second;
  };
  if (slug == "calibration") {
    calibration = std::max(calibration, counter("core_per_tsc"));
    return;
  }
  // Tests for presence, not for zero: counter() returns 0.0 for a missing key, which would win
  // every comparison below as the fastest time.
  if (!counters.count("tsc_per_call")) return;
  repetitions = std::max(repetitions, reps);
  const double tsc = counter("tsc_per_call");
  // The strict comparison keeps the earlier run on a tie. ns_per_call comes from the run with the
  // lowest tsc_per_call, so it need not be the lowest ns_per_call seen.
  auto found = best[slug].find(lib);
  if (found == best[slug].end() || tsc < found->second.first)
    best[slug][lib] = {tsc, counter("ns_per_call")};
}

bool Collector::ReportContext(const Context& context) { return display_.ReportContext(context); }

void Collector::ReportRuns(const std::vector<Run>& runs) {
  display_.ReportRuns(runs);
  for (const Run& run : runs) {
    // Aggregate rows such as means and medians must not compete with single runs for the minimum.
    if (run.run_type != Run::RT_Iteration) continue;
    if (run.error_occurred) {
      results_.errors.push_back(run.benchmark_name() + ": " + run.error_message);
      continue;
    }
    std::map<std::string, double> counters;
    for (const auto& counter : run.counters) counters[counter.first] = counter.second.value;
    results_.add(run.benchmark_name(), static_cast<int>(run.repetitions), counters);
  }
}

bool read_results(const std::string& json_path, BenchResults* results) {
  std::ifstream in(json_path);
  nlohmann::json json;
  try {
    // A file that could not be opened leaves an empty stream, which fails to parse, so it ends in
    // the same catch as malformed text, with results untouched.
    json = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    std::cerr << "cipherkit_bench: cannot read " << json_path << ": " << e.what() << "\n";
    return false;
  }
  const nlohmann::json context = json.value("context", nlohmann::json::object());
  for (const auto& item : context.items()) {
    if (item.value().is_string()) results->context[item.key()] = item.value().get<std::string>();
  }
  for (const nlohmann::json& run : json.value("benchmarks", nlohmann::json::array())) {
    if (run.value("run_type", "") != "iteration") continue;
    const std::string name = run.value("name", "");
    if (run.value("error_occurred", false)) {
      results->errors.push_back(name + ": " + run.value("error_message", ""));
      continue;
    }
    std::map<std::string, double> counters;
    for (const char* key : {"tsc_per_call", "ns_per_call", "core_per_tsc"}) {
      // A missing or non-numeric counter stays out of the map, because add treats absent and zero
      // differently.
      if (run.contains(key) && run[key].is_number()) counters[key] = run[key].get<double>();
    }
    results->add(name, run.value("repetitions", 1), counters);
  }
  return true;
}

}  // namespace cipherkit_bench
