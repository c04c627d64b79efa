// Input and output files of `cipherkit encrypt|decrypt`; see data_files.h.
// SPDX-License-Identifier: MIT
#include "data_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "cli.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cipherkit_cli {

namespace {

#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
#endif

bool is_standard(const std::string& name) { return name.empty() || name == "-"; }

std::string reason(int error) { return std::strerror(error); }

// The new output file while it is written, so that a signal that ends the process removes it
// too; empty when there is none. One output at a time is all the tool ever has.
char g_temporary[4096];

#ifndef _WIN32
extern "C" void remove_temporary_and_die(int signal_number) {
  if (g_temporary[0] != '\0') unlink(g_temporary);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}
#endif

void watch_signals() {
#ifndef _WIN32
  for (int s : {SIGHUP, SIGINT, SIGTERM}) {
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_die;
    sigemptyset(&action.sa_mask);
    struct sigaction old {};
    // A signal the caller had ignored stays ignored.
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
      sigaction(s, &action, nullptr);
    }
  }
#endif
}

// The folder part of a path, with its separator ("dir/", "/"), or "" for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of(
#ifdef _WIN32
      "/\\:"
#else
      "/"
#endif
  );
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Opens a new file "FOLDER.cipherkit-XXXXXXXXXXXX" with twelve random letters and digits, as
// mkstemp does (O_EXCL: never an existing file), readable and writable by the owner only.
int create_temporary(const std::string& folder, std::string& name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + ".cipherkit-";
    for (int i = 0; i < 12; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = open(name.c_str(), kCreateFlags, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The permissions the output gets: those of the file it replaces, or what creating it would
// give (0666 less the umask).
void set_final_mode(int fd, const std::string& name) {
#ifdef _WIN32
  (void)fd;
  (void)name;
#else
  struct stat existing;
  mode_t mode;
  if (stat(name.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  (void)fchmod(fd, mode);
#endif
}

}  // namespace

DataInput::DataInput(const std::string& command, const std::string& name)
    : command_(command), shown_(is_standard(name) ? "standard input" : quote_name(name)) {
  owned_ = !is_standard(name);
  fd_ = owned_ ? open(name.c_str(), kReadFlags) : 0;
  if (fd_ < 0) {
    throw Failure(command_ + ": cannot open " + shown_ + ": " + reason(errno) +
                  "; expected a readable file");
  }
#ifdef _WIN32
  if (!owned_) _setmode(0, _O_BINARY);
#endif
}

DataInput::~DataInput() {
  if (owned_) close(fd_);
}

std::size_t DataInput::read(unsigned char* buffer, std::size_t size) {
  for (;;) {
#ifdef _WIN32
    const long got = _read(fd_, buffer, static_cast<unsigned>(size));
#else
    const long got = static_cast<long>(::read(fd_, buffer, size));
#endif
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      throw Failure(command_ + ": cannot read " + shown_ + ": " + reason(errno) +
                    "; expected a readable file");
    }
  }
}

DataOutput::DataOutput(const std::string& command, const std::string& name)
    : command_(command), name_(is_standard(name) ? "" : name), fd_(1) {
  if (name_.empty()) {
    std::fflush(stdout);
#ifdef _WIN32
    _setmode(1, _O_BINARY);
#endif
    return;
  }
#ifndef _WIN32
  // Only a regular file can be replaced: a device, a pipe or a socket (/dev/null, /dev/stdout)
  // is written as it is, like standard output. A symbolic link is followed, so that the file it
  // names is replaced and the link stays.
  struct stat existing;
  if (stat(name_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    fd_ = open(name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
      throw Failure(command_ + ": cannot write " + quote_name(name_) + ": " + reason(errno) +
                    "; expected a writable file");
    }
    direct_ = true;
    return;
  }
  struct stat link;
  if (lstat(name_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char* target = realpath(name_.c_str(), nullptr);
    if (target != nullptr) {
      replaced_ = target;
      std::free(target);
    }
  }
#endif
  if (replaced_.empty()) replaced_ = name_;
  watch_signals();
  fd_ = create_temporary(folder_of(replaced_), temporary_);
  if (fd_ < 0 || temporary_.size() >= sizeof g_temporary) {
    const int error = fd_ < 0 ? errno : ENAMETOOLONG;
    discard();
    throw Failure(command_ + ": cannot write " + quote_name(name_) + ": " + reason(error) +
                  "; expected a folder where a new file can be made");
  }
  std::memcpy(g_temporary, temporary_.c_str(), temporary_.size() + 1);
  set_final_mode(fd_, replaced_);
}

DataOutput::~DataOutput() { discard(); }

void DataOutput::discard() noexcept {
  if (!name_.empty() && fd_ >= 0) {  // a device written directly is closed too
    close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    std::remove(temporary_.c_str());
    temporary_.clear();
    g_temporary[0] = '\0';
  }
}

void DataOutput::write(const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
#ifdef _WIN32
    const long wrote = _write(fd_, bytes, static_cast<unsigned>(size));
#else
    const long wrote = static_cast<long>(::write(fd_, bytes, size));
#endif
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : ENOSPC;
      const std::string shown = name_.empty() ? "standard output" : quote_name(name_);
      discard();
      throw Failure(command_ + ": cannot write " + shown + ": " + reason(error) +
                    "; expected room for the whole output");
    }
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
}

void DataOutput::commit() {
  if (name_.empty()) return;
  if (direct_) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
      throw Failure(command_ + ": cannot write " + quote_name(name_) + ": " + reason(errno) +
                    "; expected room for the whole output");
    }
    return;
  }
  const auto fail = [this](int error) {
    discard();
    throw Failure(command_ + ": cannot write " + quote_name(name_) + ": " + reason(error) +
                  "; expected a file that can be replaced");
  };
#ifdef _WIN32
  if (_commit(fd_) != 0) fail(errno);
#else
  if (fsync(fd_) != 0) fail(errno);
#endif
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) fail(errno);
#ifdef _WIN32
  if (!MoveFileExA(temporary_.c_str(), replaced_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    fail(EACCES);
  }
#else
  if (std::rename(temporary_.c_str(), replaced_.c_str()) != 0) fail(errno);
#endif
  temporary_.clear();
  g_temporary[0] = '\0';
}

}  // namespace cipherkit_cli
