// cipherkit_bench_modes: the results as Markdown, the in-memory table (every path of ours, every
// peer) and the whole-process table, each row with its goal.
#include <cstdio>
#include <sstream>

#include "client/ciphers.h"
#include "modes_report.h"

namespace cipherkit_bench {
namespace {

std::string format(const char* pattern, double x) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, x);
  return text;
}

// The least ratio ours / fastest peer that a path must reach on a row; 0 where none is set.
// DES and triple DES: 10x with AVX-512, 5x with AVX2, the portable path at least even. The other
// ciphers: 2x on the widest path. CBC encryption, where each block waits for the one before: no
// worse than 0.9 x on the widest path.
double goal(const std::string& cipher, const ModeRow& row, const std::string& path, bool widest) {
  const bool chained =
      row.mode == cipherkit::Mode::cbc && row.direction == cipherkit::Direction::encrypt;
  if (chained) return widest ? 0.9 : 0;
  if (cipher == "des" || cipher == "3des") {
    if (path == "avx512") return 10;
    if (path == "avx2") return 5;
    return path == "portable" ? 1 : 0;
  }
  return widest ? 2 : 0;
}

double rate(const ModesReport& report, const std::string& cipher, const ModeRow& row,
            const std::string& library, const std::string& path) {
  for (const MemoryResult& r : report.memory) {
    if (r.cipher == cipher && r.row == row && r.library == library && r.path == path) return r.mbps;
  }
  return 0;
}

std::string header(const ModesReport& report) {
  std::ostringstream out;
  out << "| Cipher, row |";
  for (const std::string& path : report.paths) out << " cipherkit " << path << " |";
  for (const std::string& peer : report.peers) out << " " << peer << " |";
  out << " Fastest peer | Ours / fastest peer (goal) |\n|---|";
  for (std::size_t i = 0; i < report.paths.size() + report.peers.size(); ++i) out << "---:|";
  out << "---|---|\n";
  return out.str();
}

// One cipher's row: every rate, the fastest peer and each path's ratio against its goal.
std::string memory_line(const ModesReport& report, const std::string& cipher, const ModeRow& row) {
  std::ostringstream out;
  out << "| " << cipher << " " << mode_row_name(row) << " |";
  for (const std::string& path : report.paths)
    out << " " << format("%.1f", rate(report, cipher, row, "cipherkit", path)) << " |";
  double fastest = 0;
  std::string fastest_label;
  for (const std::string& peer : report.peers) {
    const double r = rate(report, cipher, row, peer, "");
    if (r > fastest) fastest = r, fastest_label = peer;
    out << " " << (r > 0 ? format("%.1f", r) : "") << " |";
  }
  out << " " << fastest_label << " |";
  const char* separator = " ";
  for (const std::string& path : report.paths) {
    const double target = goal(cipher, row, path, path == report.paths.back());
    if (target == 0 || fastest == 0) continue;
    const double ratio = rate(report, cipher, row, "cipherkit", path) / fastest;
    out << separator << path << " " << format("%.2f×", ratio) << " (≥ " << format("%g", target)
        << (ratio >= target ? " ok)" : " **below**)");
    separator = ", ";
  }
  out << " |\n";
  return out.str();
}

std::string process_table(const ModesReport& report) {
  std::ostringstream out;
  out << "\nWhole process, `cipherkit decrypt CIPHER-MODE --in F --out G` (`--no-padding` for CBC) "
         "of a "
      << (report.file_bytes >> 20)
      << " MiB file in the page cache against a program of ours around the fastest peer's mode "
         "(MB/s):\n\n| Cipher, row | cipherkit decrypt | Peer's program | Peer | Ratio (goal ≥ 2) "
         "| CLI / library |\n|---|---:|---:|---|---:|---:|\n";
  for (const ProcessResult& r : report.process) {
    const double ratio = r.peer_mbps > 0 ? r.tool_mbps / r.peer_mbps : 0;
    out << "| " << r.cipher << " " << mode_row_name(r.row) << " | " << format("%.1f", r.tool_mbps)
        << " | " << format("%.1f", r.peer_mbps) << " | " << r.peer << " | "
        << format("%.2f×", ratio) << (ratio >= 2 ? " ok" : " **below**") << " | "
        << format("%.2f×", r.library_mbps > 0 ? r.tool_mbps / r.library_mbps : 0) << " |\n";
  }
  return out.str();
}

}  // namespace

std::string markdown_table(const ModesReport& report) {
  std::ostringstream out;
  out << "Machine: " << report.cpu << ", " << report.date << ". MB/s (10^6 bytes) over "
      << (report.message_bytes >> 20) << " MiB in memory, best of " << report.passes
      << " interleaved passes.\n\n"
      << header(report);
  for (const CipherDescription& cipher : kCiphers) {
    for (const ModeRow& row : kModeRows) {
      if (rate(report, cipher.name, row, "cipherkit", report.paths.back()) > 0)
        out << memory_line(report, cipher.name, row);
    }
  }
  if (!report.process.empty()) out << process_table(report);
  return out.str();
}

}  // namespace cipherkit_bench
