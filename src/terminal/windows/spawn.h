#pragma once
// Running the command interpreter in the launcher's console.
#include <windows.h>

#include <atomic>
#include <string>

#include "terminal/port.h"

namespace terminal::windows {

// What a process ended by its console's close reports.
inline constexpr UINT kStatusTerminated = 0xC000013A;

// Runs the interpreter's command line in the tools' job and waits for its
// end. Woken through `wake` with `terminating` set, it gives the command a
// moment to end by itself (it had the same close event), then ends the job.
// Where it cannot start, or there is no `wake` to wait on, `error` is the
// system's code for why.
RunStatus RunInterpreter(std::wstring command_line, HANDLE wake, const std::atomic<bool>& terminating, DWORD& error);

// The launcher ends as it means to: what the tools left running is left
// alone, as on a terminal.
void LeaveToolsRunning();

// Why a tool ran outside the tools' job, where one did (so that the job
// will not end it with the launcher); ERROR_SUCCESS where none did.
DWORD WhyToolsRanOutsideTheJob();

}  // namespace terminal::windows
