// The MSVC-ABI cipherkit.dll as the mingw-built test programs see it: loaded with LoadLibrary and
// reached through its decorated exports, called as thiscall member functions (this in ECX, the
// other arguments on the stack, popped by the callee), which i686 mingw g++ and Microsoft's
// compiler agree on.
#ifndef CIPHERKIT_TESTS_MSVC_SUITE_MSVC_DLL_H
#define CIPHERKIT_TESTS_MSVC_SUITE_MSVC_DLL_H

#include <windows.h>

namespace cipherkit_test {

// GCC applies thiscall to a plain function pointer as asked, but under -Wpedantic notes that the
// pointer is not to a member; the note is switched off for the declarations here and in
// msvc_adapter.cpp.
#define CIPHERKIT_THISCALL __attribute__((thiscall))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"

struct Dll {
  HMODULE module;
  // Microsoft's constructors and operator= return this.
  void*(CIPHERKIT_THISCALL* construct)(void* self);
  void*(CIPHERKIT_THISCALL* copy_construct)(void* self, const void* other);
  void*(CIPHERKIT_THISCALL* assign)(void* self, const void* other);
  bool(CIPHERKIT_THISCALL* md5_from_data)(void* self, const void* data, unsigned int length,
                                          unsigned char* output);
  bool(CIPHERKIT_THISCALL* md5_from_file)(void* self, const char* path, unsigned char* output);
  bool(CIPHERKIT_THISCALL* md5_from_string)(void* self, const char* text, unsigned char* output);
  // CEncrypt's virtual table (??_7CEncrypt@@6B@): the thirteen cipher operations in slot order.
  void (*const* vtable)();
};

// Decorated names of the exports used.
constexpr char kConstructor[] = "??0CEncrypt@@QAE@XZ";
constexpr char kCopyConstructor[] = "??0CEncrypt@@QAE@ABV0@@Z";
constexpr char kAssign[] = "??4CEncrypt@@QAEAAV0@ABV0@@Z";
constexpr char kMd5FromData[] = "?MD5_FromData@CEncrypt@@QAE_NPBXIPAE@Z";
constexpr char kMd5FromFile[] = "?MD5_FromFile@CEncrypt@@QAE_NPBDPAE@Z";
constexpr char kMd5FromString[] = "?MD5_FromString@CEncrypt@@QAE_NPBDPAE@Z";
constexpr char kVtable[] = "??_7CEncrypt@@6B@";

// The DLL named by CIPHERKIT_MSVC_DLL_PATH, loaded on first use. A DLL that cannot be loaded or
// lacks an export ends the program with a message: no test could run without it.
const Dll& dll();

#pragma GCC diagnostic pop

}  // namespace cipherkit_test

#endif  // CIPHERKIT_TESTS_MSVC_SUITE_MSVC_DLL_H
