#pragma once
// Running the command interpreter in the launcher's console.
#include <windows.h>

#include <atomic>
#include <string>

#include "terminal/port.h"

namespace terminal::windows {

// What a process ended by its console's close reports.
inline constexpr UINT kStatusTerminated = 0xC000013A;

// Runs the command line and waits for its end. Woken through `wake` with
// `terminating` set, it gives the command a moment to end by itself (it had
// the same close event), then ends it. Where it cannot start, `error` is
// the system's code for why.
RunStatus RunCommandLine(std::wstring command, HANDLE wake, const std::atomic<bool>& terminating, DWORD& error);

}  // namespace terminal::windows
