/*
 * Finds the live descendants of this process that share its process group, and lets a caller
 * signal them or wait for one to end. Members takes a snapshot of /proc and filters it; Find opens
 * a handle on each result and then takes a second snapshot to confirm them. A Process owns a pidfd
 * where the kernel grants one and otherwise falls back on the bare pid. Descent is followed
 * through parent links, so AdoptOrphans has to be called before a parent in between ends, or its
 * children are lost from the search.
 */
#include "terminal/job.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "terminal/signals.h"

namespace terminal::job {
namespace {

// How often processes without a descriptor are looked at again.
constexpr int kLookAgainMs = 50;

struct Entry {
    pid_t pid;
    pid_t parent;
    pid_t group;
};

// A live process from /proc/PID/stat, read past the command name, which
// may hold blanks and parentheses of its own.
bool ReadEntry(pid_t pid, Entry& entry) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "re");
    // A process can end between the directory listing and this open; it is then simply left out.
    if (file == nullptr) return false;
    char text[1024];
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The search is for the last parenthesis: "42 (a) b) S 7 42" leaves " S 7 42", so state S,
    // parent 7, group 42.
    const char* after_name = std::strrchr(text, ')');
    char state = 0;
    int parent = 0, group = 0;
    if (after_name == nullptr || std::sscanf(after_name + 1, " %c %d %d", &state, &parent, &group) != 3) return false;
    // Zombies and dead processes still have an entry but have already ended, so they do not count
    // as live.
    if (state == 'Z' || state == 'X') return false;
    entry = {pid, parent, group};
    return true;
}

std::vector<Entry> LiveProcesses() {
    std::vector<Entry> entries;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return entries;
    while (const dirent* item = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        Entry entry{};
        // Names such as "self" stop strtol before their end and are skipped.
        if (*end == '\0' && pid > 0 && ReadEntry(static_cast<pid_t>(pid), entry)) entries.push_back(entry);
    }
    closedir(proc);
    return entries;
}

// Walks up the parent links: with 30 under 20 under 10, pid 30 descends from 10 at the second
// step. The links are read one process at a time and may not fit together, so the step limit ends
// the walk even if they form a loop.
bool Descends(pid_t pid, pid_t ancestor, const std::unordered_map<pid_t, pid_t>& parents) {
    for (std::size_t steps = 0; steps <= parents.size(); ++steps) {
        const auto parent = parents.find(pid);
        if (parent == parents.end() || parent->second <= 0) return false;
        if (parent->second == ancestor) return true;
        pid = parent->second;
    }
    return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    // Character devices are compared by device number, so two nodes for the same terminal count as
    // one file.
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A process that may not be looked into (set-user-ID, as sudo) is taken
// for one that reads.
bool ReadsFrom(pid_t pid, const struct stat& input) {
    struct stat theirs {};
    const std::string path = "/proc/" + std::to_string(pid) + "/fd/0";
    if (stat(path.c_str(), &theirs) == 0) return SameFile(theirs, input);
    return errno == EACCES;
}

std::vector<pid_t> Members(Which which) {
    const pid_t self = getpid();
    const pid_t group = getpgrp();
    struct stat input {};
    const bool has_input = fstat(STDIN_FILENO, &input) == 0;
    const std::vector<Entry> entries = LiveProcesses();
    std::unordered_map<pid_t, pid_t> parents;
    for (const Entry& entry : entries) parents.emplace(entry.pid, entry.parent);
    std::vector<pid_t> members;
    for (const Entry& entry : entries) {
        // The group test alone would let in other members of the group, such as the rest of a
        // shell pipeline, that this process did not start.
        if (entry.group != group || entry.pid == self || !Descends(entry.pid, self, parents)) continue;
        if (which == Which::Readers && !(has_input && ReadsFrom(entry.pid, input))) continue;
        members.push_back(entry.pid);
    }
    return members;
}

}  // namespace

// As a subreaper this process becomes the parent of descendants whose own parent ends, which keeps
// them within reach of Descends.
void AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

// If the call fails the descriptor is -1, and Signal and WaitForAnyEnd then work without it.
Process::Process(pid_t pid) : pid_(pid), fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}

Process::~Process() {
    if (fd_ >= 0) close(fd_);
}

// The source is left with -1 so that its destructor does not close the descriptor now held here.
Process::Process(Process&& other) noexcept : pid_(other.pid_), fd_(std::exchange(other.fd_, -1)) {}

Process& Process::operator=(Process&& other) noexcept {
    // The swap hands the old descriptor to the other object, whose destructor closes it.
    std::swap(pid_, other.pid_);
    std::swap(fd_, other.fd_);
    return *this;
}

void Process::Signal(int sig) const {
    // A pidfd stays tied to one process, while a bare pid may have passed to a new one by the time
    // kill runs.
    if (fd_ >= 0)
        syscall(SYS_pidfd_send_signal, fd_, sig, nullptr, 0);
    else
        kill(pid_, sig);
}

std::vector<Process> Find(Which which) {
    std::vector<Process> held;
    for (pid_t pid : Members(which)) held.emplace_back(pid);
    // A pid may be freed and reused between the first listing and the opening of its handle.
    // Listing again afterwards drops handles whose pid is no longer a member's.
    const std::vector<pid_t> still = Members(which);
    std::erase_if(held, [&](const Process& process) {
        return std::find(still.begin(), still.end(), process.Pid()) == still.end();
    });
    return held;
}

void WaitForAnyEnd(std::span<const Process> processes, int timeout_ms) {
    // The wake descriptor must stay first, since fds[0] is tested after the poll.
    std::vector<pollfd> fds{{signals::WakeFd(), POLLIN, 0}};
    for (const Process& process : processes) {
        // Without a descriptor an end cannot wake the poll, so the wait is cut short for the
        // caller to look again: -1 or 500 becomes 50, while 20 stays.
        if (process.fd_ >= 0)
            fds.push_back({process.fd_, POLLIN, 0});
        else if (timeout_ms < 0 || timeout_ms > kLookAgainMs)
            timeout_ms = kLookAgainMs;
    }
    // A pidfd turns readable when its process ends. The return does not say whether that, a
    // wake-up, the time limit or an error ended the wait, so callers must check for themselves.
    if (poll(fds.data(), fds.size(), timeout_ms) > 0 && (fds[0].revents & POLLIN)) signals::DrainWakeFd();
}

}  // namespace terminal::job
