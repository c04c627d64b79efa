// A file name that must not outlive the process: when a signal whose default action ends the
// process arrives, the name is removed first and the signal then takes its default course.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_EXIT_SIGNALS_H
#define CIPHERKIT_TOOLS_EXIT_SIGNALS_H

#ifndef _WIN32
#include <signal.h>
#endif

namespace cipherkit_cli {

// Holds back, for its lifetime, every signal that ends the process (SIGKILL cannot be), so that a
// name is made, recorded, renamed or removed with no signal in between.
class ExitSignalsHeld {
 public:
  ExitSignalsHeld();
  ~ExitSignalsHeld();
  ExitSignalsHeld(const ExitSignalsHeld&) = delete;
  ExitSignalsHeld& operator=(const ExitSignalsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t saved_;  // the mask before
#endif
};

// Makes name (nullptr: none) the one a signal removes; call it with the signals held. A name
// installs the handler on every such signal whose disposition is the default (an ignored signal
// stays ignored; a handler someone else installed, such as a sanitizer's, stays). False when the
// name is too long to be kept.
bool remove_on_exit_signal(const char* name);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_EXIT_SIGNALS_H
