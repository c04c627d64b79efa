// RegularFile on Windows: CreateFileA, GetFileType, ReadFile and CloseHandle on a file handle.
// SPDX-License-Identifier: MIT
#if defined(_WIN32)

#include "md5/regular_file.h"
#include "win32.h"

namespace cipherkit {

RegularFile::~RegularFile() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

bool RegularFile::open(const char* path) {
  // Opened as the C library's fopen(path, "rb") opens: read access, others may read and write.
  // No open here waits: a named pipe connects (or fails when all its instances are busy), a
  // console or device opens as a handle of its own type. Only a disk file is kept; from a pipe
  // or a character device (CON, NUL, a serial port) a read would wait for another process or
  // deliver bytes that no size accounts for. A directory does not open without
  // FILE_FLAG_BACKUP_SEMANTICS.
  void* handle =
      CreateFileA(path, win32::kGenericRead, win32::kFileShareRead | win32::kFileShareWrite,
                  nullptr, win32::kOpenExisting, win32::kFileAttributeNormal, nullptr);
  if (win32::is_invalid_handle(handle)) return false;
  if (GetFileType(handle) != win32::kFileTypeDisk) {
    CloseHandle(handle);
    return false;
  }
  handle_ = handle;
  return true;
}

bool RegularFile::size(std::uint64_t* bytes) const {
  long long n = 0;
  if (GetFileSizeEx(handle_, &n) == 0 || n < 0) return false;
  *bytes = static_cast<std::uint64_t>(n);
  return true;
}

std::ptrdiff_t RegularFile::read(unsigned char* buffer, std::size_t n) {
  unsigned long got = 0;
  if (ReadFile(handle_, buffer, static_cast<unsigned long>(n), &got, nullptr) == 0) return -1;
  return static_cast<std::ptrdiff_t>(got);
}

}  // namespace cipherkit

#endif  // _WIN32
