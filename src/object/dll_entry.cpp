// The DLL entry point (Windows only): the library needs no thread notifications and has no
// start-up or shut-down work, since all its tables are constant data.
// SPDX-License-Identifier: MIT
#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return TRUE;
}
#endif
