// cipherkit_bench_md5_many: `cipherkit md5` over many files against coreutils md5sum, against
// nettle's and Botan's streaming MD5 reading the same files one after another, and against the
// rate at which this machine copies the same files out of the page cache, in one run.
//
// Four sets of files in the page cache: 1,000 files of 64 KiB, 64 files of 4 MiB, 4 files of
// 128 MiB and one file of 256 MiB. For each set the rows are md5sum (one process over the whole
// set), the tool at -j 1 and at -j CPUs (the CPUs this process may run on), each peer's file
// digest called for every file in turn, and the copy: CPUs `cat` processes at once, each
// copying its share of the files (dealt out in turn) to /dev/null. First every digest row's
// output is checked against md5sum's (the tool's whole output byte for byte); then the rows run
// in a new random order in each of the passes, and each keeps its best time. The table gives
// GB/s, the ratio to md5sum and the ratio to the copy.
//
// Options: --smoke (small sets and one pass: a check, not a measurement), --passes=N
// (default 7), --markdown=PATH (also write the table there), --baseline-tool=PATH (another
// build of the tool, in rows "baseline md5 -j N" beside this one's: a before and after in one
// run).
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench.h"

namespace cipherkit_bench {
namespace {

// The standard output of a program that must succeed.
std::string output_of(const std::vector<std::string>& command) {
  std::string out;
  if (!run_for_output(command, &out)) throw std::runtime_error(command[0] + " failed");
  return out;
}

unsigned cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// A set of files of one size, written once in a temporary directory and removed at the end.
struct FileSet {
  std::string title;
  std::vector<std::string> paths;
  std::uint64_t bytes = 0;
};

FileSet make_set(const std::string& dir, const std::string& title, std::size_t count,
                 std::size_t size) {
  FileSet set;
  set.title = title;
  std::string content(size, '\0');
  std::uint32_t x = static_cast<std::uint32_t>(count * 2654435761u + size);
  for (std::size_t i = 0; i < count; ++i) {
    for (char& c : content) {
      x = x * 1664525u + 1013904223u;
      c = static_cast<char>(x >> 24);
    }
    set.paths.push_back(dir + "/" + std::to_string(size) + "-" + std::to_string(i));
    std::ofstream file(set.paths.back(), std::ios::binary);
    file.write(content.data(), static_cast<std::streamsize>(size));
    if (!file) throw std::runtime_error("cannot write " + set.paths.back());
    set.bytes += size;
  }
  return set;
}

struct Row {
  std::size_t set;  // index in the sets
  std::string name;
  std::function<std::string()> run;  // what it printed, in md5sum's form
  bool digests = true;               // false: the copy, which prints nothing to check
  double best = 1e300;               // seconds
};

const char* const kCopyRow = "copy: cat processes at once";

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<FileSet> make_sets(const std::string& dir, bool smoke) {
  const std::size_t scale = smoke ? 16 : 1;
  return {
      make_set(dir, smoke ? "62 files of 64 KiB" : "1,000 files of 64 KiB", 1000 / scale, 64 << 10),
      make_set(dir, smoke ? "4 files of 4 MiB" : "64 files of 4 MiB", 64 / scale, 4 << 20),
      make_set(dir, smoke ? "4 files of 8 MiB" : "4 files of 128 MiB", 4, (128 << 20) / scale),
      make_set(dir, smoke ? "1 file of 16 MiB" : "1 file of 256 MiB", 1, (256 << 20) / scale)};
}

// The rows of one set: md5sum, the tool (and the baseline tool, if any), the peers and the copy
// by `cpus` readers.
void add_rows(std::vector<Row>& rows, std::size_t s, const FileSet& set, unsigned cpus,
              const std::vector<Library>& peers, const std::string& baseline) {
  const std::vector<std::string>& paths = set.paths;
  std::vector<std::string> md5sum = {"md5sum"};
  md5sum.insert(md5sum.end(), paths.begin(), paths.end());
  rows.push_back({s, "md5sum", [md5sum] { return output_of(md5sum); }});
  std::vector<unsigned> jobs = {1, cpus};
  if (paths.size() == 1 || cpus == 1) jobs = {1};  // one file: the same path at any -j
  std::vector<std::pair<std::string, std::string>> tools = {{"cipherkit", CIPHERKIT_BENCH_TOOL}};
  if (!baseline.empty()) tools.push_back({"baseline", baseline});
  for (const auto& [label, program] : tools) {
    for (unsigned j : jobs) {
      std::vector<std::string> tool = {program, "md5", "-j", std::to_string(j)};
      tool.insert(tool.end(), paths.begin(), paths.end());
      rows.push_back(
          {s, label + " md5 -j " + std::to_string(j), [tool] { return output_of(tool); }});
    }
  }
  for (const Library& peer : peers) {
    auto fn = peer.md5_file_hex;
    rows.push_back({s, peer.id + ", file after file", [fn, paths] {
                      std::string out;
                      for (const std::string& path : paths) {
                        char hex[33] = {};
                        if (!fn(path.c_str(), hex)) throw std::runtime_error("cannot read");
                        out += std::string(hex) + "  " + path + "\n";
                      }
                      return out;
                    }});
  }
  std::vector<std::vector<std::string>> readers(std::min<std::size_t>(cpus, paths.size()),
                                                std::vector<std::string>{"cat"});
  for (std::size_t i = 0; i < paths.size(); ++i) readers[i % readers.size()].push_back(paths[i]);
  rows.push_back({s, kCopyRow,
                  [readers] {
                    if (!run_all_quietly(readers)) throw std::runtime_error("cat failed");
                    return std::string();
                  },
                  false});
}

// Runs every row once: the digest rows must print md5sum's output. This also brings every file
// into the page cache.
bool check(std::vector<Row>& rows, const std::vector<FileSet>& sets) {
  std::map<std::size_t, std::string> expected;
  for (Row& row : rows) {
    const std::string out = row.run();
    if (row.name == "md5sum") expected[row.set] = out;
    if (row.digests && out != expected[row.set]) {
      std::cerr << row.name << " on " << sets[row.set].title << ": not md5sum's output\n";
      return false;
    }
  }
  return true;
}

void time_passes(std::vector<Row>& rows, int passes) {
  std::mt19937 shuffle(12345);
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int pass = 0; pass < passes; ++pass) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t i : order) {
      const double start = now();
      rows[i].run();
      rows[i].best = std::min(rows[i].best, now() - start);
    }
    std::cerr << "pass " << pass + 1 << " of " << passes << "\n";
  }
}

double best_of(const std::vector<Row>& rows, std::size_t set, const std::string& name) {
  for (const Row& row : rows) {
    if (row.set == set && row.name == name) return row.best;
  }
  return 0;
}

std::string table_of(const std::vector<Row>& rows, const std::vector<FileSet>& sets, unsigned cpus,
                     int passes) {
  std::ostringstream table;
  table << "| Files | Row | GB/s | × md5sum | × copy |\n|---|---|---:|---:|---:|\n";
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const double md5sum = best_of(rows, s, "md5sum"), copy = best_of(rows, s, kCopyRow);
    for (const Row& row : rows) {
      if (row.set != s) continue;
      char line[256];
      std::snprintf(line, sizeof line, "| %s | %s | %.2f | %.2f | %.2f |\n", sets[s].title.c_str(),
                    row.name.c_str(), double(sets[s].bytes) / row.best / 1e9, md5sum / row.best,
                    copy / row.best);
      table << line;
    }
  }
  table << "\nBest of " << passes << " interleaved passes; " << cpus
        << " CPUs; each md5sum and cipherkit row is one process over the whole set, its start "
           "included; the copy is "
        << cpus << " cat processes at once (fewer for fewer files), their starts included.\n";
  return table.str();
}

int run(int argc, char** argv) {
  PassOptions options;
  if (!parse_pass_options(argc, argv, "cipherkit_bench_md5_many", 7, 1, &options)) return 2;
  const int passes = options.passes;
  std::string dir = temp_dir() + "/cipherkit-bench-many-XXXXXX";
  if (mkdtemp(&dir[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      try {
        output_of({"rm", "-rf", dir});
      } catch (const std::exception&) {
      }
    }
  } cleanup{dir};
  const std::vector<FileSet> sets = make_sets(dir, options.smoke);

  const unsigned all = cpus();
  std::vector<Library> peers;
#ifdef CIPHERKIT_HAVE_NETTLE
  peers.push_back(nettle_library());
#endif
#ifdef CIPHERKIT_HAVE_BOTAN
  peers.push_back(botan_library());
#endif
  std::vector<Row> rows;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    add_rows(rows, s, sets[s], all, peers, options.baseline_tool);
  }
  if (!check(rows, sets)) return 1;
  time_passes(rows, passes);
  write_table(table_of(rows, sets, all, passes), options.markdown);
  return 0;
}

}  // namespace
}  // namespace cipherkit_bench

int main(int argc, char** argv) {
  return cipherkit_bench::pass_main("cipherkit_bench_md5_many", cipherkit_bench::run, argc, argv);
}
