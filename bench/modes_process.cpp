// cipherkit_bench_modes: the whole-process rows (see modes_process.h). The output of the last run
// is removed before each run, untimed: freeing its pages is not the program's work.
#include "modes_process.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "bench.h"
#include "client/measure.h"

namespace cipherkit_bench {
namespace {

struct Program {
  std::size_t job;
  std::string peer;  // label; empty for the tool
  std::vector<std::string> command;
  double best = 1e300;
};

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The input file and the outputs, in a temporary directory removed at the end.
struct Files {
  std::string dir, in, tool_out, peer_out;
  explicit Files(std::size_t bytes) {
    // A tmpfs: the tool's fsync before the rename of --out then costs no disk write.
    dir = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : temp_dir()) +
          "/cipherkit-bench-process-XXXXXX";
    if (mkdtemp(&dir[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    in = dir + "/in", tool_out = dir + "/tool", peer_out = dir + "/peer";
    std::vector<unsigned char> data(bytes);
    fill_pattern(data.data(), bytes, 5);
    std::ofstream file(in, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(bytes));
    if (!file) throw std::runtime_error("cannot write " + in);
  }
  ~Files() {
    for (const std::string& path : {in, tool_out, peer_out}) std::remove(path.c_str());
    std::remove(dir.c_str());
  }
};

std::vector<Program> programs(const std::vector<ProcessJob>& jobs, const Files& files) {
  std::vector<Program> list;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    const ProcessJob& job = jobs[j];
    const std::string row = mode_row_name(job.row);
    const std::string name = job.cipher + "-" + cipherkit::mode_name(job.row.mode);
    std::vector<std::string> tool = {
        CIPHERKIT_BENCH_TOOL, "decrypt", name,     "--key", job.key_hex,   "--iv",
        job.iv_hex,           "--in",    files.in, "--out", files.tool_out};
    // Only ECB and CBC pad; the tool refuses --no-padding for the stream modes.
    if (job.row.mode == cipherkit::Mode::ecb || job.row.mode == cipherkit::Mode::cbc) {
      tool.insert(tool.begin() + 7, "--no-padding");
    }
    list.push_back({j, "", tool});
    for (const auto& peer : job.peers) {
      list.push_back(
          {j,
           peer.second,
           {std::string(CIPHERKIT_BENCH_DECRYPT_DIR) + "/cipherkit_bench_decrypt_" + peer.first,
            job.cipher, row, job.key_hex, job.iv_hex, files.in, files.peer_out}});
    }
  }
  return list;
}

void run_program(const Program& program) {
  std::string ignored;
  if (!run_for_output(program.command, &ignored))
    throw std::runtime_error(program.command[0] + " " + program.command[2] + " failed");
}

}  // namespace

std::vector<ProcessResult> run_processes(const std::vector<ProcessJob>& jobs,
                                         std::size_t file_bytes, int rounds) {
  const Files files(file_bytes);
  std::vector<Program> list = programs(jobs, files);
  std::string tool_output;
  for (const Program& program : list) {  // the tool comes first in each job
    std::remove(program.command.back().c_str());
    run_program(program);
    const std::string got = slurp(program.command.back());
    if (program.peer.empty()) tool_output = got;
    if (got.size() != file_bytes || got != tool_output)
      throw std::runtime_error(program.peer + " " + program.command[1] + " " + program.command[2] +
                               ": not the output of cipherkit decrypt");
  }
  run_interleaved(list.size(), rounds, [&](std::size_t i) {
    std::remove(list[i].command.back().c_str());
    const double start = seconds_now();
    run_program(list[i]);
    list[i].best = std::min(list[i].best, seconds_now() - start);
  });
  std::vector<ProcessResult> results;
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    ProcessResult r{jobs[j].cipher, jobs[j].row, 0, "", 0, jobs[j].library_mbps};
    for (const Program& program : list) {
      if (program.job != j) continue;
      const double mbps = double(file_bytes) / program.best / 1e6;
      if (program.peer.empty()) r.tool_mbps = mbps;
      if (!program.peer.empty() && mbps > r.peer_mbps) r.peer_mbps = mbps, r.peer = program.peer;
    }
    results.push_back(r);
  }
  return results;
}

}  // namespace cipherkit_bench
