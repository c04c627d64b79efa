// Program start-up for the MSVC-ABI test programs. They are linked without Microsoft's C runtime
// (there is none here), so this is their entry point: it takes the arguments from msvcrt.dll,
// whose own DllMain has already set up stdio, runs main and exits through msvcrt, which flushes
// the streams. The programs have no static objects with constructors, so nothing else needs
// running before main.
#include <stdlib.h>

extern "C" int __cdecl __getmainargs(int* argc, char*** argv, char*** env, int expand_wildcards,
                                     int* start_info);

// The program's main, by its symbol: C++ does not let a program call main itself. main has C
// linkage and the cdecl convention (the caller pops the arguments), so a main that takes no
// arguments may be called this way too.
extern "C" int __cdecl program_main(int argc, char** argv) __asm__("_main");

extern "C" void __cdecl cipherkit_msvc_start() {
  int argc = 0;
  char** argv = nullptr;
  char** env = nullptr;
  int start_info = 0;
  if (__getmainargs(&argc, &argv, &env, 0, &start_info) != 0) exit(255);
  exit(program_main(argc, argv));
}
