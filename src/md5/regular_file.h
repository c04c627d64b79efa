// A regular file opened for reading: the way MD5_FromFile reaches files, on POSIX and Win32.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_MD5_REGULAR_FILE_H
#define CIPHERKIT_SRC_MD5_REGULAR_FILE_H

#include <cstddef>
#include <cstdint>

namespace cipherkit {

// Closing a file that was only read loses nothing, whatever the system reports, so the
// destructor checks nothing.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // Opens path (in the platform's narrow encoding) only if it names a regular file; anything
  // else, such as a directory, FIFO or device, gives false with nothing left open. The path is
  // opened in a way that cannot block, and the type is read from what was opened, so this never
  // waits for another process.
  bool open(const char* path);

  // Returns false when the system cannot tell the size.
  bool size(std::uint64_t* bytes) const;

  // Reads up to n bytes (n at most 4096). Returns the count read, 0 at the end of the file and -1
  // on a read error. A read interrupted by a signal is retried.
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
