// A regular file opened for reading: the way MD5_FromFile reaches files, on POSIX and Win32.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_MD5_REGULAR_FILE_H
#define CIPHERKIT_SRC_MD5_REGULAR_FILE_H

#include <cstddef>
#include <cstdint>

namespace cipherkit {

// An open regular file, read from its start; closed when the object goes. Closing a file that
// was only read loses nothing, whatever the system reports, so nothing is checked there.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // Opens path (in the platform's narrow encoding) when it names a regular file. Anything else,
  // a directory, FIFO, socket, named pipe, terminal, console or any other device, is false with
  // nothing left open, and so is a path that cannot be opened. Telling them apart never waits
  // for another process: the path is opened in a way that cannot block, and the type is read
  // from what was opened, before any byte is read.
  bool open(const char* path);

  // The file's current size in bytes; false when the system cannot tell.
  bool size(std::uint64_t* bytes) const;

  // Reads up to n bytes (at most 4096) at the current position: the count read, 0 at the end
  // of the file, -1 on a read error. A read interrupted by a signal is retried.
  std::ptrdiff_t read(unsigned char* buffer, std::size_t n);

 private:
#if defined(_WIN32)
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_MD5_REGULAR_FILE_H
