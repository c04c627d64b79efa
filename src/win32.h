// The Win32 declarations the library needs, written out so that its sources need no system header
// beyond the C ones: the same source builds with mingw-w64 and for the MSVC ABI, without the
// Windows SDK. The types are those of the Win32 API on both ABIs: BOOL is int, DWORD a 32-bit
// unsigned long, HANDLE a pointer, HMODULE and HINSTANCE opaque handles, and a LARGE_INTEGER is
// written through its 64-bit QuadPart.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_WIN32_H
#define CIPHERKIT_SRC_WIN32_H

#if defined(_WIN32)

#include <cstdint>

extern "C" {
struct HINSTANCE__;
__declspec(dllimport) int __stdcall DisableThreadLibraryCalls(HINSTANCE__* module);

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
namespace win32 {

// The constants of the Windows SDK that go with them, under the SDK's names.
constexpr unsigned long kDllProcessAttach = 1;        // DLL_PROCESS_ATTACH
constexpr unsigned long kGenericRead = 0x80000000u;   // GENERIC_READ
constexpr unsigned long kFileShareRead = 1;           // FILE_SHARE_READ
constexpr unsigned long kFileShareWrite = 2;          // FILE_SHARE_WRITE
constexpr unsigned long kOpenExisting = 3;            // OPEN_EXISTING
constexpr unsigned long kFileAttributeNormal = 0x80;  // FILE_ATTRIBUTE_NORMAL
constexpr unsigned long kFileTypeDisk = 1;            // FILE_TYPE_DISK

// INVALID_HANDLE_VALUE, (HANDLE)-1: what CreateFileA returns when it opens nothing.
inline bool is_invalid_handle(void* handle) {
  return handle == reinterpret_cast<void*>(std::intptr_t{-1});
}

}  // namespace win32
}  // namespace cipherkit

#endif  // _WIN32

#endif  // CIPHERKIT_SRC_WIN32_H
