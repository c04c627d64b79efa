// RegularFile on Windows.
// SPDX-License-Identifier: MIT
#if defined(_WIN32)

#include <cstdint>

#include "md5/regular_file.h"

// The Win32 routines are declared here, as in src/object/dll_entry.cpp, so that the same source
// builds with mingw-w64 and for the MSVC ABI without the Windows SDK. On both ABIs BOOL is int,
// DWORD a 32-bit unsigned long and HANDLE a pointer, and a LARGE_INTEGER is written through its
// 64-bit QuadPart.
extern "C" {
__declspec(dllimport) void* __stdcall CreateFileA(const char* name, unsigned long access,
                                                  unsigned long share, void* security,
                                                  unsigned long disposition, unsigned long flags,
                                                  void* template_file);
__declspec(dllimport) unsigned long __stdcall GetFileType(void* file);
__declspec(dllimport) int __stdcall GetFileSizeEx(void* file, long long* size);
__declspec(dllimport) int __stdcall ReadFile(void* file, void* buffer, unsigned long to_read,
                                             unsigned long* read, void* overlapped);
__declspec(dllimport) int __stdcall CloseHandle(void* object);
}

namespace cipherkit {

namespace {

constexpr unsigned long kGenericRead = 0x80000000u;   // GENERIC_READ
constexpr unsigned long kFileShareRead = 1;           // FILE_SHARE_READ
constexpr unsigned long kFileShareWrite = 2;          // FILE_SHARE_WRITE
constexpr unsigned long kOpenExisting = 3;            // OPEN_EXISTING
constexpr unsigned long kFileAttributeNormal = 0x80;  // FILE_ATTRIBUTE_NORMAL
constexpr unsigned long kFileTypeDisk = 1;            // FILE_TYPE_DISK

// INVALID_HANDLE_VALUE, (HANDLE)-1.
bool is_invalid_handle(void* handle) {
  return handle == reinterpret_cast<void*>(std::intptr_t{-1});
}

}  // namespace

RegularFile::~RegularFile() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

bool RegularFile::open(const char* path) {
  // The sharing is fopen(path, "rb")'s. No open here waits: a named pipe connects or fails, and
  // a console or device opens as a handle of its own type. Only a disk file is kept, since a read
  // from a pipe or character device could wait for another process or deliver bytes that no size
  // accounts for. A directory does not open without FILE_FLAG_BACKUP_SEMANTICS.
  void* handle = CreateFileA(path, kGenericRead, kFileShareRead | kFileShareWrite, nullptr,
                             kOpenExisting, kFileAttributeNormal, nullptr);
  if (is_invalid_handle(handle)) return false;
  if (GetFileType(handle) != kFileTypeDisk) {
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
