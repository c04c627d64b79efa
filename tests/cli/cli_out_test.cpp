// `cipherkit encrypt --out NAME` in the hands of a careless or hostile user: a NAME that is a
// redirected standard stream is written through, never replaced; a file is replaced only when
// the caller could have written it, and keeps its owner, group and permissions (set-ID bits only
// with both); a signal that ends the tool leaves neither a partial file nor a changed one; links
// lead to the file they name, unless someone else could have planted them.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli_support.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {
namespace {

const std::vector<std::string> kEncrypt = {
    "encrypt", "rc5-ctr", "--key", "0123456789ABCDEF0123456789ABCDEF", "--iv", "0000000000000000"};

std::vector<std::string> encrypt_to(const std::string& out,
                                    const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = kEncrypt;
  args.insert(args.end(), more.begin(), more.end());
  args.insert(args.end(), {"--out", out});
  return args;
}

// The ciphertext of text, through standard output.
std::string encrypted(const std::string& text) {
  RunOptions options;
  options.input = text;
  const Result r = run_tool(kEncrypt, options);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// A shell's redirection of the tool's stream (either of them, overwriting or appending) to a
// file, with lines before and after: the output arrives between them, as it would had the tool
// written to the stream itself, and the file is never replaced.
TEST(CliOut, NamesOfTheProcesssOwnStreamsAreWrittenThrough) {
  struct Case {
    const char* redirect;  // of the group of commands
    const char* name;      // given to --out
  };
  const Case cases[] = {
      {">>", "/dev/stdout"},    {">", "/dev/stdout"}, {"2>>", "/dev/stderr"},
      {"2>", "/dev/fd/2"},      {">>", "/dev/fd/1"},  {">>", "/proc/self/fd/1"},
      {">", "/proc/self/fd/1"},
  };
  const std::string cipher = encrypted("hello\n");
  std::string args;
  for (const std::string& arg : kEncrypt) args += " " + arg;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.redirect) + " log, --out " + c.name);
    TempDir dir;
    const std::string log = dir.write("log", "OLD\n");
    const std::string stream = c.redirect[0] == '2' ? " >&2" : "";
    const std::string script = "{ echo hdr" + stream + "; echo hello | " + tool_for_shell() + args +
                               " --out " + c.name + "; echo ftr" + stream + "; } " + c.redirect +
                               " '" + log + "'";
    const Result r = run_program("/bin/sh", {"-c", script});
    EXPECT_EQ(r.status, 0) << r.err;
    const bool append = std::string(c.redirect).find(">>") != std::string::npos;
    EXPECT_EQ(read_file(log), (append ? "OLD\n" : "") + std::string("hdr\n") + cipher + "ftr\n");
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"log"});
  }
  // A descriptor that is not open for writing is refused, and so is one that is not open.
  for (const char* name : {"/dev/stdin", "/dev/fd/9"}) {
    const Result r = run_tool(encrypt_to(name, {"--in", "/dev/null"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cipherkit: encrypt: cannot write " + std::string(name) +
                         ": Bad file descriptor; expected a file that may be written\n");
  }
}

struct User {
  long uid = -1;
  long gid = -1;
};

// The user "nobody" (uid 65534 on Debian), when the test runs as root and that user can run the
// tool from where it was built; else uid -1, with the reason in why.
User other_user(std::string& why) {
  const passwd* entry = getpwnam("nobody");
  if (geteuid() != 0) {
    why = "only root can arrange another user's files and run the tool as that user";
  } else if (entry == nullptr) {
    why = "no user nobody";
  } else {
    RunOptions as_nobody;
    as_nobody.user = entry->pw_uid;
    if (run_tool({"--version"}, as_nobody).status != 0) {
      why = "user nobody cannot run the tool where it was built";
    } else {
      return {static_cast<long>(entry->pw_uid), static_cast<long>(entry->pw_gid)};
    }
  }
  return {};
}

// Over an existing file, as root and as another user: root may replace anything, as `> FILE`
// would; the other user only what it may write. The file keeps its owner and group, and its
// set-ID bits only when it does keep them.
TEST(CliOut, ReplacesOnlyWhatTheCallerMayWriteAndKeepsOwnerGroupAndMode) {
  std::string why;
  const User nobody = other_user(why);
  if (nobody.uid < 0) GTEST_SKIP() << why;
  constexpr long kRoot = 0;
  struct Case {
    const char* what;
    long caller, owner, group;
    mode_t mode;
    bool replaced;
    long owner_after, group_after;  // when replaced
    mode_t mode_after;
  };
  const long n = nobody.uid, g = nobody.gid;
  const Case cases[] = {
      {"root over a set-user-ID file", kRoot, n, g, 04755, true, n, g, 04755},
      {"root over a set-group-ID file", kRoot, n, g, 02755, true, n, g, 02755},
      {"root over a read-only file", kRoot, n, g, 0444, true, n, g, 0444},
      {"a user over its own set-user-ID file", n, n, g, 04755, true, n, g, 04755},
      {"a user over its own read-only file", n, n, g, 0444, false, 0, 0, 0},
      {"a user over root's file", n, kRoot, kRoot, 0644, false, 0, 0, 0},
      {"a user over root's writable set-ID file", n, kRoot, kRoot, 06666, true, n, g, 0666},
  };
  const std::string cipher = encrypted("new");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string folder = dir.path() + "/shared";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);  // past the umask
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string file = dir.write(folder + "/file", "old");
    ASSERT_EQ(chown(file.c_str(), static_cast<uid_t>(c.owner), static_cast<gid_t>(c.group)), 0);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    RunOptions options;
    options.input = "new";
    options.user = c.caller == kRoot ? -1 : c.caller;
    const Result r = run_tool(encrypt_to(file), options);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"file"});
    if (!c.replaced) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "cipherkit: encrypt: cannot write " + file +
                           ": Permission denied; expected a file that may be written\n");
      EXPECT_EQ(read_file(file), "old");
      EXPECT_EQ(st.st_uid, static_cast<uid_t>(c.owner));
      EXPECT_EQ(st.st_mode & 07777, c.mode);
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(file), cipher);
    EXPECT_EQ(st.st_uid, static_cast<uid_t>(c.owner_after));
    EXPECT_EQ(st.st_gid, static_cast<gid_t>(c.group_after));
    EXPECT_EQ(st.st_mode & 07777, c.mode_after);
  }
}

// Whether the folder's filesystem makes unnamed files, which no signal can leave behind.
bool has_unnamed_files(const std::string& folder) {
#ifdef O_TMPFILE
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  return fd >= 0;
#else
  (void)folder;
  return false;
#endif
}

// Opens the FIFO for writing once the tool has opened it for reading; -1 if the tool ends first.
int open_when_read(const std::string& fifo, int pid) {
  for (int tries = 0; tries < 20000; ++tries) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO || waitpid(pid, nullptr, WNOHANG) != 0) return -1;
    usleep(500);
  }
  return -1;
}

// Each signal whose default action ends the process, sent once the tool has written megabytes
// of output and waits for more input from a FIFO: the tool ends by that signal, the old file is
// as it was and nothing else is in its folder. SIGKILL too, where unnamed files can be had.
TEST(CliOut, ASignalThatEndsTheToolLeavesNoPartialFile) {
  std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1};
  TempDir probe;
  if (has_unnamed_files(probe.path())) signals.push_back(SIGKILL);
  const std::string chunk(1 << 20, 'p');
  for (int s : signals) {
    SCOPED_TRACE(std::string("signal ") + strsignal(s));
    TempDir dir;
    const std::string fifo = dir.path() + "/in", folder = dir.path() + "/out";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string out = dir.write(folder + "/file", "kept");
    const int pid = start_tool(encrypt_to(out, {"--in", fifo}));
    const int fd = open_when_read(fifo, pid);
    ASSERT_GE(fd, 0);
    // The pipe holds 64 KiB at most: once this returns, the tool has read and written the rest.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(write(fd, chunk.data(), chunk.size()), 1 << 20);
    kill(pid, s);
    EXPECT_EQ(finish(pid, 10), 128 + s);
    close(fd);
    EXPECT_EQ(read_file(out), "kept");
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{"file"});
  }
}

// `ulimit -f`: the output passes the limit on file size and SIGXFSZ ends the tool.
TEST(CliOut, TheFileSizeLimitLeavesNoPartialFile) {
  TempDir dir;
  const std::string out = dir.write("file", "kept");
  RunOptions options;
  options.input = std::string(1 << 20, 'p');
  options.input_repeat = 4;
  options.file_size_limit = 1 << 20;
  const Result r = run_tool(encrypt_to(out), options);
  EXPECT_EQ(r.status, 128 + SIGXFSZ) << r.err;
  EXPECT_EQ(read_file(out), "kept");
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"file"});
}

// A link, even one whose file does not exist yet, leads to the file it names, through other
// links, and stays a link. A file with two names is replaced under the one given; the other
// name keeps the old file.
TEST(CliOut, LinksLeadToTheFileTheyName) {
  const std::string cipher = encrypted("new");
  RunOptions options;
  options.input = "new";
  TempDir dir;
  ASSERT_EQ(mkdir((dir.path() + "/sub").c_str(), 0700), 0);
  struct Link {
    const char* name;
    const char* points_to;
  };
  for (const Link& link :
       {Link{"dangling", "sub/new"}, Link{"chain", "sub/hop"}, Link{"sub/hop", "../sub/../far"}}) {
    ASSERT_EQ(symlink(link.points_to, (dir.path() + "/" + link.name).c_str()), 0);
  }
  for (const char* name : {"dangling", "chain"}) {
    SCOPED_TRACE(name);
    const Result r = run_tool(encrypt_to(dir.path() + "/" + name), options);
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(lstat((dir.path() + "/" + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  EXPECT_EQ(read_file(dir.path() + "/sub/new"), cipher);
  EXPECT_EQ(read_file(dir.path() + "/far"), cipher);

  const std::string first = dir.write("first", "old"), second = dir.path() + "/second";
  ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
  ASSERT_EQ(run_tool(encrypt_to(first), options).status, 0);
  EXPECT_EQ(read_file(first), cipher);
  EXPECT_EQ(read_file(second), "old");
}

// A link that another user put in a sticky folder that everyone may write (as /tmp is) is not
// followed: it could lead root's output anywhere.
TEST(CliOut, LinksPlantedInASharedFolderAreNotFollowed) {
  std::string why;
  const User nobody = other_user(why);
  if (nobody.uid < 0) GTEST_SKIP() << why;
  TempDir dir;
  const std::string shared = dir.path() + "/shared", link = shared + "/out";
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(symlink("../victim", link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), static_cast<uid_t>(nobody.uid), static_cast<gid_t>(nobody.gid)),
            0);
  RunOptions options;
  options.input = "new";
  const Result r = run_tool(encrypt_to(link), options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "cipherkit: encrypt: cannot write " + link +
                       ": Permission denied; expected a file that may be written\n");
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"shared"});
  // The caller's own link there is followed.
  ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
  EXPECT_EQ(run_tool(encrypt_to(link), options).status, 0);
  EXPECT_EQ(read_file(dir.path() + "/victim"), encrypted("new"));
}

}  // namespace
}  // namespace cipherkit_cli_test
