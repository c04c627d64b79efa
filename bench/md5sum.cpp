// coreutils md5sum as a whole process: spawned per file, its output read through a pipe.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"
#include "client/measure.h"

extern char** environ;

namespace cipherkit_bench {
namespace {

bool md5_file_hex(const char* path, char out[33]) {
  std::string text;
  if (!run_for_output({"md5sum", path}, &text)) return false;
  if (text.size() < 33 || text[32] != ' ') return false;
  text.copy(out, 32);
  out[32] = '\0';
  return true;
}

// The RFC 1321 suite, each message in a file of its own.
void verify(Checks& checks) {
  for (const cipherkit_client::DigestVector& v : cipherkit_client::md5_known_answers()) {
    const std::string message(v.message.begin(), v.message.end());
    std::string name = temp_dir() + "/cipherkit-bench-vector-XXXXXX";
    char* path = name.data();
    const int fd = mkstemp(path);
    if (fd < 0) {
      checks.fail("cannot create a temporary file");
      return;
    }
    const bool written = write(fd, message.data(), message.size()) == ssize_t(message.size());
    close(fd);
    char text[33] = {};
    if (!written || !md5_file_hex(path, text)) checks.fail("md5sum did not run");
    unlink(path);
    checks.text("md5sum of a file holding \"" + message + "\"", text, v.hex);
  }
}

}  // namespace

Library md5sum_library() {
  Library lib = make_library("md5sum", "md5sum", verify);
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "coreutils md5sum, one process per file";
  return lib;
}

}  // namespace cipherkit_bench
