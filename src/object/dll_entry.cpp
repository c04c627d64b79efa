// The DLL entry point (Windows only): the library needs no thread notifications and has no
// start-up or shut-down work, since all its tables are constant data.
// SPDX-License-Identifier: MIT
#include "win32.h"

#if defined(_WIN32)

extern "C" int __stdcall DllMain(HINSTANCE__* module, unsigned long reason, void* reserved);

// Returns TRUE for every notification. DisableThreadLibraryCalls may fail (it does for a DLL with
// a static TLS directory, as mingw's runtime adds); thread notifications then keep arriving and
// are simply ignored here.
extern "C" int __stdcall DllMain(HINSTANCE__* module, unsigned long reason, void* /*reserved*/) {
  if (reason == cipherkit::win32::kDllProcessAttach) DisableThreadLibraryCalls(module);
  return 1;
}

#endif
