// cipherkit_bench_modes: the results as JSON, one object per row, for bench/modes_chart.py.
#include <cstdio>
#include <sstream>

#include "modes_report.h"

namespace cipherkit_bench {
namespace {

// A JSON string of text that holds no quote, backslash or control character (names, labels).
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Three decimals in fixed notation: 1234.5678 becomes 1234.568 and a rate of 0 becomes 0.000.
std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", x);
  return text;
}

}  // namespace

// The text is assembled by hand, and the key names are what the chart script reads, so renaming
// one means changing both.
std::string json_text(const ModesReport& report) {
  std::ostringstream out;
  out << "{\n  \"cpu\": " << quoted(report.cpu) << ",\n  \"date\": " << quoted(report.date)
      << ",\n  \"passes\": " << report.passes << ",\n  \"message_bytes\": " << report.message_bytes
      << ",\n  \"file_bytes\": " << report.file_bytes << ",\n  \"memory\": [";
  // The separator is written before each object: a bare newline first, then a comma and newline.
  // No comma trails the last object, and an empty list still closes as a valid array.
  const char* separator = "\n";
  for (const MemoryResult& r : report.memory) {
    out << separator << "    {\"cipher\": " << quoted(r.cipher)
        << ", \"row\": " << quoted(mode_row_name(r.row)) << ", \"library\": " << quoted(r.library)
        << ", \"path\": " << quoted(r.path) << ", \"mbps\": " << number(r.mbps) << "}";
    separator = ",\n";
  }
  out << "\n  ],\n  \"process\": [";
  // Without this reset the second array would open with a comma whenever the first had rows.
  separator = "\n";
  for (const ProcessResult& r : report.process) {
    out << separator << "    {\"cipher\": " << quoted(r.cipher)
        << ", \"row\": " << quoted(mode_row_name(r.row))
        << ", \"tool_mbps\": " << number(r.tool_mbps) << ", \"peer\": " << quoted(r.peer)
        << ", \"peer_mbps\": " << number(r.peer_mbps)
        << ", \"library_mbps\": " << number(r.library_mbps) << "}";
    separator = ",\n";
  }
  out << "\n  ]\n}\n";
  return out.str();
}

}  // namespace cipherkit_bench
