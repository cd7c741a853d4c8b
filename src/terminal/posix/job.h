#pragma once
// The job of a command: the launcher's descendants in its own process
// group, as /proc shows them (Linux).
#include <sys/types.h>

#include <span>
#include <vector>

namespace terminal::posix {

// Makes the launcher the reaper of its orphaned descendants, so that they
// stay in its tree and leave no zombie behind.
void AdoptOrphans();

// No process of the launcher's group has its parent in another group of
// its session (no shell with job control): the system discards a stop of
// the group, from the terminal or from outside.
bool GroupOrphaned();

// A process held by a descriptor that goes on meaning it when its number
// is used again (where the system has none, by its number alone).
class JobProcess {
public:
    explicit JobProcess(pid_t pid);
    ~JobProcess();
    JobProcess(JobProcess&& other) noexcept;
    JobProcess& operator=(JobProcess&& other) noexcept;

    pid_t Pid() const { return pid_; }
    void Signal(int sig) const;

private:
    friend bool WaitForAnyEnd(std::span<const JobProcess> processes, int timeout_ms, int terminal);

    pid_t pid_;
    int fd_;
};

enum class JobPart {
    All,      // every process of the job
    Readers,  // those that hold the launcher's standard input, the keyboard, on a
              // descriptor but for standard output and error: they can read it
    Running,  // those not stopped
};

// The job's processes. Each is held before it is found to belong, so that
// the process held is the one found.
std::vector<JobProcess> FindJob(JobPart part);

// Waits until one of the processes ends, a signal arrives or the terminal
// on descriptor `terminal` (if not -1) hangs up, at most `timeout_ms` (-1:
// no limit). True once the terminal has hung up.
bool WaitForAnyEnd(std::span<const JobProcess> processes, int timeout_ms = -1, int terminal = -1);

}  // namespace terminal::posix
