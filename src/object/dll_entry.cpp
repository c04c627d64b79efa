// The DLL entry point (Windows only): the library needs no thread notifications and has no
// start-up or shut-down work, since all its tables are constant data.
// SPDX-License-Identifier: MIT
#if defined(_WIN32)

// The two Win32 declarations needed, written out so that the library's sources need no system
// header beyond the C ones (the same source builds with mingw-w64 and for the MSVC ABI). The
// types are those of the Win32 API on both ABIs: BOOL is int, DWORD is a 32-bit unsigned long,
// HMODULE and HINSTANCE are opaque handles.
extern "C" {
struct HINSTANCE__;
__declspec(dllimport) int __stdcall DisableThreadLibraryCalls(HINSTANCE__* module);
int __stdcall DllMain(HINSTANCE__* module, unsigned long reason, void* reserved);
}

namespace {
constexpr unsigned long kDllProcessAttach = 1;  // DLL_PROCESS_ATTACH
}

// Returns TRUE for every notification. DisableThreadLibraryCalls may fail (it does for a DLL with
// a static TLS directory, as mingw's runtime adds); thread notifications then keep arriving and
// are simply ignored here.
extern "C" int __stdcall DllMain(HINSTANCE__* module, unsigned long reason, void* /*reserved*/) {
  if (reason == kDllProcessAttach) DisableThreadLibraryCalls(module);
  return 1;
}

#endif
