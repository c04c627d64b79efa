// The DLL entry point. The library needs no thread notifications and has no start-up or
// shut-down work, since all its tables are constant data.
// SPDX-License-Identifier: MIT
#if defined(_WIN32)

// Written out so that the same source builds with mingw-w64 and for the MSVC ABI without the
// Windows SDK. On both ABIs BOOL is int, DWORD a 32-bit unsigned long and HINSTANCE an opaque
// handle.
extern "C" {
struct HINSTANCE__;
__declspec(dllimport) int __stdcall DisableThreadLibraryCalls(HINSTANCE__* module);
int __stdcall DllMain(HINSTANCE__* module, unsigned long reason, void* reserved);
}

namespace {
constexpr unsigned long kDllProcessAttach = 1;  // DLL_PROCESS_ATTACH
}

// DisableThreadLibraryCalls fails for a DLL with a static TLS directory, which mingw's runtime
// adds; the thread notifications that then arrive are ignored.
extern "C" int __stdcall DllMain(HINSTANCE__* module, unsigned long reason, void* /*reserved*/) {
  if (reason == kDllProcessAttach) DisableThreadLibraryCalls(module);
  return 1;
}

#endif
