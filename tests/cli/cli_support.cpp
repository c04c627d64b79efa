/*
 * Starts programs as child processes with fork and exec, exchanges data with them through pipes
 * and reports how they ended. A captured run goes from run_tool through run_target_program to
 * run_program, which forks, sets up the child in exec_child, pumps the pipes in exchange and reaps
 * with finish. A run started by start_tool gets no pipes, and its caller passes the returned pid
 * to finish. The remaining helpers prepare and read files, split text into lines and check the
 * form of usage errors.
 */
#include "cli_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace cipherkit_cli_test {

namespace {

// The command that runs the tool: the emulator's words, if any, then the tool itself.
// A program built for the target, under the cross-compiling emulator when there is one.
std::vector<std::string> target_command(const std::string& program) {
  std::vector<std::string> command = CIPHERKIT_TOOL_EMULATOR;
  command.push_back(program);
  return command;
}

std::vector<std::string> tool_command() { return target_command(CIPHERKIT_TOOL); }

// Needed because poll only promises room for some bytes: a blocking write of more would stop the
// parent while the child, its own output pipe full, waits for the parent to read.
void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A sanitized build: GCC says so with macros, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// In a child process: the limits and the user of options, then program with args.
[[noreturn]] void exec_child(const std::string& program, const std::vector<std::string>& args,
                             const RunOptions& options) {
  struct rlimit files;
  if (options.standard_descriptors_only && getrlimit(RLIMIT_NOFILE, &files) == 0) {
    // The cap keeps the loop short when the limit is huge or infinite; with a limit of 1024 it
    // closes 3 to 1023.
    const rlim_t most = files.rlim_cur < 65536 ? files.rlim_cur : 65536;
    for (rlim_t fd = 3; fd < most; ++fd) close(static_cast<int>(fd));
  }
  // Comes before the change of user, so the folder is entered with the starting process's rights.
  // A relative program path containing a slash is then looked up from this folder. Failures leave
  // through _exit, which skips the exit handlers and stdio buffers copied from the parent by fork.
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  signal(SIGPIPE, SIG_DFL);  // as a shell starts a program; this process ignores it
  // Signals that dump core (SIGQUIT) leave no file behind.
  struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const std::pair<int, unsigned long> limits[] = {{RLIMIT_AS, options.address_limit},
                                                  {RLIMIT_FSIZE, options.file_size_limit}};
  for (const auto& each : limits) {
    if (each.second == 0) continue;
    struct rlimit limit;
    // Lowering the hard limit too keeps an unprivileged program from raising its soft limit again.
    // Limits survive the exec.
    limit.rlim_cur = limit.rlim_max = each.second;
    setrlimit(each.first, &limit);
  }
  if (options.user >= 0) {
    const gid_t group = static_cast<gid_t>(options.user);
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. The group number is the same as the user number.
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 ||
        setuid(static_cast<uid_t>(options.user)) != 0) {
      _exit(126);
    }
  }
  std::vector<char*> argv;
  // argv[0] is the bare name, as a shell passes it (md5sum puts it in its messages).
  const std::string name = program.substr(program.rfind('/') + 1);
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(program.c_str(), argv.data());  // an emulator may be named without a path
  _exit(127);
}

// Takes a status from waitpid for a child that has ended. An exit with 2 gives 2; death by
// SIGKILL, signal 9, gives 137.
int exit_status(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The child's standard input as the parent writes it, without blocking: options.input,
// input_repeat times, then closed. Closed at once when there is no input, and as soon as the
// child stops reading.
class InputFeed {
 public:
  InputFeed(int fd, const RunOptions& options)
      : fd_(fd), input_(options.input), repeats_(options.input_repeat) {
    set_nonblocking(fd_);
    if (input_.empty()) close_fd();
  }
  ~InputFeed() { close_fd(); }
  InputFeed(const InputFeed&) = delete;
  InputFeed& operator=(const InputFeed&) = delete;

  int fd() const { return fd_; }  // -1 once closed
  // Writes what the pipe takes now.
  void write_some() {
    const ssize_t w = write(fd_, input_.data() + written_, input_.size() - written_);
    if (w < 0 && errno != EAGAIN && errno != EINTR) {  // the child closed its input
      close_fd();
      return;
    }
    if (w > 0) written_ += static_cast<std::size_t>(w);
    // A partial write only moves written_ forward, and the next call sends the rest. After a full
    // copy the count restarts for the next repeat. The check follows the write, so an input_repeat
    // of 0 still sends the input once.
    if (written_ == input_.size()) {
      written_ = 0;
      if (++repeats_done_ >= repeats_) close_fd();
    }
  }

 private:
  void close_fd() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_;
  // A reference, so the options must outlive the feed.
  const std::string& input_;
  std::size_t repeats_, written_ = 0, repeats_done_ = 0;
};

// Collects the child's standard output and error until both end, feeding its input meanwhile.
void exchange(int out_fd, int err_fd, InputFeed& input, Result& result) {
  bool out_open = true, err_open = true;
  char buffer[65536];
  while (out_open || err_open) {
    struct pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out_fd, POLLIN, 0};
    if (err_open) fds[n++] = {err_fd, POLLIN, 0};
    // The input goes last, so when write_some closes it and fd() turns to -1, no later entry is
    // compared with the changed value.
    if (input.fd() >= 0) fds[n++] = {input.fd(), POLLOUT, 0};
    if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      // A hang-up or error also sets revents, though not asked for; the read or write that follows
      // then finds the end or the failure and closes that side.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == input.fd()) {
        input.write_some();
        continue;
      }
      const bool is_out = fds[i].fd == out_fd;
      const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      if (r > 0) {
        (is_out ? result.out : result.err).append(buffer, static_cast<std::size_t>(r));
      } else if (r == 0 || errno != EAGAIN) {
        (is_out ? out_open : err_open) = false;
      }
    }
  }
}

}  // namespace

Result run_program(const std::string& program, const std::vector<std::string>& args,
                   const RunOptions& options) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1], or its standard input would never end while it held
    // the writing side itself.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    exec_child(program, args, options);
  }
  close(in[0]);
  // With the parent's copies of the writing ends left open, the reads in exchange would never
  // return 0.
  close(out[1]);
  close(err[1]);
  // A write to a child that has stopped reading then fails with an error that write_some handles,
  // instead of killing this process. The setting stays for the whole process.
  signal(SIGPIPE, SIG_IGN);
  Result result;
  {
    // The block ends the feed before finish: a child that has closed its outputs but still reads
    // its input gets end of file and can exit, rather than being waited for forever.
    InputFeed input(in[1], options);
    exchange(out[0], err[0], input, result);
  }
  close(out[0]);
  close(err[0]);
  result.status = finish(pid);
  return result;
}

// With positive seconds, checks about every millisecond and sends SIGKILL once when the time is
// up, so 10 seconds means after 10000 sleeps; the loop then goes on until the child is reaped.
// Otherwise it waits without a limit.
int finish(int pid, int seconds) {
  int status = 0;
  for (int waited = 0; seconds > 0; ++waited) {
    if (waitpid(pid, &status, WNOHANG) == pid) return exit_status(status);
    if (waited == seconds * 1000) kill(pid, SIGKILL);
    usleep(1000);
  }
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return exit_status(status);
}

int start_tool(const std::vector<std::string>& args, const RunOptions& options) {
  std::vector<std::string> command = tool_command();
  command.insert(command.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    // All three standard streams go to /dev/null, so output is discarded and options.input plays
    // no part.
    for (int fd : {0, 1, 2}) dup2(null, fd);
    exec_child(command.front(), std::vector<std::string>(command.begin() + 1, command.end()),
               options);
  }
  return pid;
}

std::string tool_for_shell() {
  std::string text;
  for (const std::string& word : tool_command()) {
    std::string quoted = "'";
    // Inside single quotes a shell gives no character but the quote a meaning, so only that one is
    // replaced: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += (text.empty() ? "" : " ") + quoted + "'";
  }
  return text;
}

bool tool_is_emulated() { return tool_command().size() > 1; }

Result run_tool(const std::vector<std::string>& args, const RunOptions& options) {
  return run_target_program(CIPHERKIT_TOOL, args, options);
}

Result run_target_program(const std::string& program, const std::vector<std::string>& args,
                          const RunOptions& options) {
  std::vector<std::string> command = target_command(program);
  command.insert(command.end(), args.begin(), args.end());
  // The first word is what gets executed. With an emulator that is the emulator, and the program's
  // path moves to the front of the arguments.
  return run_program(command.front(), std::vector<std::string>(command.begin() + 1, command.end()),
                     options);
}

// Null means that the test can run.
const char* descriptor_limit_skip_reason() {
  return kSanitized ? "a sanitizer's run-time needs descriptors of its own" : nullptr;
}

const char* address_limit_skip_reason() {
  if (kSanitized) return "sanitizers reserve large address ranges";
  return tool_is_emulated() ? "the limit would apply to the emulator" : nullptr;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/cipherkit-cli-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() { run_program("/bin/rm", {"-rf", path_}); }

std::string TempDir::write(const std::string& name, const std::string& content) const {
  // An absolute name is used as it is and may lie outside the directory.
  const std::string path = name.empty() || name[0] != '/' ? path_ + "/" + name : name;
  std::ofstream file(path, std::ios::binary);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
  return path;
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names come in the order readdir gives them, which is not sorted. A folder that cannot be opened
// gives an empty list.
std::vector<std::string> folder_names(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// Empty lines in the middle are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and
// "b", and empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      result.push_back(text.substr(start));
      break;
    }
    result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

void expect_usage_error(const UsageCase& usage) {
  std::string trace;
  for (const std::string& arg : usage.args) trace += " [" + arg + "]";
  SCOPED_TRACE(trace);
  const Result r = run_tool(usage.args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::string message = usage.message;
  const std::string command = usage.args.empty() ? "" : usage.args[0];
  // The help hint names the command only when the message starts with it. For the command "md5",
  // the first 3 + 2 characters must be "md5: "; otherwise the general help is expected.
  const bool named =
      !command.empty() && message.compare(0, command.size() + 2, command + ": ") == 0;
  const std::string help = named ? "cipherkit " + command + " --help" : "cipherkit --help";
  EXPECT_EQ(r.err, "cipherkit: " + message + " (see '" + help + "')\n");
}

}  // namespace cipherkit_cli_test
