// The results table, rendered from the JSON that a run of cipherkit_bench wrote.
#ifndef CIPHERKIT_BENCH_REPORT_H
#define CIPHERKIT_BENCH_REPORT_H

#include <cstddef>
#include <string>

namespace cipherkit_client {

// A row's name as it appears in benchmark names: lowercase letters and digits joined by '_'.
std::string row_slug(const std::string& name);
// The name of the file-digest row for a file of this size.
std::string file_row_name(std::size_t bytes);

// Prints the table of the run in json_path to stdout (and to markdown_path unless empty).
// Returns 1 when the file cannot be read or a benchmark reported an error, else 0.
int print_report(const std::string& json_path, const std::string& markdown_path);

}  // namespace cipherkit_client

#endif  // CIPHERKIT_BENCH_REPORT_H
