#pragma once
// Signals as events: handlers only note the signal and wake the main loop
// through a pipe, so that every blocking wait can see them without races.
#include <sys/types.h>
#include <termios.h>
#include <csignal>

#include <string_view>
#include <utility>
#include <vector>

namespace terminal::posix {

// Notes the dispositions and mask the program inherited, and installs the
// handlers: every signal whose default action ends the process ends the
// program, which gives the terminal back first. `modes` (may be null) are
// put back, with the terminal's own colours and cursor, before a crash or
// a stop from outside takes the terminal away.
void InstallSignalHandlers(const termios* modes);

// Sets the terminal's modes, also from the background, where a tool's job
// has the terminal's foreground; async-signal-safe.
void SetModes(const termios& modes);

// The read end of the wake-up pipe: readable once a signal has arrived.
int WakeFd();
void DrainWakeFd();

// The terminating signal that arrived (SIGTERM, SIGHUP, SIGUSR1, ...: any
// whose default action ends the process but for the crash signals), or 0.
int PendingTermination();
// What a crash or a stop from outside writes as it takes the terminal away.
void SetGivenBackAtOnce(std::string_view bytes);

// True once per window change (or continue without a stop).
bool TakeResized();
// True once after the program was stopped from outside and continued.
bool TakeContinued();
// A window change, or a continue, waits to be taken.
bool ResizePending();

// While a command runs the terminal is its own: the launcher ignores the
// keyboard's SIGINT and SIGQUIT, which go to the command, ends the
// command's job before it gives the terminal back when it crashes, leaves
// a stop to the wait for the command (TakeStop), and reaps its children
// only through ReapChildren.
void HandOver(bool to_command);

// Whom a stop that came while a command ran was for: the launcher alone
// (sent from outside), or its whole process group, the command's job with it.
enum class StopFor { Nothing, Launcher, Group };
// The stop that came while a command ran, once.
StopFor TakeStop();
// Stops the launcher, once the command's job has stopped, where
// `give_back` with the terminal in its modes as found; returns once
// continued, or at once where the stop cannot happen.
void StopWithCommand(bool give_back);

// Reaps every child that has ended; true if `watched` was among them.
bool ReapChildren(pid_t watched = 0);

// What a command starts with: the dispositions and mask the program
// inherited. While one lives, the signals the program handles although
// they were ignored at start are ignored again, for a command spawned
// meanwhile to inherit; they are held blocked, so that one that arrives
// then waits for its handler.
class SignalInheritance {
public:
    SignalInheritance();
    ~SignalInheritance();
    SignalInheritance(const SignalInheritance&) = delete;
    SignalInheritance& operator=(const SignalInheritance&) = delete;

    // Every signal that was not ignored at start, for the default action.
    const sigset_t& Defaults() const { return defaults_; }
    // The mask the program started with.
    const sigset_t& Mask() const;

private:
    sigset_t defaults_;
    std::vector<std::pair<int, struct sigaction>> handled_;  // ignored at start
    sigset_t mask_before_;
};

}  // namespace terminal::posix
