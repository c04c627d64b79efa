// Reads Google Benchmark's JSON (one key per line, as its JSON reporter writes it) and prints a
// Markdown table: per row, the best repetition of each library, the fastest peer and our speed
// ratio to it, against the row's target.
#include "report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include "client/measure.h"

namespace cipherkit_client {
namespace {

using cipherkit_client::Kind;

// The libraries in column order.
const char* const kColumns[] = {"ours",   "cryptopp", "botan", "nettle",
                                "gcrypt", "tomcrypt", "md5sum"};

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
  if (kind == Kind::kKeySchedule) return name == "idea decryption key schedule" ? 1.0 : 1.5;
  if (kind == Kind::kBlock) return name.rfind("rc5", 0) == 0 ? 1.05 : 1.15;
  if (name == "md5 64 B" || name == "md5 1 MiB") return 1.0;
  return 0;
}

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && (std::isspace(static_cast<unsigned char>(s[e - 1])) || s[e - 1] == ',')) --e;
  return s.substr(b, e - b);
}

// Splits `"key": value` into key and value, unquoting a string value.
bool key_value(const std::string& line, std::string* key, std::string* value) {
  const std::string t = trim(line);
  if (t.size() < 4 || t[0] != '"') return false;
  const std::size_t end = t.find("\": ", 1);
  if (end == std::string::npos) return false;
  *key = t.substr(1, end - 1);
  std::string v = t.substr(end + 3);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    std::string u;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
      if (v[i] == '\\' && i + 2 < v.size()) ++i;
      u += v[i];
    }
    v = u;
  }
  *value = v;
  return true;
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
    if (std::isalnum(static_cast<unsigned char>(c))) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!slug.empty() && slug.back() != '_') {
      slug += '_';
    }
  }
  while (!slug.empty() && slug.back() == '_') slug.pop_back();
  return slug;
}

std::string file_row_name(std::size_t bytes) {
  return "md5 file, " + std::to_string(bytes >> 20) + " MiB in the page cache";
}

int print_report(const std::string& json_path, const std::string& markdown_path) {
  std::ifstream in(json_path);
  if (!in) {
    std::cerr << "cipherkit_bench: cannot read " << json_path << "\n";
    return 1;
  }
  std::map<std::string, std::string> context;
  // best[slug][library] = {tsc per call, ns per call}, the fastest repetition.
  std::map<std::string, std::map<std::string, std::pair<double, double>>> best;
  std::vector<std::string> errors;
  int repetitions = 1;
  double calibration = 0;  // core clock / TSC, the best repetition of the calibration row
  enum { kNone, kContext, kBenchmarks } section = kNone;
  int depth = 0;
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(in, line);) {
    const std::string t = trim(line);
    if (t.rfind("\"context\":", 0) == 0) {
      section = kContext;
      depth = 0;
      continue;
    }
    if (t.rfind("\"benchmarks\":", 0) == 0) {
      section = kBenchmarks;
      continue;
    }
    std::string key, value;
    if (section == kContext) {
      // Only the context's own keys; nested objects and arrays (the caches) are skipped.
      if (depth == 0 && key_value(line, &key, &value)) context[key] = value;
      depth += int(std::count(t.begin(), t.end(), '{') + std::count(t.begin(), t.end(), '[')) -
               int(std::count(t.begin(), t.end(), '}') + std::count(t.begin(), t.end(), ']'));
      if (depth < 0) section = kNone;
    } else if (section == kBenchmarks) {
      if (t == "{") {
        fields.clear();
      } else if (t == "}") {
        if (fields["run_type"] != "iteration") continue;
        const std::string name = fields["name"];
        const std::size_t slash = name.find('/');
        const std::string slug = name.substr(0, slash);
        std::string lib = slash == std::string::npos ? "" : name.substr(slash + 1);
        lib = lib.substr(0, lib.find('/'));
        if (fields["error_occurred"] == "true") {
          errors.push_back(name + ": " + fields["error_message"]);
          continue;
        }
        if (slug == "calibration") {
          calibration = std::max(calibration, std::strtod(fields["core_per_tsc"].c_str(), nullptr));
          continue;
        }
        if (!fields.count("tsc_per_call")) continue;
        repetitions = std::max(repetitions, std::atoi(fields["repetitions"].c_str()));
        const double tsc = std::strtod(fields["tsc_per_call"].c_str(), nullptr);
        const double ns = std::strtod(fields["ns_per_call"].c_str(), nullptr);
        auto found = best[slug].find(lib);
        if (found == best[slug].end() || tsc < found->second.first) best[slug][lib] = {tsc, ns};
      } else if (key_value(line, &key, &value)) {
        fields[key] = value;
      }
    }
  }

  // The rows, in our table's order, then the file row.
  std::vector<Row> rows;
  for (std::size_t i = 0; i < cipherkit_client::operation_count(); ++i) {
    const cipherkit_client::Operation& op = cipherkit_client::operation(i);
    rows.push_back(
        {op.name, row_slug(op.name), op.kind, op.bytes, target_of(op.name, op.kind), ""});
  }
  const std::size_t file_bytes = std::strtoull(context["file_bytes"].c_str(), nullptr, 10);
  const std::string file_row = file_row_name(file_bytes);
  rows.push_back({file_row, row_slug(file_row), Kind::kDigest, file_bytes, 0.95, "md5sum"});

  std::vector<std::string> columns;
  for (const char* id : kColumns) {
    if (context.count(std::string("library:") + id)) columns.push_back(id);
  }
  auto label = [&](const std::string& id) { return context["library:" + id]; };

  std::ostringstream out;
  out << "Cycles per byte of the TSC at one call per 8-byte block (key schedules: ns per key); "
         "best of "
      << repetitions << " interleaved repetition(s). Ratio = fastest peer / ours (> 1: ours is "
      << "faster).\n";
  if (context.count("cpu_model")) out << "Machine: " << context["cpu_model"];
  if (context.count("date")) out << ", " << context["date"];
  out << (context["smoke"] == "true" ? " (smoke run: not a measurement)" : "") << "\n\n";
  out << "| Row |";
  for (const std::string& id : columns) out << " " << label(id) << " |";
  out << " Fastest peer | Ratio | Target |\n|---|";
  for (std::size_t i = 0; i < columns.size(); ++i) out << "---:|";
  out << "---|---:|---|\n";

  double md5_mib_cpb = 0;
  for (const Row& row : rows) {
    auto& results = best[row.slug];
    if (results.empty()) continue;
    auto metric = [&](const std::pair<double, double>& r) {
      return row.kind == Kind::kKeySchedule ? r.second : r.first / double(row.bytes);
    };
    out << "| " << row.name << " |";
    std::string fastest;
    double fastest_value = std::numeric_limits<double>::infinity();
    for (const std::string& id : columns) {
      auto found = results.find(id);
      if (found == results.end()) {
        out << " |";
        continue;
      }
      const double v = metric(found->second);
      out << " " << (row.kind == Kind::kKeySchedule ? format("%.0f ns", v) : format("%.2f", v))
          << " |";
      if (id != "ours" && v < fastest_value) {
        fastest_value = v;
        fastest = id;
      }
    }
    const auto ours = results.find("ours");
    const double ours_value = ours == results.end() ? 0 : metric(ours->second);
    if (row.name == "md5 1 MiB") md5_mib_cpb = ours_value;
    const bool have_ratio = ours_value > 0 && !fastest.empty();
    out << " " << (fastest.empty() ? "" : label(fastest)) << " | "
        << (have_ratio ? format("%.2f×", fastest_value / ours_value) : "") << " | ";
    if (row.target > 0) {
      double reference = fastest_value;
      if (!row.reference.empty()) {
        const auto r = results.find(row.reference);
        reference = r == results.end() ? 0 : metric(r->second);
      }
      out << "≥ " << format("%.2f×", row.target);
      if (!row.reference.empty()) out << " " << label(row.reference);
      if (ours_value > 0 && reference > 0) {
        const double ratio = reference / ours_value;
        if (!row.reference.empty()) out << " (" << format("%.2f×", ratio) << ")";
        out << (ratio >= row.target ? " ok" : " **below**");
      }
    }
    out << " |\n";
  }
  out << "\n";
  const double core =
      calibration > 0 ? calibration : std::strtod(context["core_per_tsc"].c_str(), nullptr);
  if (md5_mib_cpb > 0 && core > 0) {
    out << "MD5 of 1 MiB: " << format("%.1f", md5_mib_cpb * 64) << " TSC cycles per 64 bytes, "
        << "about " << format("%.0f", md5_mib_cpb * 64 * core)
        << " core cycles (core clock / TSC = " << format("%.3f", core)
        << ", the best of the run's timings of a chain of dependent additions); the floor of MD5's "
           "dependent steps is about 288, within 10 % is at most 317.\n";
  }
  out << "File row: ";
  bool first = true;
  for (const std::string& id : columns) {
    if (!context.count("file_method:" + id)) continue;
    out << (first ? "" : "; ") << label(id) << ": " << context["file_method:" + id];
    first = false;
  }
  out << ".\n";
  for (const std::string& e : errors) out << "ERROR: " << e << "\n";

  std::cout << out.str();
  if (!markdown_path.empty()) {
    std::ofstream md(markdown_path);
    md << out.str();
  }
  return errors.empty() ? 0 : 1;
}

}  // namespace cipherkit_client
