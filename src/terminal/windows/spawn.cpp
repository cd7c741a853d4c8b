#include "terminal/windows/spawn.h"

namespace terminal::windows {
namespace {

constexpr DWORD kGraceBeforeKillMs = 2000;

// Every tool, and whatever it starts, is in one job that ends with the
// launcher, as a hang-up ends a job on a terminal: the system closes the
// only handle to it when the launcher's process ends, however it ends.
HANDLE ToolJob() {
    static const HANDLE job = [] {
        const HANDLE created = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created != nullptr)
            SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return created;
    }();
    return job;
}

}  // namespace

RunStatus RunCommandLine(std::wstring command, HANDLE wake, const std::atomic<bool>& terminating, DWORD& error) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Suspended until it is in the job, so that nothing it starts is outside.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &process)) {
        error = GetLastError();
        return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ? RunStatus::NoMemory
                                                                              : RunStatus::CannotStart;
    }
    const HANDLE job = ToolJob();
    const bool in_job = job != nullptr && AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    RunStatus result = RunStatus::Finished;
    HANDLE waits[2] = {process.hProcess, wake};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        if (!terminating) continue;
        // The command had the same close event; it may take a moment to end.
        // What is left of its tree then ends, whatever started it.
        WaitForSingleObject(process.hProcess, kGraceBeforeKillMs);
        if (!in_job || !TerminateJobObject(job, kStatusTerminated))
            TerminateProcess(process.hProcess, kStatusTerminated);
        result = RunStatus::Terminated;
        break;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

}  // namespace terminal::windows
