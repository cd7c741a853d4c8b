#include "terminal/posix/signals.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <algorithm>
#include <iterator>

#include "terminal/posix/job.h"
#include "terminal/vt/modes.h"

namespace terminal::posix {
namespace {

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t terminating = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t handed_over = 0;
volatile sig_atomic_t stop_for = 0;  // a StopFor, while a command runs
const termios* found_modes = nullptr;

// Blocked at start or not, the program ends by these as it promises to.
constexpr int kAlwaysHeard[] = {SIGTERM, SIGHUP};
// Every other signal's default action ends the process, and so does the
// program: it gives the terminal back first.
constexpr int kNotEnding[] = {SIGCHLD, SIGCONT, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH, SIGKILL};
// After these the program cannot go on: the handler itself gives the
// terminal back and ends the program. The rest end it through the main loop.
constexpr int kAtOnce[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Those among them that a fault raises, and that re-run the faulting
// instruction when the handler returns.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction fault_previous[std::size(kFaults)];

template <std::size_t N>
bool Among(const int (&signals)[N], int sig) {
    return std::find(std::begin(signals), std::end(signals), sig) != std::end(signals);
}

// Signals the program was started with ignored (nohup, a background job,
// no job control) stay ignored for the commands it runs, and for itself
// where it does not need them.
sigset_t ignored_at_start;
sigset_t mask_at_start;

bool IgnoredAtStart(int sig) { return sigismember(&ignored_at_start, sig) == 1; }

void Wake() {
    const int saved = errno;
    char byte = 0;
    [[maybe_unused]] ssize_t n = write(wake_pipe[1], &byte, 1);
    errno = saved;
}

// The program's own write that fails with EPIPE or EFBIG raises SIGPIPE or
// SIGXFSZ as well, as sent by the program itself: the failed write tells.
bool RaisedByOwnWrite(int sig, const siginfo_t* info) {
    return (sig == SIGPIPE || sig == SIGXFSZ) && info->si_code == SI_USER && info->si_pid == getpid();
}

void OnTerminating(int sig, siginfo_t* info, void*) {
    if (RaisedByOwnWrite(sig, info)) return;
    if (terminating == 0) terminating = sig;
    Wake();
}

void OnWindowChange(int) {
    resized = 1;
    Wake();
}

// Two buffers, so that a handler never reads one half written: the one not
// in use is filled, then put in use.
constexpr std::size_t kLongestGivenBack = 64;
char given_back[2][kLongestGivenBack];
volatile sig_atomic_t given_back_length[2] = {0, 0};
volatile sig_atomic_t given_back_in_use = 0;

void PutModesBack() {
    if (found_modes != nullptr) SetModes(*found_modes);
}

void ReleaseTerminal() {
    if (handed_over) return;
    PutModesBack();
    const int in_use = given_back_in_use;
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, given_back[in_use], given_back_length[in_use]);
}

void Handle(int sig, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // no SA_RESTART: waits return and look at the flags
    sigaction(sig, &action, nullptr);
}

void Handle(int sig, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous = nullptr) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(sig, &action, previous);
}

void OnStop(int, siginfo_t*, void*);

// The process stops as by default, and returns once continued. Where it
// cannot stop (its process group is orphaned, and the stop is discarded)
// it returns at once.
void StopHere() {
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // in the handler, the stop happens here
    Handle(SIGTSTP, OnStop);
}

// Whom a stop was sent to: the whole process group, the command's job with
// the launcher, where it came from the terminal (Ctrl-Z) or from a process
// of the group (as vim suspends itself).
StopFor Addressee(const siginfo_t* info) {
    const bool group = info->si_code == SI_KERNEL || (info->si_code == SI_USER && getpgid(info->si_pid) == getpgrp());
    return group ? StopFor::Group : StopFor::Launcher;
}

// Stopped from outside: the terminal goes back to the shell as found, and
// the process stops; once it goes on (or at once) raw mode and the whole
// picture come back as after a continue. While a command runs the terminal
// is the command's, and the wait for the command sees to the stop.
void OnStop(int, siginfo_t* info, void*) {
    const int saved = errno;
    if (handed_over) {
        const int addressee = static_cast<int>(Addressee(info));
        if (stop_for < addressee) stop_for = addressee;  // a stop of the group stops the launcher too
        Wake();
    } else {
        ReleaseTerminal();
        StopHere();
        continued = 1;
        Wake();
    }
    errno = saved;
}

// The wait for a command reaps its children itself.
void OnChild(int) {
    if (!handed_over) ReapChildren();
    Wake();
}

// Only async-signal-safe calls. A fault re-runs the faulting instruction on
// return, which the previous handler (the default, or a sanitizer's) then
// deals with; any other of these signals, or one sent from outside, ends
// the process by that signal all the same, unless it was ignored at start.
void OnCrash(int sig, siginfo_t* info, void*) {
    const bool sent = info->si_code <= 0;  // kill, raise, abort: no fault
    if (sent && IgnoredAtStart(sig)) return;
    // A tool's job does not outlive the launcher; the terminal is then the
    // launcher's to give back.
    if (handed_over) {
        EndJob(SIGTERM);
        handed_over = 0;
    }
    ReleaseTerminal();
    if (sent || !Among(kFaults, sig)) {
        signal(sig, SIG_DFL);
        raise(sig);  // delivered once this returns
        return;
    }
    for (std::size_t i = 0; i < std::size(kFaults); ++i)
        if (kFaults[i] == sig) sigaction(sig, &fault_previous[i], nullptr);
}

void HandleAtOnce(int sig) {
    struct sigaction previous {};
    Handle(sig, OnCrash, &previous);
    for (std::size_t i = 0; i < std::size(kFaults); ++i)
        if (kFaults[i] == sig) fault_previous[i] = previous;
}

void NoteInherited() {
    sigprocmask(SIG_SETMASK, nullptr, &mask_at_start);
    sigemptyset(&ignored_at_start);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction found {};
        if (sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) sigaddset(&ignored_at_start, sig);
    }
    sigset_t heard;
    sigemptyset(&heard);
    for (int sig : kAlwaysHeard) sigaddset(&heard, sig);
    sigprocmask(SIG_UNBLOCK, &heard, nullptr);
}

}  // namespace

void InstallSignalHandlers(const termios* modes) {
    if (wake_pipe[0] < 0) {
        if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    }
    found_modes = modes;
    SetGivenBackAtOnce(vt::kGivenBackAtOnce);
    NoteInherited();
    // The C library's own signals (below SIGRTMIN) refuse a handler.
    for (int sig = 1; sig < NSIG; ++sig) {
        if (Among(kNotEnding, sig)) continue;
        if (Among(kAtOnce, sig))
            HandleAtOnce(sig);
        else if (!IgnoredAtStart(sig))
            Handle(sig, OnTerminating);
    }
    // Without job control there is no shell to hand the terminal to.
    if (!IgnoredAtStart(SIGTSTP)) Handle(SIGTSTP, OnStop);
    Handle(SIGWINCH, OnWindowChange);
    // Continued after a stop: raw mode and the whole picture come back.
    Handle(SIGCONT, OnWindowChange);
    Handle(SIGCHLD, OnChild, SA_NOCLDSTOP);
}

void SetGivenBackAtOnce(std::string_view bytes) {
    const int next = 1 - given_back_in_use;
    const std::size_t length = std::min(bytes.size(), kLongestGivenBack);
    std::memcpy(given_back[next], bytes.data(), length);
    given_back_length[next] = static_cast<sig_atomic_t>(length);
    given_back_in_use = next;
}

void SetModes(const termios& modes) {
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGTTOU);
    sigprocmask(SIG_BLOCK, &held, &before);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

int WakeFd() { return wake_pipe[0]; }

void DrainWakeFd() {
    char buffer[64];
    while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

int PendingTermination() { return terminating; }

bool ResizePending() { return resized != 0 || continued != 0; }

bool TakeContinued() {
    if (!continued) return false;
    continued = 0;
    resized = 0;  // the picture is painted again anyway
    return true;
}

bool TakeResized() {
    if (!resized) return false;
    resized = 0;
    return true;
}

void HandOver(bool to_command) {
    handed_over = to_command;
    for (int sig : {SIGINT, SIGQUIT}) {
        if (IgnoredAtStart(sig)) continue;
        if (to_command)
            signal(sig, SIG_IGN);
        else
            Handle(sig, OnTerminating);
    }
    // Asked after the wait last looked: the launcher alone is left to stop.
    if (!to_command && TakeStop() != StopFor::Nothing) raise(SIGTSTP);
}

StopFor TakeStop() {
    const auto asked = static_cast<StopFor>(static_cast<int>(stop_for));
    stop_for = 0;
    return asked;
}

void StopWithCommand(bool give_back) {
    stop_for = 0;  // those that came while the job stopped are this stop
    if (give_back) PutModesBack();
    StopHere();
}

bool ReapChildren(pid_t watched) {
    const int saved = errno;
    bool reaped_watched = false;
    pid_t pid;
    while ((pid = waitpid(-1, nullptr, WNOHANG)) > 0 || (pid < 0 && errno == EINTR))
        if (pid == watched) reaped_watched = true;
    errno = saved;
    return reaped_watched;
}

SignalInheritance::SignalInheritance() {
    // Every bit, not sigfillset: that leaves out the C library's own
    // signals, which posix_spawn would then leave ignored in the command.
    std::memset(&defaults_, 0xFF, sizeof defaults_);
    sigset_t held;
    sigemptyset(&held);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!IgnoredAtStart(sig)) continue;
        sigdelset(&defaults_, sig);
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
            handled_.emplace_back(sig, now);
            sigaddset(&held, sig);
        }
    }
    sigprocmask(SIG_BLOCK, &held, &mask_before_);
    for (const auto& [sig, handler] : handled_) signal(sig, SIG_IGN);
}

SignalInheritance::~SignalInheritance() {
    for (const auto& [sig, handler] : handled_) sigaction(sig, &handler, nullptr);
    sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
}

const sigset_t& SignalInheritance::Mask() const { return mask_at_start; }

}  // namespace terminal::posix
