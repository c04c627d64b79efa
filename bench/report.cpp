// The Markdown table of cipherkit_bench: per row, the best repetition of each library, the
// fastest peer and our speed ratio to it, against the row's target.
#include "report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "client/measure.h"

namespace cipherkit_bench {
namespace {

using cipherkit_client::Kind;

// The libraries in column order.
const char* const kColumns[] = {"ours",   "cryptopp", "botan", "nettle",
                                "gcrypt", "tomcrypt", "md5sum"};

// One line of the table before its numbers are known. The slug is the key into BenchResults::best,
// and bytes is the divisor that turns cycles per call into cycles per byte.
struct Row {
  std::string name;
  std::string slug;
  Kind kind;
  std::size_t bytes;
  double target;          // minimum speed ratio, 0 for none
  std::string reference;  // the library the target is measured against; empty: fastest peer
};

// The targets: ours against the fastest peer (the file row against md5sum).
double target_of(const std::string& name, Kind kind) {
  // The kind is tested before the name, so the two digest names below matter only for rows that
  // are neither key schedules nor blocks.
  if (kind == Kind::kKeySchedule) return name == "idea decryption key schedule" ? 1.0 : 1.5;
  // rfind with position 0 is a prefix test: every block row whose name starts with rc5 gets 1.05,
  // the others 1.15.
  if (kind == Kind::kBlock) return name.rfind("rc5", 0) == 0 ? 1.05 : 1.15;
  if (name == "md5 64 B" || name == "md5 1 MiB") return 1.0;
  return 0;
}

std::string format(const char* fmt, double x) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, x);
  return text;
}

}  // namespace

std::string row_slug(const std::string& name) {
  std::string slug;
  for (char c : name) {
    // The cast matters: isalnum and tolower are undefined for negative char values, which bytes
    // outside ASCII can have.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!slug.empty() && slug.back() != '_') {
      // A run of other characters gives a single underscore, and none at the start: "md5 file, 64
      // MiB" becomes "md5_file_64_mib", its comma and space merged.
      slug += '_';
    }
  }
  while (!slug.empty() && slug.back() == '_') slug.pop_back();
  return slug;
}

std::string file_row_name(std::size_t bytes) {
  // The shift drops any part of a MiB: 67108864 bytes give 64, and anything under 1 MiB gives 0.
  return "md5 file, " + std::to_string(bytes >> 20) + " MiB in the page cache";
}

namespace {

// The rows, in our table's order, then the file row.
std::vector<Row> rows_of(const BenchResults& results) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < cipherkit_client::operation_count(); ++i) {
    const cipherkit_client::Operation& op = cipherkit_client::operation(i);
    rows.push_back(
        {op.name, row_slug(op.name), op.kind, op.bytes, target_of(op.name, op.kind), ""});
  }
  const auto bytes = results.context.find("file_bytes");
  const std::size_t file_bytes =
      bytes == results.context.end() ? 0 : std::strtoull(bytes->second.c_str(), nullptr, 10);
  // The name is rebuilt from the recorded size because its slug must equal the one the results
  // were stored under; with another size write_row would find nothing and skip the row.
  const std::string file_row = file_row_name(file_bytes);
  rows.push_back({file_row, row_slug(file_row), Kind::kDigest, file_bytes, 0.95, "md5sum"});
  return rows;
}

// The table as it is being written: the results, the columns present and their labels.
struct Table {
  // Held by reference, so the results must outlive the table.
  const BenchResults& results;
  std::vector<std::string> columns;
  std::ostringstream out;
  // Set by write_row and read by write_notes, so the rows have to be written first; while it is 0
  // the MD5 note is left out.
  double md5_mib_cpb = 0;  // ours on the 1 MiB digest row, for the note under the table

  explicit Table(const BenchResults& r) : results(r) {
    for (const char* id : kColumns) {
      // A library gets a column only if the run's context names it, so the column count varies and
      // the header and rows both loop over this list.
      if (r.context.count(std::string("library:") + id)) columns.push_back(id);
    }
  }
  std::string context(const std::string& key) const {
    const auto found = results.context.find(key);
    return found == results.context.end() ? "" : found->second;
  }
  std::string label(const std::string& id) const { return context("library:" + id); }
};

void write_header(Table& t) {
  t.out << "Cycles per byte of the TSC at one call per 8-byte block (key schedules: ns per key); "
           "best of "
        << t.results.repetitions << " interleaved repetition(s). Ratio = fastest peer / ours (> 1: "
        << "ours is faster).\n";
  if (t.results.context.count("cpu_model")) t.out << "Machine: " << t.context("cpu_model");
  if (t.results.context.count("date")) t.out << ", " << t.context("date");
  t.out << (t.context("smoke") == "true" ? " (smoke run: not a measurement)" : "") << "\n\n";
  t.out << "| Row |";
  for (const std::string& id : t.columns) t.out << " " << t.label(id) << " |";
  t.out << " Fastest peer | Ratio | Target |\n|---|";
  for (std::size_t i = 0; i < t.columns.size(); ++i) t.out << "---:|";
  t.out << "---|---:|---|\n";
}

// The target cell: ours against the fastest peer or the row's reference library.
void write_target(Table& t, const Row& row, double ours_value, double fastest_value,
                  double reference_value) {
  if (row.target <= 0) return;
  // A row with a named reference is judged against that library alone, even when another peer is
  // faster.
  const double reference = row.reference.empty() ? fastest_value : reference_value;
  t.out << "≥ " << format("%.2f×", row.target);
  if (!row.reference.empty()) t.out << " " << t.label(row.reference);
  if (ours_value > 0 && reference > 0) {
    // The values are costs, so the reference goes on top: 150 ns for the peer and 100 ns for ours
    // give 1.50, which just meets a target of 1.5.
    const double ratio = reference / ours_value;
    if (!row.reference.empty()) t.out << " (" << format("%.2f×", ratio) << ")";
    t.out << (ratio >= row.target ? " ok" : " **below**");
  }
}

void write_row(Table& t, const Row& row) {
  const auto results = t.results.best.find(row.slug);
  // A row without results, such as one that was not run, is left out of the table altogether.
  if (results == t.results.best.end() || results->second.empty()) return;
  const auto value = [&](const std::string& id) {
    const auto found = results->second.find(id);
    if (found == results->second.end()) return 0.0;
    const std::pair<double, double>& r = found->second;
    // Key schedules use the nanoseconds, the second of the pair; other rows divide the TSC cycles
    // by the row's size, so 8192 cycles over 4096 bytes become 2.00.
    return row.kind == Kind::kKeySchedule ? r.second : r.first / double(row.bytes);
  };
  t.out << "| " << row.name << " |";
  std::string fastest;
  double fastest_value = std::numeric_limits<double>::infinity();
  for (const std::string& id : t.columns) {
    if (!results->second.count(id)) {
      // The empty cell keeps later columns under their headings.
      t.out << " |";
      continue;
    }
    const double v = value(id);
    t.out << " " << (row.kind == Kind::kKeySchedule ? format("%.0f ns", v) : format("%.2f", v))
          << " |";
    // The strict comparison keeps the earlier column when two peers tie.
    if (id != "ours" && v < fastest_value) fastest_value = v, fastest = id;
  }
  const double ours_value = value("ours");
  if (row.name == "md5 1 MiB") t.md5_mib_cpb = ours_value;
  const bool have_ratio = ours_value > 0 && !fastest.empty();
  t.out << " " << (fastest.empty() ? "" : t.label(fastest)) << " | "
        << (have_ratio ? format("%.2f×", fastest_value / ours_value) : "") << " | ";
  // A missing reference library gives 0, and write_target then prints the target without a
  // verdict.
  write_target(t, row, ours_value, fastest_value, row.reference.empty() ? 0 : value(row.reference));
  t.out << " |\n";
}

void write_notes(Table& t) {
  // The run's own calibration wins over the ratio stored in the context. If both are missing,
  // strtod of an empty string gives 0 and the note is skipped.
  const double core = t.results.calibration > 0
                          ? t.results.calibration
                          : std::strtod(t.context("core_per_tsc").c_str(), nullptr);
  if (t.md5_mib_cpb > 0 && core > 0) {
    // MD5 works on 64-byte blocks, hence the factor: 5 TSC cycles per byte are 320 per block, and
    // with a core ratio of 0.9 that is 288 core cycles.
    t.out << "MD5 of 1 MiB: " << format("%.1f", t.md5_mib_cpb * 64) << " TSC cycles per 64 bytes, "
          << "about " << format("%.0f", t.md5_mib_cpb * 64 * core)
          << " core cycles (core clock / TSC = " << format("%.3f", core)
          << ", the best of the run's timings of a chain of dependent additions); the floor of "
             "MD5's dependent steps is about 288, within 10 % is at most 317.\n";
  }
  t.out << "File row: ";
  bool first = true;
  for (const std::string& id : t.columns) {
    if (!t.results.context.count("file_method:" + id)) continue;
    t.out << (first ? "" : "; ") << t.label(id) << ": " << t.context("file_method:" + id);
    first = false;
  }
  t.out << ".\n";
  for (const std::string& e : t.results.errors) t.out << "ERROR: " << e << "\n";
}

}  // namespace

int print_report(const BenchResults& results, const std::string& markdown_path) {
  Table table(results);
  write_header(table);
  // Rows come before the notes because the MD5 note uses a value that write_row records.
  for (const Row& row : rows_of(results)) write_row(table, row);
  table.out << "\n";
  write_notes(table);
  std::cout << table.out.str();
  if (!markdown_path.empty()) {
    std::ofstream md(markdown_path);
    md << table.out.str();
  }
  // Only reported errors change the exit value; a row below its target is marked in the table but
  // still returns 0.
  return results.errors.empty() ? 0 : 1;
}

}  // namespace cipherkit_bench
