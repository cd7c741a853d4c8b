// The job on Linux: every descendant of the launcher in its process group,
// found in /proc, held by process descriptors (pidfd), the orphans among them
// adopted by the launcher as their reaper.
#include "terminal/posix/job.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "terminal/posix/linux_processes.h"
#include "terminal/posix/orphaned_groups.h"
#include "terminal/posix/signals.h"

namespace terminal::posix {
namespace {

// How often processes without a descriptor, and a job being ended, are
// looked at again.
constexpr int kLookAgainMs = 50;

using Entry = ProcessEntry;

// Every process that /proc shows: where the system keeps no lists of
// children, the launcher's descendants are found among them.
std::vector<Entry> Processes() {
    std::vector<Entry> entries;
    const auto add = [](pid_t pid, void* adding) {
        Entry entry{};
        if (ReadEntry(pid, entry)) static_cast<std::vector<Entry>*>(adding)->push_back(entry);
    };
    ForEachProcess(add, &entries);
    return entries;
}

// More processes waiting to be looked into than any job has.
constexpr std::size_t kMostPending = 32768;

// The launcher's descendants, from the lists of children where the system
// keeps them, else from every process.
std::unordered_map<pid_t, Entry> Descendants() {
    std::unordered_map<pid_t, Entry> table;
    const auto room = std::make_unique_for_overwrite<pid_t[]>(kMostPending);
    PendingProcesses pending(room.get(), kMostPending);
    const auto add = [](pid_t pid, void* adding) {
        Entry entry{};
        if (ReadEntry(pid, entry)) static_cast<std::unordered_map<pid_t, Entry>*>(adding)->emplace(pid, entry);
    };
    if (!ForEachDescendant(pending, add, &table))
        for (const Entry& entry : Processes()) table.emplace(entry.pid, entry);
    return table;
}

// Every process, as the rule on stopped groups weighs them: one listed but
// not read, other than by having gone, is a process of which nothing is known.
std::vector<ProcessRow> ProcessTable() {
    std::vector<ProcessRow> rows;
    const auto add = [](pid_t pid, void* adding) {
        Entry entry{};
        auto& rows = *static_cast<std::vector<ProcessRow>*>(adding);
        if (ReadEntry(pid, entry))
            rows.push_back({pid, entry.parent, entry.group, entry.session, entry.live, entry.stopped, true});
        else if (errno != ENOENT && errno != ESRCH)
            rows.push_back({pid, 0, 0, 0, false, false, false});
    };
    ForEachProcess(add, &rows);
    return rows;
}

// /dev/tty: whichever terminal controls the process that opened it.
const dev_t kControllingTerminal = makedev(5, 0);

// What a process holds is the input, /dev/tty meaning its controlling terminal.
bool SameFile(const struct stat& held, const struct stat& input, dev_t controlling) {
    if (!S_ISCHR(held.st_mode) || !S_ISCHR(input.st_mode))
        return held.st_dev == input.st_dev && held.st_ino == input.st_ino;
    return held.st_rdev == input.st_rdev || (held.st_rdev == kControllingTerminal && controlling == input.st_rdev);
}

// The process can read the keyboard: it holds the input on its standard
// input or on a descriptor of its own beyond standard output and error (as
// a pager holds /dev/tty). One that may not be looked into (set-user-ID, as
// sudo) is taken for one that can.
bool HoldsInput(const Entry& entry, const struct stat& input) {
    struct Looking {
        const Entry& entry;
        const struct stat& input;
        bool holds;
    } looking{entry, input, false};
    const auto look = [](int fd, void* context) {
        auto& looking = *static_cast<Looking*>(context);
        if (looking.holds || fd == STDOUT_FILENO || fd == STDERR_FILENO) return;
        char path[48];
        std::snprintf(path, sizeof path, "/proc/%d/fd/%d", static_cast<int>(looking.entry.pid), fd);
        struct stat held {};
        looking.holds = stat(path, &held) == 0 && SameFile(held, looking.input, looking.entry.terminal);
    };
    if (!ForEachDescriptor(entry.pid, look, &looking)) return errno == EACCES;
    return looking.holds;
}

// What a process must be to be of the part of the job.
class Membership {
public:
    explicit Membership(JobPart part)
        : part_(part), self_(getpid()), group_(getpgrp()), has_input_(fstat(STDIN_FILENO, &input_) == 0) {}

    bool Holds(const Entry& entry) const {
        if (entry.pid == self_ || !entry.live || entry.group != group_ || !DescendsFrom(entry, self_)) return false;
        if (part_ == JobPart::Readers && !(has_input_ && HoldsInput(entry, input_))) return false;
        if (part_ == JobPart::Stopped) return entry.stopped;
        return part_ != JobPart::Running || !entry.stopped;
    }

private:
    JobPart part_;
    pid_t self_;
    pid_t group_;
    struct stat input_ {};
    bool has_input_;
};

// The ending of the job, with plain system calls and in room of its own,
// so that a signal handler may end it too.
class Ending {
public:
    Ending(int ask, pid_t* asked, std::size_t size) : ask_(ask), asked_(asked), size_(size) {}

    // Each process of the job it is shown is asked once, by `ask` and
    // SIGCONT to hear it, or once late, made to end by SIGKILL.
    static void Tell(pid_t pid, void* ending) { static_cast<Ending*>(ending)->TellOne(pid); }
    // Where the system keeps no lists of children: each process is looked at.
    static void TellDescendant(pid_t pid, void* ending) {
        Entry entry{};
        if (ReadEntry(pid, entry) && DescendsFrom(entry, getpid())) Tell(pid, ending);
    }

    void Late() { late_ = true; }
    void Look() { found_ = false; }
    // One of the job was shown since the last look.
    bool Found() const { return found_; }

private:
    void TellOne(pid_t pid) {
        const JobProcess process(pid);
        Entry entry{};
        if (!ReadEntry(pid, entry) || !entry.live || entry.group != group_) return;
        found_ = true;
        if (late_) {
            process.Signal(SIGKILL);
        } else if (std::find(asked_, asked_ + asked_count_, pid) == asked_ + asked_count_) {
            process.Signal(ask_);
            process.Signal(SIGCONT);
            if (asked_count_ < size_) asked_[asked_count_++] = pid;
        }
    }

    int ask_;
    pid_t group_ = getpgrp();
    bool late_ = false;
    bool found_ = false;
    pid_t* asked_;
    std::size_t size_;
    std::size_t asked_count_ = 0;
};

// Room for an ending: a second one for a crash that comes while the first
// ends a job.
struct EndingRoom {
    pid_t pending[kMostPending];
    pid_t asked[kMostPending];
};
EndingRoom ending_rooms[2];
volatile sig_atomic_t endings_under_way = 0;

long MillisecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

// The launcher becomes the reaper of its orphaned descendants, so that they
// stay in its tree and leave no zombie behind. The interpreter shares the
// launcher's process group, and with it the terminal.
void PrepareJob(posix_spawnattr_t&, short&) { prctl(PR_SET_CHILD_SUBREAPER, 1); }

void JobStarted(pid_t) {}

void GiveTerminalToJob() {}

// A stop from the terminal reaches the whole group, the launcher with it;
// one sent to a process of the job reaches it alone.
bool JobStoppedAlone() { return !FindJob(JobPart::Stopped).empty(); }

bool GroupOrphaned() {
    const pid_t group = getpgrp();
    const pid_t session = getsid(0);
    const std::vector<Entry> processes = Processes();
    for (const Entry& member : processes) {
        if (member.group != group || !member.live) continue;
        for (const Entry& parent : processes)
            if (parent.pid == member.parent && parent.session == session && parent.group != group) return false;
    }
    return true;
}

// The whole table of processes is read only where a group of the job was
// left stopped: whether anything else is in that group, only it can tell.
void ReleaseStoppedOrphans() {
    const pid_t own_group = getpgrp();
    const std::unordered_map<pid_t, Entry> descendants = Descendants();
    const bool any_stopped = std::ranges::any_of(descendants, [&](const auto& item) {
        return item.second.live && item.second.stopped && item.second.group != own_group;
    });
    if (!any_stopped) return;
    for (const pid_t group : GroupsToRelease(ProcessTable(), getpid())) {
        kill(-group, SIGHUP);
        kill(-group, SIGCONT);
    }
}

// A kill leaves the orphans of what it killed to the launcher, which looks
// for them again until none of the job is left.
void EndJob(int ask) {
    const int room = endings_under_way == 0 ? 0 : 1;
    endings_under_way = endings_under_way + 1;
    Ending ending(ask, ending_rooms[room].asked, kMostPending);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        ReapChildren();
        ending.Look();
        PendingProcesses pending(ending_rooms[room].pending, kMostPending);
        if (!ForEachDescendant(pending, Ending::Tell, &ending)) ForEachProcess(Ending::TellDescendant, &ending);
        const long elapsed_ms = MillisecondsSince(start);
        if (!ending.Found() || elapsed_ms >= kGraceBeforeKillMs + kGraceAfterKillMs) break;
        if (elapsed_ms >= kGraceBeforeKillMs) ending.Late();
        poll(nullptr, 0, kLookAgainMs);
    }
    ReapChildren();
    endings_under_way = endings_under_way - 1;
}

JobProcess::JobProcess(pid_t pid) : pid_(pid), fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}

JobProcess::~JobProcess() {
    if (fd_ >= 0) close(fd_);
}

JobProcess::JobProcess(JobProcess&& other) noexcept : pid_(other.pid_), fd_(std::exchange(other.fd_, -1)) {}

JobProcess& JobProcess::operator=(JobProcess&& other) noexcept {
    std::swap(pid_, other.pid_);
    std::swap(fd_, other.fd_);
    return *this;
}

void JobProcess::Signal(int sig) const {
    if (fd_ >= 0)
        syscall(SYS_pidfd_send_signal, fd_, sig, nullptr, 0);
    else
        kill(pid_, sig);
}

// One pass over the launcher's descendants; then each found is held, and
// read again, so that the process held is the one found even where its
// number was used again.
std::vector<JobProcess> FindJob(JobPart part) {
    const Membership membership(part);
    const std::unordered_map<pid_t, Entry> table = Descendants();
    std::vector<JobProcess> held;
    for (const auto& [pid, entry] : table)
        if (membership.Holds(entry)) held.emplace_back(pid);
    std::erase_if(held, [&](const JobProcess& process) {
        Entry now{};
        return !ReadEntry(process.Pid(), now) || !membership.Holds(now);
    });
    return held;
}

bool WaitForAnyEnd(std::span<const JobProcess> processes, int timeout_ms, int terminal) {
    // A terminal reports nothing but its hang-up.
    std::vector<pollfd> fds{{WakeFd(), POLLIN, 0}, {terminal, 0, 0}};
    for (const JobProcess& process : processes) {
        if (process.fd_ >= 0)
            fds.push_back({process.fd_, POLLIN, 0});
        else if (timeout_ms < 0 || timeout_ms > kLookAgainMs)
            timeout_ms = kLookAgainMs;
    }
    if (poll(fds.data(), fds.size(), timeout_ms) <= 0) return false;
    if (fds[0].revents & POLLIN) DrainWakeFd();
    return (fds[1].revents & (POLLHUP | POLLERR)) != 0;
}

}  // namespace terminal::posix
