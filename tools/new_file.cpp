// The file `--out` writes until the output is complete; see new_file.h.
// SPDX-License-Identifier: MIT
#include "new_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "exit_signals.h"
#include "file_io.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cipherkit_cli {

namespace {

// "FOLDER.cipherkit-XXXXXXXXXXXX" with twelve random letters and digits, as mkstemp makes them.
std::string hidden_name(const std::string& folder) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device random;
  std::string name = folder + ".cipherkit-";
  for (int i = 0; i < 12; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// Calls make(name) with new hidden names until it succeeds or fails otherwise than EEXIST (an
// existing file is never touched); returns 0 or the errno. With the signals held, the name is
// recorded for removal before any signal can come.
template <typename Make>
int make_hidden(const std::string& folder, std::string& name, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    ExitSignalsHeld held;
    name = hidden_name(folder);
    const bool recorded = remove_on_exit_signal(name.c_str());
    if (recorded && make(name)) return 0;
    const int error = recorded ? errno : ENAMETOOLONG;
    remove_on_exit_signal(nullptr);
    name.clear();
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

#ifndef _WIN32
// The owner, group and permissions of the replaced file; set-ID bits only with both of the
// first two (chown clears them, so chmod comes after it).
void take_over(int fd, const ReplacedFile& replaced) {
  if (!replaced.exists) {
    const mode_t mask = umask(0);
    umask(mask);
    (void)fchmod(fd, 0666 & ~mask);
    return;
  }
  const uid_t owner = static_cast<uid_t>(replaced.owner);
  const gid_t group = static_cast<gid_t>(replaced.group);
  mode_t mode = static_cast<mode_t>(replaced.mode & 07777);
  struct stat mine;
  bool kept = fstat(fd, &mine) == 0 && mine.st_uid == owner && mine.st_gid == group;
  if (!kept) kept = fchown(fd, owner, group) == 0;
  if (!kept) {
    // Another user's file that the caller may write: it becomes the caller's, in the old group
    // where the caller belongs to it, and can give no one else's rights.
    (void)fchown(fd, static_cast<uid_t>(-1), group);
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  }
  (void)fchmod(fd, mode);
}

// Gives the unnamed file of fd the name (never replacing a file); true on success.
bool link_unnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
#ifdef AT_EMPTY_PATH
  if (errno == ENOENT) {  // no /proc: the call that needs the right to read any file
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
  }
#endif
  return false;
}
#endif

}  // namespace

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

int NewFile::create(const std::string& target, bool unnamed) {
  discard();
  target_ = target;
  const std::string folder = folder_of(target);
#if defined(O_TMPFILE) && !defined(_WIN32)
  if (unnamed) {
    fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamed_ = fd_ >= 0;
    if (unnamed_) return 0;  // else the filesystem has no unnamed files: a hidden name
  }
#else
  (void)unnamed;
#endif
  return make_hidden(folder, name_, [this](const std::string& name) {
    fd_ = create_new(name.c_str());
    return fd_ >= 0;
  });
}

int NewFile::install(const ReplacedFile& replaced) {
  int error = 0;
#ifdef _WIN32
  (void)replaced;
  if (_commit(fd_) != 0) error = errno;
#else
  take_over(fd_, replaced);
  if (fsync(fd_) != 0) error = errno;
  if (error == 0 && unnamed_) {
    error = make_hidden(folder_of(target_), name_,
                        [this](const std::string& name) { return link_unnamed(fd_, name); });
  }
#endif
  const int fd = fd_;
  fd_ = -1;
  if (close_descriptor(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    ExitSignalsHeld held;
#ifdef _WIN32
    if (!MoveFileExA(name_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) error = EACCES;
#else
    if (std::rename(name_.c_str(), target_.c_str()) != 0) error = errno;
#endif
    if (error == 0) {
      remove_on_exit_signal(nullptr);
      name_.clear();
    }
  }
  if (error != 0) discard();
  return error;
}

void NewFile::discard() noexcept {
  if (fd_ >= 0) {
    close_descriptor(fd_);
    fd_ = -1;
  }
  if (!name_.empty()) {
    ExitSignalsHeld held;
    std::remove(name_.c_str());
    remove_on_exit_signal(nullptr);
    name_.clear();
  }
  unnamed_ = false;
}

}  // namespace cipherkit_cli
