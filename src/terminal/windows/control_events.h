#pragma once
// The console's control events (Ctrl-C, Ctrl-Break, the console closing):
// the handler runs on a thread of its own, which the console starts when
// the event is raised; what it has to say waits here, and the main thread
// is woken through an event.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "terminal/keys.h"

namespace terminal::windows {

struct ControlEvents {
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    DWORD wake_error = wake == nullptr ? GetLastError() : ERROR_SUCCESS;
    HANDLE released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::mutex mutex;
    std::vector<KeyEvent> keys;
    std::atomic<bool> terminating{false};
    std::atomic<bool> command_running{false};
    // When the console was last taken back from a command (system time).
    std::atomic<ULONGLONG> command_ended{0};

    // Ctrl-C and Ctrl-Break raised from now on, until CommandEnded, are the
    // command's, however late their handler runs.
    void CommandStarts();
    void CommandEnded();
};

ControlEvents& Control();

// Ctrl-C and Ctrl-Break are keys of the launcher's where the console
// raises them as events (Wine's always, Windows' for Ctrl-Break); the
// logoff event is ignored; any other ends the program.
BOOL WINAPI OnControl(DWORD event);

}  // namespace terminal::windows
