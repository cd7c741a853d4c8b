#pragma once
// Signals as events: handlers only note the signal and wake the main loop
// through a pipe, so that every blocking wait can see them without races.
#include <csignal>
#include <termios.h>

namespace terminal::signals {

// Installs the handlers. `modes` (may be null) are put back, with a visible
// cursor, before a crash or a stop from outside takes the terminal away.
void Install(const termios* modes);

// The read end of the wake-up pipe: readable once a signal has arrived.
int WakeFd();
void DrainWakeFd();

// The terminating signal that arrived (SIGTERM, SIGHUP, SIGQUIT, SIGINT), or 0.
int Terminating();
// True once per window change (or continue after a stop).
bool TakeResized();

// While a command runs the launcher ignores the keyboard's SIGINT and
// SIGQUIT, which go to the command.
void IgnoreKeyboardSignals(bool ignore);

// The signals whose handling a child must not inherit.
void FillHandled(sigset_t* set);

}  // namespace terminal::signals
