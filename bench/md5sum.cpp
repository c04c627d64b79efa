// coreutils md5sum as a whole process: spawned per file, its output read through a pipe.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"

namespace bench {
namespace {

bool md5_file_hex(const char* path, char out[33]) {
  std::string text;
  if (!run_for_output({"md5sum", path}, &text)) return false;
  if (text.size() < 33 || text[32] != ' ') return false;
  text.copy(out, 32);
  out[32] = '\0';
  return true;
}

void verify(Checks& checks) {
  std::string name = temp_dir() + "/cipherkit-bench-vector-XXXXXX";
  char* path = name.data();
  const int fd = mkstemp(path);
  if (fd < 0) {
    checks.fail("cannot create a temporary file");
    return;
  }
  const DigestVector& v = kMd5Vectors[1];
  const std::size_t n = std::strlen(v.message);
  const bool written = write(fd, v.message, n) == ssize_t(n);
  close(fd);
  char text[33] = {};
  if (!written || !md5_file_hex(path, text)) checks.fail("md5sum did not run");
  unlink(path);
  checks.text(std::string("md5sum of a file holding \"") + v.message + "\"", text, v.hex);
}

}  // namespace

Library md5sum_library() {
  Library lib = make_library("md5sum", "md5sum", verify);
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "coreutils md5sum, one process per file";
  return lib;
}

}  // namespace bench
