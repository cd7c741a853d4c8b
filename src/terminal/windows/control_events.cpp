#include "terminal/windows/control_events.h"

namespace terminal::windows {
namespace {

// How long a closing console waits for the console to be given back; the
// system ends the process soon after anyway.
constexpr DWORD kReleaseWaitMs = 3000;

ULONGLONG Ticks(const FILETIME& time) { return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

ULONGLONG Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

// The console starts the handler's thread when it raises the event: one
// started before the console was taken back from a command was raised
// while the command ran, and only its handler came late. (The clock is
// the system's, which the thread's start is read in; a start in the same
// tick counts as the command's.)
bool RaisedWhileCommandRan(const ControlEvents& control) {
    if (control.command_running) return true;
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return false;
    return Ticks(created) <= control.command_ended;
}

}  // namespace

void ControlEvents::CommandStarts() { command_running = true; }

void ControlEvents::CommandEnded() {
    command_ended = Now();
    command_running = false;
}

ControlEvents& Control() {
    static ControlEvents events;
    return events;
}

BOOL WINAPI OnControl(DWORD event) {
    ControlEvents& control = Control();
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (!RaisedWhileCommandRan(control)) {
            std::lock_guard lock(control.mutex);
            control.keys.push_back(event == CTRL_C_EVENT ? KeyEvent::Char(kCtrlC) : KeyEvent::Key(KeyCode::Break));
            SetEvent(control.wake);
        }
        return TRUE;
    case CTRL_LOGOFF_EVENT:
        // Reaches a service session's console programs at anyone's logoff,
        // and does not say whose: not ours to end for.
        return TRUE;
    default:  // the console closes, or the system shuts down
        control.terminating = true;
        SetEvent(control.wake);
        WaitForSingleObject(control.released, kReleaseWaitMs);
        return TRUE;
    }
}

}  // namespace terminal::windows
