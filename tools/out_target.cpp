// What an `--out` name refers to; see out_target.h.
// SPDX-License-Identifier: MIT
#include "out_target.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace cipherkit_cli {

#ifdef _WIN32

OutTarget find_out_target(const std::string& name) {
  OutTarget target;
  target.path = name;
  return target;
}

#else

namespace {

// The kernel's own limit on the links one name may pass through.
constexpr int kMaxLinks = 40;

OutTarget failed(int error) {
  OutTarget target;
  target.error = error;
  return target;
}

// The folder of path, as stat() takes it.
std::string folder_to_stat(const std::string& path) {
  const std::string folder = folder_of(path);
  return folder.empty() ? "." : folder;
}

bool same_file(const struct stat& a, const char* path) {
  struct stat b;
  return stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor a path names as an entry of the process's descriptor folder (/proc/self/fd,
// which /dev/fd links to on Linux, or a /dev/fd of its own elsewhere), or -1.
int descriptor_entry(const std::string& path) {
  const std::string base = path.substr(folder_of(path).size());
  if (base.empty() || base.size() > 9 ||
      base.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  struct stat folder;
  if (stat(folder_to_stat(path).c_str(), &folder) != 0) return -1;
  for (const char* descriptors : {"/proc/self/fd", "/proc/thread-self/fd", "/dev/fd"}) {
    if (same_file(folder, descriptors)) return std::stoi(base);
  }
  return -1;
}

OutTarget through_descriptor(int n) {
  const int flags = fcntl(n, F_GETFL);
  if (flags < 0) return failed(errno);
  if ((flags & O_ACCMODE) != O_WRONLY && (flags & O_ACCMODE) != O_RDWR) return failed(EBADF);
  OutTarget target;
  target.kind = OutTarget::Kind::stream;
  target.fd = fcntl(n, F_DUPFD_CLOEXEC, 0);
  if (target.fd < 0) return failed(errno);
  return target;
}

// Whether a link found at path may be followed (see out_target.h).
bool may_follow(const std::string& path, const struct stat& link) {
  struct stat folder;
  if (stat(folder_to_stat(path).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & S_ISVTX) == 0 || (folder.st_mode & S_IWOTH) == 0) return true;
  return link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Replaces path, a symbolic link, with the path it points to, a relative one taken from the
// link's folder. Returns 0 or the errno.
int read_link(std::string& path) {
  char text[4096];  // PATH_MAX: the kernel resolves no longer name
  const ssize_t got = readlink(path.c_str(), text, sizeof text);
  if (got < 0) return errno;
  if (got == 0) return ENOENT;
  if (static_cast<std::size_t>(got) == sizeof text) return ENAMETOOLONG;
  const std::string points_to(text, static_cast<std::size_t>(got));
  path = points_to[0] == '/' ? points_to : folder_of(path) + points_to;
  return 0;
}

// The regular file at path, or whatever else is there, opened to check that it may be written.
OutTarget existing(const std::string& path, bool regular) {
  // O_NONBLOCK: a regular file swapped for a pipe meanwhile must not stall the open.
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? O_NONBLOCK : 0));
  if (fd < 0) return failed(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return failed(error);
  }
  OutTarget target;
  if (!S_ISREG(st.st_mode)) {
    if (regular) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    target.kind = OutTarget::Kind::stream;
    target.fd = fd;
    return target;
  }
  close(fd);
  target.path = path;
  target.replaced.exists = true;
  target.replaced.owner = st.st_uid;
  target.replaced.group = st.st_gid;
  target.replaced.mode = st.st_mode & 07777;
  return target;
}

}  // namespace

OutTarget find_out_target(const std::string& name) {
  std::string path = name;
  for (int links = 0;; ++links) {
    const int n = descriptor_entry(path);
    if (n >= 0) return through_descriptor(n);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return failed(errno);
      OutTarget target;  // a new file, in a folder that must exist
      target.path = path;
      return target;
    }
    if (!S_ISLNK(st.st_mode)) return existing(path, S_ISREG(st.st_mode));
    if (links == kMaxLinks) return failed(ELOOP);
    if (!may_follow(path, st)) return failed(EACCES);
    if (const int error = read_link(path)) return failed(error);
  }
}

#endif

}  // namespace cipherkit_cli
