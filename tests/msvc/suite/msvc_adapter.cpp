// CEncrypt for the mingw-built test programs, backed by the MSVC-ABI cipherkit.dll. The test
// sources are those of every other build; they construct, copy and assign CEncrypt and call its
// digest operations, which land here and go on to the DLL's decorated exports. The constructors
// run the DLL's own, so each object carries the DLL's virtual table and routine table, and the
// tests' calls through IEncrypt go straight into the DLL: the two compilers lay out this
// single-inheritance table the same way on i686. This file holds no cipher code.
#include <cstdio>
#include <cstdlib>

#include "cipherkit.h"
#include "msvc_dll.h"

namespace cipherkit_test {
namespace {

template <typename F>
F export_of(HMODULE module, const char* name) {
  FARPROC address = GetProcAddress(module, name);
  if (address == nullptr) {
    std::fprintf(stderr, "cipherkit_msvc: %s does not export %s\n", CIPHERKIT_MSVC_DLL_PATH, name);
    std::exit(3);
  }
  // Through void (*)(), the one cast between function pointer types that GCC does not flag.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(address));
}

Dll load() {
  Dll d{};
  d.module = LoadLibraryA(CIPHERKIT_MSVC_DLL_PATH);
  if (d.module == nullptr) {
    std::fprintf(stderr, "cipherkit_msvc: LoadLibrary(%s) failed, error %lu\n",
                 CIPHERKIT_MSVC_DLL_PATH, GetLastError());
    std::exit(3);
  }
  d.construct = export_of<decltype(d.construct)>(d.module, kConstructor);
  d.copy_construct = export_of<decltype(d.copy_construct)>(d.module, kCopyConstructor);
  d.assign = export_of<decltype(d.assign)>(d.module, kAssign);
  d.md5_from_data = export_of<decltype(d.md5_from_data)>(d.module, kMd5FromData);
  d.md5_from_file = export_of<decltype(d.md5_from_file)>(d.module, kMd5FromFile);
  d.md5_from_string = export_of<decltype(d.md5_from_string)>(d.module, kMd5FromString);
  d.vtable = reinterpret_cast<void (*const*)()>(GetProcAddress(d.module, kVtable));
  if (d.vtable == nullptr) export_of<void (*)()>(d.module, kVtable);  // reports and exits
  return d;
}

// Calls slot `slot` of the DLL's virtual table on self.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
template <typename... Args>
void call_slot(int slot, CEncrypt* self, Args... args) {
  using Operation = void(CIPHERKIT_THISCALL*)(void*, Args...);
  reinterpret_cast<Operation>(dll().vtable[slot])(self, args...);
}
#pragma GCC diagnostic pop

}  // namespace

const Dll& dll() {
  static const Dll loaded = load();
  return loaded;
}

}  // namespace cipherkit_test

using cipherkit_test::call_slot;
using cipherkit_test::dll;

// The compiler sets its own virtual-table pointer before the body runs; the DLL's constructor
// then replaces it with the DLL's and fills the routine table.
CEncrypt::CEncrypt() { dll().construct(this); }

CEncrypt::CEncrypt(const CEncrypt& other) : IEncrypt(other) { dll().copy_construct(this, &other); }

CEncrypt& CEncrypt::operator=(const CEncrypt& other) {
  return *static_cast<CEncrypt*>(dll().assign(this, &other));
}

bool CEncrypt::MD5_FromData(const void* data, unsigned int length, unsigned char* output) {
  return dll().md5_from_data(this, data, length, output);
}

bool CEncrypt::MD5_FromFile(const char* path, unsigned char* output) {
  return dll().md5_from_file(this, path, output);
}

bool CEncrypt::MD5_FromString(const char* text, unsigned char* output) {
  return dll().md5_from_string(this, text, output);
}

// Reached only where the compiler calls an override directly (it knows the object's type); they
// take the same way as a call through IEncrypt: the DLL's virtual table, by slot.
void CEncrypt::DES_set_key(const unsigned char* key, DES_ks* schedule) {
  call_slot(0, this, key, schedule);
}
void CEncrypt::DES_encrypt1(unsigned char* block, DES_ks* schedule, int encrypt) {
  call_slot(1, this, block, schedule, encrypt);
}
void CEncrypt::DES_encrypt3(unsigned char* block, DES_ks* ks1, DES_ks* ks2, DES_ks* ks3) {
  call_slot(2, this, block, ks1, ks2, ks3);
}
void CEncrypt::DES_decrypt3(unsigned char* block, DES_ks* ks1, DES_ks* ks2, DES_ks* ks3) {
  call_slot(3, this, block, ks1, ks2, ks3);
}
void CEncrypt::RC5_32_set_key(rc5_key_st* schedule, const unsigned char* key) {
  call_slot(4, this, schedule, key);
}
void CEncrypt::RC5_32_encrypt(unsigned char* block, rc5_key_st* schedule) {
  call_slot(5, this, block, schedule);
}
void CEncrypt::RC5_32_decrypt(unsigned char* block, rc5_key_st* schedule) {
  call_slot(6, this, block, schedule);
}
void CEncrypt::idea_set_encrypt_key(const unsigned char* key, idea_key_st* schedule) {
  call_slot(7, this, key, schedule);
}
void CEncrypt::idea_set_decrypt_key(idea_key_st* encrypt_schedule, idea_key_st* decrypt_schedule) {
  call_slot(8, this, encrypt_schedule, decrypt_schedule);
}
void CEncrypt::idea_encrypt(std::uint32_t* block, idea_key_st* schedule) {
  call_slot(9, this, block, schedule);
}
void CEncrypt::CAST_set_key(cast_key_st* schedule, const unsigned char* key) {
  call_slot(10, this, schedule, key);
}
void CEncrypt::CAST_encrypt(unsigned char* block, cast_key_st* schedule) {
  call_slot(11, this, block, schedule);
}
void CEncrypt::CAST_decrypt(unsigned char* block, cast_key_st* schedule) {
  call_slot(12, this, block, schedule);
}
