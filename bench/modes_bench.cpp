// cipherkit_bench_modes: ECB (n blocks per call), CBC encryption, CBC decryption and CTR
// (SP 800-38A) over a message in memory, this library on every processor path the machine runs
// against every peer's own modes; then `cipherkit decrypt` of a file in the page cache, CBC and
// CTR, as a whole process against a program of ours around the fastest peer's mode.
//
// Ours is a ModeCipher over the library's cipher, fed in 64 KiB pieces, with cpu_use forcing each
// path in turn; each peer makes its own mode object and runs the whole message in one call. Keys:
// DES, triple DES (three keys), RC5-32/12/16 and IDEA as in the block benchmark; CAST-128 with a
// 16-byte key (RFC 2144 B.1), the size every peer takes. Before anything is timed, every row must
// give the same output as ours on the timed message; then the rows run in a new random order in
// each pass and each keeps its best time.
//
// Options: --smoke (small sizes, every row once, checks only), --passes=N (default 5),
// --markdown=PATH (also write the table there), --json=PATH (the results for modes_chart.py).
#include <cipherkit_modes.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench.h"
#include "client/ciphers.h"
#include "client/measure.h"
#include "modes_ours.h"
#include "modes_process.h"
#include "modes_report.h"

namespace cipherkit_bench {
namespace {

// The key each library is keyed with (hex), by our cipher name.
const char* key_hex(const std::string& cipher) {
  return peer_choice<const char*>(cipher,
                                  {{"des", "0123456789ABCDEF"},
                                   {"3des", "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123"},
                                   {"rc5", "915F4619BE41B2516355A50110A9CE91"},
                                   {"idea", "3A984E2000195DB32EE501C8C47CEA60"},
                                   {"cast", "0123456712345678234567893456789A"}},
                                  nullptr);
}
const char* const kIvHex = "1234567890ABCDEF";

struct Row {
  MemoryResult result;  // mbps is filled in at the end
  Crypt crypt;
  double best = 1e300;  // seconds
};

std::vector<PeerModes> built_peers() {
  // The list ends in a null entry, so that it is never empty.
  std::vector<PeerModes> peers;
  using MakePeer = PeerModes (*)();
  for (MakePeer make : std::initializer_list<MakePeer>{CIPHERKIT_BENCH_PEER_MODES nullptr}) {
    if (make != nullptr) peers.push_back(make());
  }
  return peers;
}

// Every cipher's rows: ours on each path (narrowest first), then every peer that has it.
std::vector<Row> memory_rows(const std::vector<PeerModes>& peers) {
  std::vector<Row> rows;
  for (const CipherDescription& cipher : kCiphers) {
    for (const ModeRow& mode : kModeRows) {
      for (cipherkit::CpuPath path : runnable_paths()) {
        rows.push_back({{cipher.name, mode, "cipherkit", cipherkit::cpu_path_name(path), 0},
                        ours_row(cipher, mode, path)});
      }
      for (const PeerModes& peer : peers) {
        if (Crypt crypt = peer.row(cipher.name, mode))
          rows.push_back({{cipher.name, mode, peer.label, "", 0}, crypt});
      }
    }
  }
  return rows;
}

void run_row(const Row& row, const std::vector<unsigned char>& in,
             std::vector<unsigned char>& out) {
  row.crypt(from_hex(key_hex(row.result.cipher)).bytes, from_hex(kIvHex).bytes.data(), in.data(),
            out.data(), in.size());
}

// Each row's output against the first of its cipher and direction (ours, portable). Returns the
// number of rows that differ.
int check_rows(const std::vector<Row>& rows, const std::vector<unsigned char>& in) {
  std::vector<unsigned char> reference(in.size()), theirs(in.size());
  int failures = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MemoryResult& r = rows[i].result;
    const bool first =
        i == 0 || r.cipher != rows[i - 1].result.cipher || !(r.row == rows[i - 1].result.row);
    run_row(rows[i], in, first ? reference : theirs);
    if (!first && theirs != reference) {
      std::cerr << r.library << " " << r.path << " " << r.cipher << " " << mode_row_name(r.row)
                << ": not the same output as cipherkit's\n";
      ++failures;
    }
  }
  return failures;
}

// The whole-process jobs: CBC decryption and CTR of every cipher, against the peer that was
// fastest in memory (every peer in a smoke run, so that each program is checked).
std::vector<ProcessJob> process_jobs(const std::vector<Row>& rows,
                                     const std::vector<PeerModes>& peers, bool smoke) {
  std::vector<ProcessJob> jobs;
  for (const CipherDescription& cipher : kCiphers) {
    for (const ModeRow& mode : {kModeRows[2], kModeRows[3]}) {
      ProcessJob job{cipher.name, mode, key_hex(cipher.name), kIvHex, {}, 0};
      double fastest = 0;
      for (const Row& row : rows) {
        const MemoryResult& r = row.result;
        if (r.cipher != job.cipher || !(r.row == mode)) continue;
        if (r.library == "cipherkit") job.library_mbps = r.mbps;  // the widest path comes last
        for (const PeerModes& peer : peers) {
          if (peer.label != r.library || !(smoke || r.mbps > fastest)) continue;
          if (!smoke) job.peers.clear();
          job.peers.push_back({peer.id, peer.label});
          fastest = r.mbps;
        }
      }
      if (!job.peers.empty()) jobs.push_back(job);
    }
  }
  return jobs;
}

std::string utc_now() {
  const std::time_t t = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
  return text;
}

ModesReport report_of(const std::vector<Row>& rows, const std::vector<PeerModes>& peers) {
  ModesReport report;
  report.cpu = cpu_model();
  if (report.cpu.empty()) report.cpu = "unknown processor";
  report.date = utc_now();
  for (cipherkit::CpuPath path : runnable_paths())
    report.paths.push_back(cipherkit::cpu_path_name(path));
  for (const PeerModes& peer : peers) report.peers.push_back(peer.label);
  for (const Row& row : rows) report.memory.push_back(row.result);
  return report;
}

int run(int argc, char** argv) {
  PassOptions options;
  if (!parse_pass_options(argc, argv, "cipherkit_bench_modes", 5, 0, &options)) return 2;
  // The smoke message is not a whole number of pieces, so ours also takes a short last piece.
  const std::size_t size = options.smoke ? 3 * kOursPiece + 200 * 8 : std::size_t(16) << 20;
  const int passes = options.passes;
  std::vector<unsigned char> plain(size), out(size);
  fill_pattern(plain.data(), size, 2463534242u);
  const std::vector<PeerModes> peers = built_peers();
  std::vector<Row> rows = memory_rows(peers);
  if (check_rows(rows, plain) != 0) return 1;
  std::cerr << rows.size() << " rows: every library gives cipherkit's output\n";
  run_interleaved(rows.size(), passes, [&](std::size_t i) {
    const double start = seconds_now();
    run_row(rows[i], plain, out);
    rows[i].best = std::min(rows[i].best, seconds_now() - start);
  });
  for (Row& row : rows) row.result.mbps = passes > 0 ? double(size) / row.best / 1e6 : 0;
  ModesReport report = report_of(rows, peers);
  report.passes = passes;
  report.message_bytes = size;
  report.file_bytes = options.smoke ? std::size_t(1) << 20 : std::size_t(256) << 20;
  report.process = run_processes(process_jobs(rows, peers, options.smoke), report.file_bytes,
                                 options.smoke ? 0 : std::max(1, passes - 2));
  std::cerr << "every program gives the output of cipherkit decrypt\n";
  if (options.smoke) return 0;
  write_table(markdown_table(report), options.markdown);
  if (!options.json.empty()) write_file(options.json, json_text(report));
  return 0;
}

}  // namespace
}  // namespace cipherkit_bench

int main(int argc, char** argv) {
  return cipherkit_bench::pass_main("cipherkit_bench_modes", cipherkit_bench::run, argc, argv);
}
