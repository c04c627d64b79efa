// coreutils md5sum as a whole process: spawned per file, its output read through a pipe.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench.h"
#include "client/measure.h"

extern char** environ;

namespace cipherkit_client {
namespace {

bool md5_file_hex(const char* path, char out[33]) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  char name[] = "md5sum";
  std::string file = path;
  char* argv[] = {name, file.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string text;
  char chunk[256];
  ssize_t got;
  while ((got = read(fds[0], chunk, sizeof chunk)) > 0) text.append(chunk, std::size_t(got));
  close(fds[0]);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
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

}  // namespace cipherkit_client
