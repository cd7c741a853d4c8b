// The job on any POSIX system: the process group the interpreter leads,
// which has the terminal's foreground while the launcher's group would have
// it. The system tells the launcher no more than whether the group still
// has a member, and when the interpreter, its child, stops or goes on: what
// the job leaves reading the keyboard is not waited for, and what leaves
// the group is not ended with it.
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "terminal/posix/job.h"
#include "terminal/posix/signals.h"

namespace terminal::posix {
namespace {

// How often the group is looked at again: nothing tells when it empties.
constexpr int kLookAgainMs = 50;

// Read by the crash handler too.
volatile sig_atomic_t job_group = 0;
bool interpreter_stopped = false;

// Takes the stops and continues of the interpreter the system reports;
// its end is left for the reaping.
void FollowInterpreter() {
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(job_group), &info, WSTOPPED | WCONTINUED | WNOHANG) != 0 ||
            info.si_pid == 0)
            return;
        interpreter_stopped = info.si_code != CLD_CONTINUED;
    }
}

}  // namespace

void PrepareJob(posix_spawnattr_t& attributes, short& flags) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
}

void JobStarted(pid_t interpreter) {
    job_group = interpreter;
    interpreter_stopped = false;
    // The job may have reached for the terminal before it was given it, and
    // been stopped for it (SIGTTOU): it goes on, and its call is made again.
    if (tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
    GiveTerminalToJob();
    kill(-job_group, SIGCONT);
    FollowInterpreter();
}

void GiveTerminalToJob() {
    if (tcgetpgrp(STDIN_FILENO) == getpgrp()) tcsetpgrp(STDIN_FILENO, job_group);
}

// Nothing tells: the stop is tried, and where it is discarded the launcher
// goes on at once.
bool GroupOrphaned() { return false; }

bool JobStoppedAlone() {
    const bool was_stopped = interpreter_stopped;
    FollowInterpreter();
    return interpreter_stopped && !was_stopped;
}

// The system's reaper adopts the orphans, and the system itself hangs up
// and continues a stopped group that is orphaned.
void ReleaseStoppedOrphans() {}

namespace {

// The group still has a member; the interpreter, the launcher's child, is
// reaped on the way.
bool GroupLeft() {
    waitpid(job_group, nullptr, WNOHANG);
    return kill(-job_group, 0) == 0 || errno == EPERM;
}

void WaitForGroup(int limit_ms) {
    for (int waited = 0; waited < limit_ms && GroupLeft(); waited += kLookAgainMs) poll(nullptr, 0, kLookAgainMs);
}

}  // namespace

void EndJob(int ask) {
    if (job_group == 0) return;
    kill(-job_group, ask);
    kill(-job_group, SIGCONT);
    WaitForGroup(kGraceBeforeKillMs);
    if (GroupLeft()) kill(-job_group, SIGKILL);
    WaitForGroup(kGraceAfterKillMs);
    // From the background, where the job had the foreground.
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGTTOU);
    sigprocmask(SIG_BLOCK, &held, &before);
    if (tcgetpgrp(STDIN_FILENO) == job_group) tcsetpgrp(STDIN_FILENO, getpgrp());
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

JobProcess::JobProcess(pid_t pid) : pid_(pid), fd_(-1) {}

JobProcess::~JobProcess() = default;
JobProcess::JobProcess(JobProcess&& other) noexcept = default;
JobProcess& JobProcess::operator=(JobProcess&& other) noexcept = default;

void JobProcess::Signal(int sig) const {
    if (sig == SIGCONT && pid_ == -job_group) interpreter_stopped = false;
    kill(pid_, sig);
}

// The whole group, by its negative number, while it has a member; the
// interpreter's stop is the group's, since it stops with its group. What
// the job leaves reading the keyboard is not looked for.
std::vector<JobProcess> FindJob(JobPart part) {
    std::vector<JobProcess> found;
    if (job_group == 0 || part == JobPart::Readers) return found;
    if (kill(-job_group, 0) != 0 && errno != EPERM) return found;
    FollowInterpreter();
    if (part == (interpreter_stopped ? JobPart::Running : JobPart::Stopped)) return found;
    found.emplace_back(-job_group);
    return found;
}

bool WaitForAnyEnd(std::span<const JobProcess> processes, int timeout_ms, int terminal) {
    // A terminal reports nothing but its hang-up.
    pollfd fds[] = {{WakeFd(), POLLIN, 0}, {terminal, 0, 0}};
    if (!processes.empty() && (timeout_ms < 0 || timeout_ms > kLookAgainMs)) timeout_ms = kLookAgainMs;
    if (poll(fds, 2, timeout_ms) <= 0) return false;
    if (fds[0].revents & POLLIN) DrainWakeFd();
    return (fds[1].revents & (POLLHUP | POLLERR)) != 0;
}

}  // namespace terminal::posix
