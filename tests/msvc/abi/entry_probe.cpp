// A test-only DLL: the library's DllMain (src/object/dll_entry.cpp, linked in unchanged) behind an
// entry point that counts the notifications the loader delivers before passing each one on. The
// loader calls a DLL's entry point, so once DllMain has switched thread notifications off, the
// counts for DLL_THREAD_ATTACH and DLL_THREAD_DETACH must stay zero whatever threads start.
//
// Built with CIPHERKIT_PROBE_CONTROL, the entry point counts without calling DllMain: thread
// notifications then arrive, which shows that the counts can see them.
extern "C" {
struct HINSTANCE__;
int __stdcall DllMain(HINSTANCE__* module, unsigned long reason, void* reserved);
}

namespace {
// Indexed by the notification: 0 process detach, 1 process attach, 2 thread attach, 3 thread
// detach. The loader serialises entry-point calls, so plain increments are enough.
volatile long notifications[4];
}  // namespace

extern "C" int __stdcall cipherkit_entry_probe(HINSTANCE__* module, unsigned long reason,
                                               void* reserved) {
  if (reason < 4) notifications[reason] = notifications[reason] + 1;
#if defined(CIPHERKIT_PROBE_CONTROL)
  (void)module;
  (void)reserved;
  return 1;
#else
  return DllMain(module, reason, reserved);
#endif
}

// How many notifications of this kind the entry point has received; -1 for an unknown kind.
extern "C" __declspec(dllexport) long __cdecl cipherkit_probe_notifications(unsigned long reason) {
  return reason < 4 ? notifications[reason] : -1;
}
