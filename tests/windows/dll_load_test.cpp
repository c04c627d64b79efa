// Loads the DLL at run time: LoadLibrary succeeds only if DllMain returned TRUE for the process
// attach, threads started while it is loaded are unaffected, and FreeLibrary runs the process
// detach. The object is built through the exported constructor and used through IEncrypt's
// virtual table, as a caller that never saw the library's import library would.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "cipherkit.h"

namespace {

// Member functions of i686 mingw g++ are thiscall: `this` in ECX, the other arguments on the
// stack, popped by the callee. A fastcall function with an unused second argument (EDX) passes
// everything else the same way, so it can stand for a member function called through a plain
// function pointer.
using Constructor = void(__attribute__((fastcall)) *)(void* self, int unused_edx);
using Md5FromString = bool(__attribute__((fastcall)) *)(void* self, int unused_edx,
                                                        const char* text, unsigned char* output);

template <typename F>
F entry(HMODULE dll, const char* name) {
  // Through void (*)(), the one cast between function pointer types that GCC does not flag.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}
// Itanium-mangled names of CEncrypt::CEncrypt() and CEncrypt::MD5_FromString(const char*,
// unsigned char*).
constexpr char kConstructor[] = "_ZN8CEncryptC1Ev";
constexpr char kMd5FromString[] = "_ZN8CEncrypt14MD5_FromStringEPKcPh";

const char* dll_path() { return CIPHERKIT_DLL_PATH; }

std::string base_name(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The DLL is loaded only by this test, so this LoadLibrary runs its process attach.
TEST(WindowsDll, LoadLibraryRunsDllMainAndTheObjectWorks) {
  const std::string name = base_name(dll_path());
  ASSERT_EQ(GetModuleHandleA(name.c_str()), nullptr) << name << " was loaded before the test";

  HMODULE dll = LoadLibraryA(dll_path());
  ASSERT_NE(dll, nullptr) << "LoadLibrary(" << dll_path() << ") failed, error " << GetLastError()
                          << " (1114: DllMain returned FALSE)";

  // A thread started and ended while the DLL is loaded: its attach and detach notifications (if
  // any reach DllMain) must not disturb the process.
  std::thread([] {}).join();

  auto construct = entry<Constructor>(dll, kConstructor);
  auto md5_from_string = entry<Md5FromString>(dll, kMd5FromString);
  ASSERT_NE(construct, nullptr) << kConstructor << " is not exported";
  ASSERT_NE(md5_from_string, nullptr) << kMd5FromString << " is not exported";

  alignas(CEncrypt) unsigned char storage[sizeof(CEncrypt)];
  construct(storage, 0);
  IEncrypt* cipher = std::launder(reinterpret_cast<CEncrypt*>(storage));

  // FIPS 46-3 worked example: key 133457799BBCDFF1, 0123456789ABCDEF -> 85E813540F0AB405. The
  // block pair's words are the standard's bytes least significant first.
  const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  std::uint32_t block[2] = {0x67452301u, 0xEFCDAB89u};
  DES_ks schedule;
  cipher->DES_set_key(key, &schedule);
  cipher->DES_encrypt1(reinterpret_cast<unsigned char*>(block), &schedule, 1);
  EXPECT_EQ(block[0], 0x5413E885u);
  EXPECT_EQ(block[1], 0x05B40A0Fu);

  unsigned char digest[33] = {};
  EXPECT_TRUE(md5_from_string(storage, 0, "abc", digest));
  EXPECT_STREQ(reinterpret_cast<const char*>(digest), "900150983cd24fb0d6963f7d28e17f72");

  EXPECT_NE(FreeLibrary(dll), 0) << "FreeLibrary failed, error " << GetLastError();
  EXPECT_EQ(GetModuleHandleA(name.c_str()), nullptr) << "still loaded after FreeLibrary";
}

}  // namespace
