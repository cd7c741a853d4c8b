#include "terminal/windows/spawn.h"

namespace terminal::windows {
namespace {

constexpr DWORD kGraceBeforeKillMs = 2000;

// Every tool, and whatever it starts, is in one job, which ends with the
// launcher where the launcher does not end as it means to (its console
// closed, the system shutting down, ended from outside), as a hang-up ends
// a job on a terminal: the system closes the only handle to it when the
// launcher's process ends. A program that asks to leave the job may: it is
// no longer a tool's.
constexpr DWORD kToolJobLimits = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;

bool SetLimits(HANDLE job, DWORD limits) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION information{};
    information.BasicLimitInformation.LimitFlags = limits;
    return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &information, sizeof information);
}

struct ToolJob {
    HANDLE handle = nullptr;
    DWORD error = ERROR_SUCCESS;  // why a tool ran outside it, the first time one did
};

ToolJob& Job() {
    static ToolJob job = [] {
        ToolJob created{CreateJobObjectW(nullptr, nullptr)};
        if (created.handle == nullptr || !SetLimits(created.handle, kToolJobLimits)) {
            created.error = GetLastError();
            if (created.handle != nullptr) CloseHandle(created.handle);
            created.handle = nullptr;
        }
        return created;
    }();
    return job;
}

}  // namespace

RunStatus RunInterpreter(std::wstring command_line, HANDLE wake, const std::atomic<bool>& terminating, DWORD& error) {
    // Without its wake-up the wait could not hear the console closing.
    if (wake == nullptr) {
        error = ERROR_INVALID_HANDLE;
        return RunStatus::CannotStart;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Suspended until it is in the job, so that nothing it starts is outside.
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        error = GetLastError();
        return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ? RunStatus::NoMemory
                                                                              : RunStatus::CannotStart;
    }
    ToolJob& job = Job();
    const bool in_job = job.handle != nullptr && AssignProcessToJobObject(job.handle, process.hProcess);
    if (!in_job && job.error == ERROR_SUCCESS) job.error = GetLastError();
    ResumeThread(process.hThread);
    RunStatus result = RunStatus::Finished;
    HANDLE waits[2] = {process.hProcess, wake};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) break;
        if (woken == WAIT_FAILED) {
            WaitForSingleObject(process.hProcess, INFINITE);
            break;
        }
        if (!terminating) continue;
        // The command had the same close event; it may take a moment to end.
        // What is left of its tree then ends, whatever started it.
        WaitForSingleObject(process.hProcess, kGraceBeforeKillMs);
        if (!in_job || !TerminateJobObject(job.handle, kStatusTerminated))
            TerminateProcess(process.hProcess, kStatusTerminated);
        result = RunStatus::Terminated;
        break;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

void LeaveToolsRunning() {
    if (Job().handle != nullptr) SetLimits(Job().handle, JOB_OBJECT_LIMIT_BREAKAWAY_OK);
}

DWORD WhyToolsRanOutsideTheJob() { return Job().error; }

}  // namespace terminal::windows
