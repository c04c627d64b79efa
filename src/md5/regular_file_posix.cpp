// RegularFile on POSIX systems.
// SPDX-License-Identifier: MIT
#if !defined(_WIN32)

// Files of 4 GiB and more must be read whole, so 32-bit hosts ask the C library for the 64-bit
// off_t. This must come before any include.
#if !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "md5/regular_file.h"

namespace cipherkit {

namespace {

static_assert(sizeof(off_t) >= 8, "64-bit file sizes");

// A descriptor opened here is never inherited by a program that another thread starts meanwhile.
#if defined(O_CLOEXEC)
constexpr int kCloseOnExec = O_CLOEXEC;
#else
constexpr int kCloseOnExec = 0;
#endif

}  // namespace

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool RegularFile::open(const char* path) {
  // O_NONBLOCK makes the open return at once where a plain one would wait, as for a FIFO with no
  // writer or a file whose lease another process holds. O_NOCTTY keeps a terminal from becoming
  // the caller's controlling terminal. The type comes from the open descriptor itself, so the
  // path cannot change between check and use.
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | kCloseOnExec);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat status;
  int flags = -1;
  // A regular file is then read in the ordinary blocking way.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (flags = ::fcntl(fd, F_GETFL)) == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool RegularFile::size(std::uint64_t* bytes) const {
  struct stat status;
  if (::fstat(fd_, &status) != 0 || status.st_size < 0) return false;
  *bytes = static_cast<std::uint64_t>(status.st_size);
  return true;
}

std::ptrdiff_t RegularFile::read(unsigned char* buffer, std::size_t n) {
  ssize_t got;
  do {
    got = ::read(fd_, buffer, n);
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace cipherkit

#endif  // !_WIN32
