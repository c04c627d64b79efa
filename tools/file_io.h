// The system calls the tool reads and writes files with, in one place: files open untranslated
// (binary) on Windows and, on POSIX, are neither inherited by the programs a child would run
// nor taken as a controlling terminal; every call is repeated when a signal interrupts it.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_FILE_IO_H
#define CIPHERKIT_TOOLS_FILE_IO_H

#include <cstddef>
#include <utility>

namespace cipherkit_cli {

constexpr int kStdin = 0;
constexpr int kStdout = 1;

// How a file is opened for reading. nonblocking: a name that has turned into a pipe or device
// since it was looked at cannot block the open (on regular files O_NONBLOCK changes nothing).
// sequential: the system is told the file will be read from start to end, for a larger
// read-ahead; one more system call, which many small files do without.
struct ReadingOpen {
  bool nonblocking = false;
  bool sequential = false;
};
// Opens a file for reading; -1 with errno on failure.
int open_for_reading(const char* name, ReadingOpen how = {});
// Makes a new file, readable and writable by its owner only; -1 with errno when it cannot, EEXIST
// when the name is taken.
int create_new(const char* name);
// Up to size bytes into buffer: the count, 0 at the end, or -1 with errno.
long read_some(int fd, unsigned char* buffer, std::size_t size);
// All size bytes, however many calls that takes: 0, or the errno of the failure (ENOSPC for a
// write that took nothing).
int write_all(int fd, const unsigned char* bytes, std::size_t size);
// 0, or -1 with errno.
int close_descriptor(int fd);
// Standard input or output as untranslated bytes on Windows; nothing elsewhere.
void use_binary_mode(int fd);

// An open descriptor, closed when it goes. Closing a file that was only read loses nothing,
// whatever the close reports.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close_descriptor(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_FILE_IO_H
