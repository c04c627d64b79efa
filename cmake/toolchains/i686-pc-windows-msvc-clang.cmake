# 32-bit Windows, Microsoft's C++ ABI (name decoration, class layout, calling conventions), built
# without Microsoft's SDK: clang's i686-pc-windows-msvc target compiles, lld-link links, and the
# C headers and import libraries come from mingw-w64 (msvcrt.dll and kernel32.dll). The library
# needs no C++ standard library; the few C++ headers it includes are provided over the C headers
# by cmake/msvc-shim. Programs built with this toolchain have no C runtime start-up code: a DLL's
# entry point is its DllMain, and a test program supplies its own (tests/msvc/msvc_start.cpp).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(triple i686-pc-windows-msvc)
set(mingw_root /usr/i686-w64-mingw32)

find_program(cipherkit_clang NAMES clang++-14 clang++ REQUIRED)
find_program(cipherkit_lld_link NAMES lld-link-14 lld-link REQUIRED)
find_program(cipherkit_llvm_ar NAMES llvm-ar-14 llvm-ar REQUIRED)
set(CMAKE_CXX_COMPILER ${cipherkit_clang})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_LINKER ${cipherkit_lld_link})
set(CMAKE_AR ${cipherkit_llvm_ar})
# Nothing can be linked before the project sets entry points, so the compiler checks compile only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# mingw's libgcc.a supplies ___chkstk (the stack probe for frames over a page, such as the file
# buffer of MD5_FromFile) and the 64-bit arithmetic helpers.
file(GLOB cipherkit_libgcc /usr/lib/gcc/i686-w64-mingw32/*-posix/libgcc.a
  /usr/lib/gcc/i686-w64-mingw32/*-win32/libgcc.a /usr/lib/gcc/i686-w64-mingw32/*/libgcc.a)
list(GET cipherkit_libgcc 0 cipherkit_libgcc)

get_filename_component(cipherkit_shim ${CMAKE_CURRENT_LIST_DIR}/../msvc-shim ABSOLUTE)
# No exceptions and no run-time type information: both would need Microsoft's C++ runtime.
# The mingw headers want a GNU compiler version and the x86 machine macro; printf and the rest
# of stdio are msvcrt.dll's own, not mingw's replacements (which live in its libmingwex).
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti -nostdlibinc -isystem ${cipherkit_shim} \
-isystem ${mingw_root}/include -D__GNUC__=4 -D__GNUC_MINOR__=9 -D_X86_ -D__USE_MINGW_ANSI_STDIO=0 \
-Wno-unused-command-line-argument")
# lld-link through the clang driver; no default libraries (they would be Microsoft's), SAFESEH
# tables cannot be built for mingw's objects, and __chkstk is libgcc's ___chkstk.
set(cipherkit_link_flags "-fuse-ld=lld -nostdlib -Xlinker /nodefaultlib -Xlinker /safeseh:no \
-Xlinker /alternatename:__chkstk=___chkstk")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${cipherkit_link_flags} -Xlinker /entry:DllMain")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${cipherkit_link_flags} -Xlinker /entry:DllMain")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${cipherkit_link_flags} -Xlinker /entry:cipherkit_msvc_start")
# In place of Microsoft's import libraries of the Windows SDK, the ones of mingw-w64 (set in the
# cache before CMake's Windows platform files offer kernel32.lib, user32.lib and the rest).
set(CMAKE_CXX_STANDARD_LIBRARIES
  "${mingw_root}/lib/libmsvcrt.a ${mingw_root}/lib/libkernel32.a ${cipherkit_libgcc}"
  CACHE STRING "Libraries linked into every program and DLL")

list(APPEND CMAKE_FIND_ROOT_PATH ${mingw_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
