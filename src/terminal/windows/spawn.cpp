#include "terminal/windows/spawn.h"

namespace terminal::windows {
namespace {

constexpr DWORD kGraceBeforeKillMs = 2000;

}  // namespace

RunStatus RunCommandLine(std::wstring command, HANDLE wake, const std::atomic<bool>& terminating, DWORD& error) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        error = GetLastError();
        return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ? RunStatus::NoMemory
                                                                              : RunStatus::CannotStart;
    }
    RunStatus result = RunStatus::Finished;
    HANDLE waits[2] = {process.hProcess, wake};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        if (!terminating) continue;
        if (WaitForSingleObject(process.hProcess, kGraceBeforeKillMs) == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, kStatusTerminated);
        result = RunStatus::Terminated;
        break;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

}  // namespace terminal::windows
