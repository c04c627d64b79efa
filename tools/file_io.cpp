// The tool's file system calls; see file_io.h.
// SPDX-License-Identifier: MIT

// Files of 2 GiB and more open on 32-bit POSIX hosts too: this asks the C library for the 64-bit
// off_t (and the large-file open); it must come before any include.
#if !defined(_WIN32) && !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cipherkit_cli {

namespace {

#ifdef _WIN32
// The Windows calls take and return int: larger requests go in pieces of 1 GiB.
constexpr std::size_t kMostPerCall = std::size_t(1) << 30;
int sys_read(int fd, unsigned char* buffer, std::size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(size < kMostPerCall ? size : kMostPerCall));
}
int sys_write(int fd, const unsigned char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(size < kMostPerCall ? size : kMostPerCall));
}
#else
ssize_t sys_read(int fd, unsigned char* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t sys_write(int fd, const unsigned char* bytes, std::size_t size) {
  return ::write(fd, bytes, size);
}
#endif

}  // namespace

int open_for_reading(const char* name, ReadingOpen how) {
#ifdef _WIN32
  static_cast<void>(how);
  return _open(name, _O_RDONLY | _O_BINARY);
#else
  const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | (how.nonblocking ? O_NONBLOCK : 0));
#ifdef POSIX_FADV_SEQUENTIAL
  // Only advice: an error changes nothing.
  if (fd >= 0 && how.sequential) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  return fd;
#endif
}

int create_new(const char* name) {
#ifdef _WIN32
  return _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
#endif
}

long read_some(int fd, unsigned char* buffer, std::size_t size) {
  for (;;) {
    const long got = static_cast<long>(sys_read(fd, buffer, size));
    if (got >= 0 || errno != EINTR) return got;
  }
}

int write_all(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const long wrote = static_cast<long>(sys_write(fd, bytes, size));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 && errno != 0 ? errno : ENOSPC;
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return 0;
}

int close_descriptor(int fd) {
#ifdef _WIN32
  return _close(fd);
#else
  return close(fd);
#endif
}

void use_binary_mode(int fd) {
#ifdef _WIN32
  _setmode(fd, _O_BINARY);
#else
  static_cast<void>(fd);
#endif
}

}  // namespace cipherkit_cli
