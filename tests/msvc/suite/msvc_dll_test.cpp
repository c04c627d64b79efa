// The MSVC-ABI DLL itself: the objects the suite runs on are the DLL's (its virtual table, its
// routines), the DLL has no TLS directory, its DllMain has switched thread notifications off, and
// a thread started after loading reaches no entry point.
#include "msvc_dll.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "cipherkit.h"

namespace {

using cipherkit_test::dll;

const IMAGE_NT_HEADERS* nt_headers(HMODULE module) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}

// True when address lies in the loaded image of module.
bool in_image(HMODULE module, const void* address) {
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  return a >= base && a - base < nt_headers(module)->OptionalHeader.SizeOfImage;
}

template <typename T>
T word_at(const void* object, std::size_t index) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(object) + index * sizeof(T), sizeof value);
  return value;
}

TEST(MsvcDll, IsTheMicrosoftDecoratedBuild) {
  EXPECT_NE(GetProcAddress(dll().module, cipherkit_test::kConstructor), nullptr);
  EXPECT_EQ(GetProcAddress(dll().module, "_ZN8CEncryptC1Ev"), nullptr) << "a GNU-mangled export";
  EXPECT_EQ(GetProcAddress(dll().module, "DllMain"), nullptr);
}

// Every CEncrypt the suite makes, copies or assigns carries the DLL's virtual table, whose
// thirteen slots and whose routine table all point into the DLL: the cipher code under test is
// the DLL's, not this program's.
TEST(MsvcDll, ObjectsCarryTheDllsVirtualTableAndRoutines) {
  CEncrypt made;
  CEncrypt copied(made);
  CEncrypt assigned;
  assigned = made;
  const void* vtable = reinterpret_cast<const void*>(dll().vtable);
  ASSERT_TRUE(in_image(dll().module, vtable));
  for (const CEncrypt* object : {&made, &copied, &assigned}) {
    EXPECT_EQ(word_at<const void*>(object, 0), vtable);
    for (std::size_t field = 1; field <= 13; ++field) {
      EXPECT_TRUE(in_image(dll().module, word_at<const void*>(object, field))) << "field " << field;
    }
  }
  for (std::size_t slot = 0; slot < 13; ++slot) {
    EXPECT_TRUE(in_image(dll().module, reinterpret_cast<const void*>(dll().vtable[slot])))
        << "slot " << slot;
  }
}

// The loader's record of a module (LDR_DATA_TABLE_ENTRY), as far as its flags, on 32-bit Windows
// and Wine alike.
struct LoaderEntry {
  LIST_ENTRY in_load_order;
  LIST_ENTRY in_memory_order;
  LIST_ENTRY in_initialization_order;
  void* dll_base;
  void* entry_point;
  ULONG size_of_image;
  UNICODE_STRING full_name;
  UNICODE_STRING base_name;
  ULONG flags;
};
static_assert(offsetof(LoaderEntry, flags) == 0x34, "32-bit loader entry layout");
// Set by DisableThreadLibraryCalls when it succeeds: no thread notifications for the module.
constexpr ULONG kNoThreadCalls = 0x00040000;

const LoaderEntry* loader_entry(HMODULE module) {
  // The thread's TEB holds the process's PEB at fs:[0x30] on 32-bit Windows. (NtCurrentTeb()
  // reads the same, but GCC 12 misreads its segment access as an out-of-bounds one.)
  const PEB* peb;
  asm("movl %%fs:0x30, %0" : "=r"(peb));
  const LIST_ENTRY* head = &peb->Ldr->InMemoryOrderModuleList;
  for (const LIST_ENTRY* link = head->Flink; link != head; link = link->Flink) {
    const auto* entry = CONTAINING_RECORD(link, const LoaderEntry, in_memory_order);
    if (entry->dll_base == module) return entry;
  }
  return nullptr;
}

// DisableThreadLibraryCalls succeeds only for a DLL without a TLS directory; a runtime that adds
// one (as mingw's does) makes it fail. After loading, the loader has recorded the success: the
// DllMain at the DLL's entry point has made the call.
TEST(MsvcDll, NoTlsDirectoryAndThreadNotificationsSwitchedOff) {
  const IMAGE_NT_HEADERS* nt = nt_headers(dll().module);
  const IMAGE_DATA_DIRECTORY& tls = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
  EXPECT_EQ(tls.VirtualAddress, 0u);
  EXPECT_EQ(tls.Size, 0u);
  EXPECT_NE(nt->OptionalHeader.AddressOfEntryPoint, 0u) << "no entry point";

  const LoaderEntry* entry = loader_entry(dll().module);
  ASSERT_NE(entry, nullptr) << "the DLL is not in the loader's list";
  EXPECT_EQ(entry->entry_point, reinterpret_cast<const unsigned char*>(dll().module) +
                                    nt->OptionalHeader.AddressOfEntryPoint);
  EXPECT_NE(entry->flags & kNoThreadCalls, 0u) << "DisableThreadLibraryCalls did not succeed";
}

// The entry-probe DLLs: the library's DllMain behind a counting entry point (and, for the
// control, the counting entry point alone). They are loaded only here.
class EntryProbe {
 public:
  explicit EntryProbe(const char* path) : module_(LoadLibraryA(path)) {
    EXPECT_NE(module_, nullptr) << "LoadLibrary(" << path << ") failed, error " << GetLastError();
    if (module_ != nullptr) {
      count_ = reinterpret_cast<long(__cdecl*)(unsigned long)>(
          reinterpret_cast<void (*)()>(GetProcAddress(module_, "cipherkit_probe_notifications")));
      EXPECT_NE(count_, nullptr) << path << " does not export cipherkit_probe_notifications";
    }
  }
  ~EntryProbe() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  EntryProbe(const EntryProbe&) = delete;
  EntryProbe& operator=(const EntryProbe&) = delete;

  bool ok() const { return count_ != nullptr; }
  HMODULE module() const { return module_; }
  long count(unsigned long reason) const { return count_(reason); }

 private:
  HMODULE module_;
  long(__cdecl* count_)(unsigned long) = nullptr;
};

// What a probe saw: the loader's flags for it, and the notifications after a thread was started
// and joined. `loaded` is false, having failed the test, when the probe or its loader entry is
// missing.
struct ThreadAfterLoading {
  bool loaded = false;
  ULONG flags = 0;
  long thread_attach = 0, thread_detach = 0, process_detach = 0;
};

// Loads the probe at path (expecting the one process notification of its loading), starts and
// joins a thread, and reads what the probe counted before unloading it.
ThreadAfterLoading thread_after_loading(const char* path) {
  ThreadAfterLoading seen;
  EntryProbe probe(path);
  EXPECT_TRUE(probe.ok());
  if (!probe.ok()) return seen;
  EXPECT_EQ(probe.count(DLL_PROCESS_ATTACH), 1);
  const LoaderEntry* entry = loader_entry(probe.module());
  EXPECT_NE(entry, nullptr) << "the probe is not in the loader's list";
  if (entry == nullptr) return seen;
  seen.flags = entry->flags;
  std::thread([] {}).join();
  seen.loaded = true;
  seen.thread_attach = probe.count(DLL_THREAD_ATTACH);
  seen.thread_detach = probe.count(DLL_THREAD_DETACH);
  seen.process_detach = probe.count(DLL_PROCESS_DETACH);
  return seen;
}

TEST(MsvcDllEntry, ThreadStartedAfterLoadingGetsNoNotification) {
  const ThreadAfterLoading seen = thread_after_loading(CIPHERKIT_MSVC_PROBE_PATH);
  ASSERT_TRUE(seen.loaded);
  EXPECT_NE(seen.flags & kNoThreadCalls, 0u);
  EXPECT_EQ(seen.thread_attach, 0);
  EXPECT_EQ(seen.thread_detach, 0);
  EXPECT_EQ(seen.process_detach, 0);
}

// Without the library's DllMain the same counting entry point does see the thread: the zero
// above is the DllMain's doing, not a blind spot of the probe. Nor has the loader marked the
// control, so the flag read above is not always set.
TEST(MsvcDllEntry, ControlWithoutDllMainSeesTheThread) {
  const ThreadAfterLoading seen = thread_after_loading(CIPHERKIT_MSVC_PROBE_CONTROL_PATH);
  ASSERT_TRUE(seen.loaded);
  EXPECT_EQ(seen.flags & kNoThreadCalls, 0u);
  EXPECT_GE(seen.thread_attach, 1);
  EXPECT_GE(seen.thread_detach, 1);
}

}  // namespace
