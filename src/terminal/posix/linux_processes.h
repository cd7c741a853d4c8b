#pragma once
// The processes as Linux shows them in /proc, read with plain system calls
// and without the C library's formatting, so that a signal handler may read
// them too.
#include <sys/types.h>

#include <cstddef>

namespace terminal::posix {

struct ProcessEntry {
    pid_t pid;
    pid_t parent;
    pid_t group;
    pid_t session;
    dev_t terminal;  // the controlling terminal, 0 for none
    bool live;       // not a zombie
    bool stopped;    // by a signal, as a job stops: not at a tracer's stop
};

// The process as /proc/PID/stat shows it; false once it has gone.
bool ReadEntry(pid_t pid, ProcessEntry& entry);

// Calls take(child, context) for each child of the process, those of each
// of its threads; false where the process has gone or the system keeps no
// lists of children (a kernel without CONFIG_PROC_CHILDREN).
bool ForEachChild(pid_t pid, void (*take)(pid_t child, void* context), void* context);

// Calls visit(pid, context) for every process the system shows.
void ForEachProcess(void (*visit)(pid_t pid, void* context), void* context);

// Calls take(fd, context) for each descriptor the process holds open;
// false where they cannot be listed, errno telling why.
bool ForEachDescriptor(pid_t pid, void (*take)(int fd, void* context), void* context);

// The process descends from `ancestor`, as its forebears show now.
bool DescendsFrom(const ProcessEntry& entry, pid_t ancestor);

// A stack of processes yet to be looked into, in room given by its user.
class PendingProcesses {
public:
    PendingProcesses(pid_t* room, std::size_t size) : room_(room), size_(size) {}
    // False where there is no room left: what is below the process is not seen.
    bool Push(pid_t pid);
    bool Pop(pid_t& pid);

private:
    pid_t* room_;
    std::size_t size_;
    std::size_t count_ = 0;
};

// Calls visit(pid, context) for every descendant of the launcher, as the
// lists of children show them, parents before their children; false where
// the system keeps no such lists.
bool ForEachDescendant(PendingProcesses& pending, void (*visit)(pid_t pid, void* context), void* context);

}  // namespace terminal::posix
