// Removing a file name when a signal ends the process; see exit_signals.h.
// SPDX-License-Identifier: MIT
#include "exit_signals.h"

#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace cipherkit_cli {

#ifdef _WIN32

ExitSignalsHeld::ExitSignalsHeld() {}
ExitSignalsHeld::~ExitSignalsHeld() {}
bool remove_on_exit_signal(const char*) { return true; }

#else

namespace {

// The signals whose default action ends the process (POSIX's "T" and "A" actions, and the
// system's own), SIGKILL and SIGSTOP aside, which cannot be caught.
constexpr int kExitSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#if defined(__linux__) && defined(SIGPOLL)
    SIGPOLL,  // SIGIO; elsewhere its default is to be ignored
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

sigset_t exit_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kExitSignals) sigaddset(&set, s);
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
#endif
  return set;
}

// The name to remove; written only with the signals held, read only by the handler.
char g_name[4096];

extern "C" void remove_and_end(int signal_number) {
  if (g_name[0] != '\0') unlink(g_name);
  // The default action, once this handler returns and the signal is no longer blocked (a fault
  // such as SIGSEGV comes back at once from the same instruction).
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

void watch(int signal_number, const sigset_t& all) {
  struct sigaction old {};
  if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = remove_and_end;
  action.sa_mask = all;
  sigaction(signal_number, &action, nullptr);
}

// Called for every name: a signal that was ignored when the last one was made may no longer be.
void watch_all() {
  const sigset_t all = exit_signal_set();
  for (int s : kExitSignals) watch(s, all);
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) watch(s, all);
#endif
}

}  // namespace

ExitSignalsHeld::ExitSignalsHeld() {
  const sigset_t all = exit_signal_set();
  sigprocmask(SIG_BLOCK, &all, &saved_);
}

ExitSignalsHeld::~ExitSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

bool remove_on_exit_signal(const char* name) {
  if (name == nullptr) {
    g_name[0] = '\0';
    return true;
  }
  const std::size_t size = std::strlen(name);
  if (size >= sizeof g_name) return false;
  watch_all();
  std::memcpy(g_name, name, size + 1);
  return true;
}

#endif

}  // namespace cipherkit_cli
