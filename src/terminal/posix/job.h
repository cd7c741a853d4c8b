#pragma once
// The job of a command: the launcher's descendants in its own process
// group, as /proc shows them (Linux).
#include <sys/types.h>

#include <span>
#include <vector>

namespace terminal::job {

// Makes the launcher the reaper of its orphaned descendants, so that they
// stay in its tree and leave no zombie behind.
void AdoptOrphans();

// A process held by a descriptor that goes on meaning it when its number
// is used again (where the system has none, by its number alone).
class Process {
public:
    explicit Process(pid_t pid);
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;

    pid_t Pid() const { return pid_; }
    void Signal(int sig) const;

private:
    friend void WaitForAnyEnd(std::span<const Process> processes, int timeout_ms);

    pid_t pid_;
    int fd_;
};

enum class Which {
    All,      // every process of the job
    Readers,  // those whose standard input is the launcher's: they read the keyboard
};

// The job's processes. Each is held before it is found to belong, so that
// the process held is the one found.
std::vector<Process> Find(Which which);

// Waits until one of the processes ends or a signal arrives, at most
// `timeout_ms` (-1: no limit).
void WaitForAnyEnd(std::span<const Process> processes, int timeout_ms = -1);

}  // namespace terminal::job
