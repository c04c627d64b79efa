// This library: the rows are the shared operations of client/measure.cpp, which `cipherkit speed`
// times too, and so are the checks, on the records the rows use.
#include <cipherkit.h>

#include "bench.h"
#include "client/measure.h"

namespace cipherkit_bench {
namespace {

CEncrypt g_object;
CEncrypt* volatile g_object_pointer = &g_object;

void verify(Checks& checks) {
  for (const std::string& failure : cipherkit_client::check_operations()) checks.fail(failure);
}

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  CEncrypt& object = *g_object_pointer;
  return object.MD5_FromData(data, static_cast<unsigned int>(n),
                             reinterpret_cast<unsigned char*>(out));
}

bool md5_file_hex(const char* path, char out[33]) {
  CEncrypt& object = *g_object_pointer;
  return object.MD5_FromFile(path, reinterpret_cast<unsigned char*>(out));
}

}  // namespace

Library ours_library() {
  Library lib = make_library("ours", "cipherkit", verify);
  for (std::size_t i = 0; i < cipherkit_client::operation_count(); ++i) {
    const cipherkit_client::Operation& op = cipherkit_client::operation(i);
    lib.rows.push_back({op.name, op.run});
  }
  lib.md5_hex = md5_hex;
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "MD5_FromFile";
  return lib;
}

}  // namespace cipherkit_bench
