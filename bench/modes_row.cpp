// cipherkit_bench_modes: the timed directions' names, shared by the benchmark and the
// whole-process programs.
#include "modes_bench.h"

namespace cipherkit_client {

std::string mode_row_name(const ModeRow& row) {
  std::string name = cipherkit::mode_name(row.mode);
  if (row.mode == cipherkit::Mode::cbc) {
    name += row.direction == cipherkit::Direction::encrypt ? "-encrypt" : "-decrypt";
  }
  return name;
}

bool operator==(const ModeRow& a, const ModeRow& b) {
  return a.mode == b.mode && a.direction == b.direction;
}

const ModeRow* find_mode_row(const std::string& name) {
  for (const ModeRow& row : kModeRows) {
    if (mode_row_name(row) == name) return &row;
  }
  return nullptr;
}

}  // namespace cipherkit_client
