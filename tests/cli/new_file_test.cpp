// The tool's new --out file (tools/new_file.cpp) under a hidden name, as where the system offers
// no unnamed files: it takes the replaced file's place, or goes without a trace, and a signal
// that ends the process removes it on the way.
#include "new_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_support.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {
namespace {

using cipherkit_cli::NewFile;
using cipherkit_cli::ReplacedFile;

constexpr bool kHiddenName = false;

TEST(NewFileHidden, TakesThePlaceOfTheFileOrGoesWithoutATrace) {
  TempDir dir;
  const std::string target = dir.write("file", "old");
  {
    NewFile file;
    ASSERT_EQ(file.create(target, kHiddenName), 0);
    ASSERT_EQ(write(file.fd(), "partial", 7), 7);
    EXPECT_EQ(folder_names(dir.path()).size(), 2u);  // the file and the hidden one
  }
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"file"});
  EXPECT_EQ(read_file(target), "old");

  NewFile file;
  ASSERT_EQ(file.create(target, kHiddenName), 0);
  ASSERT_EQ(write(file.fd(), "new", 3), 3);
  ReplacedFile replaced;
  replaced.exists = true;
  replaced.owner = geteuid();
  replaced.group = getegid();
  replaced.mode = 0640;
  ASSERT_EQ(file.install(replaced), 0);
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"file"});
  EXPECT_EQ(read_file(target), "new");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// In a child that has written part of its output and waits: each signal ends it, by that signal,
// and the hidden file is gone.
TEST(NewFileHidden, ASignalThatEndsTheProcessRemovesIt) {
  // The real-time signals by the lowest alone: qemu's user mode keeps the highest for itself.
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
                         SIGUSR1, SIGUSR2, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGRTMIN
                         SIGRTMIN
#endif
  };
  for (int s : signals) {
    SCOPED_TRACE(std::string("signal ") + strsignal(s));
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(SIGPIPE, SIG_DFL);  // ignored by the test's process, which writes to pipes
      struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT, SIGXFSZ, SIGXCPU dump core
      NewFile file;
      const std::string part(1 << 16, 'p');
      if (file.create(dir.path() + "/file", kHiddenName) != 0 ||
          write(file.fd(), part.data(), part.size()) < 0 || write(ready[1], "x", 1) != 1) {
        _exit(2);
      }
      for (;;) pause();
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(folder_names(dir.path()).size(), 1u);
    kill(pid, s);
    EXPECT_EQ(finish(pid, 10), 128 + s);
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace cipherkit_cli_test
