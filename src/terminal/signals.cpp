#include "terminal/signals.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <iterator>

namespace terminal::signals {
namespace {

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t terminating = 0;
volatile sig_atomic_t resized = 0;
const termios* found_modes = nullptr;

constexpr int kTerminating[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
// Signals the program was started with ignored (nohup, a background job)
// stay ignored, for it and for the commands it runs.
sigset_t ignored_at_start;
constexpr int kCrash[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction crash_previous[std::size(kCrash)];

void Wake() {
    const int saved = errno;
    char byte = 0;
    [[maybe_unused]] ssize_t n = write(wake_pipe[1], &byte, 1);
    errno = saved;
}

void OnTerminating(int sig) {
    if (terminating == 0) terminating = sig;
    Wake();
}

void OnWindowChange(int) {
    resized = 1;
    Wake();
}

void ReleaseTerminal() {
    if (found_modes != nullptr) tcsetattr(STDIN_FILENO, TCSANOW, found_modes);
    static const char kRelease[] = "\x1b[0m\x1b[?25h";
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, kRelease, sizeof kRelease - 1);
}

void OnStop(int);

void HandleStop() {
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
}

// Stopped from outside: the terminal goes back to the shell as found, and
// the process stops once this returns (the signal is blocked until then).
void OnStop(int) {
    const int saved = errno;
    ReleaseTerminal();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    errno = saved;
}

// Continued after a stop: raw mode and the whole picture come back.
void OnContinue(int sig) {
    HandleStop();
    OnWindowChange(sig);
}

// The wait for a command looks at the command itself; the signal only wakes it.
void OnChild(int) { Wake(); }

// Only async-signal-safe calls: give the terminal back, then let the
// previous handler (the default, or a sanitizer's) deal with the crash.
void OnCrash(int sig) {
    ReleaseTerminal();
    for (std::size_t i = 0; i < std::size(kCrash); ++i)
        if (kCrash[i] == sig) sigaction(sig, &crash_previous[i], nullptr);
    // A fault re-runs the faulting instruction on return; an abort must be raised again.
    if (sig == SIGABRT) raise(sig);
}

void Handle(int sig, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;  // no SA_RESTART: waits return and look at the flags
    sigaction(sig, &action, nullptr);
}

}  // namespace

void Install(const termios* modes) {
    if (wake_pipe[0] < 0) {
        if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    }
    found_modes = modes;
    sigemptyset(&ignored_at_start);
    for (int sig : kTerminating) {
        struct sigaction found {};
        sigaction(sig, nullptr, &found);
        if (found.sa_handler == SIG_IGN)
            sigaddset(&ignored_at_start, sig);
        else
            Handle(sig, OnTerminating);
    }
    Handle(SIGWINCH, OnWindowChange);
    Handle(SIGCONT, OnContinue);
    HandleStop();
    Handle(SIGCHLD, OnChild, SA_NOCLDSTOP);
    signal(SIGPIPE, SIG_IGN);
    for (std::size_t i = 0; i < std::size(kCrash); ++i) {
        struct sigaction action {};
        action.sa_handler = OnCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(kCrash[i], &action, &crash_previous[i]);
    }
}

int WakeFd() { return wake_pipe[0]; }

void DrainWakeFd() {
    char buffer[64];
    while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

int Terminating() { return terminating; }

bool TakeResized() {
    if (!resized) return false;
    resized = 0;
    return true;
}

void IgnoreKeyboardSignals(bool ignore) {
    for (int sig : {SIGINT, SIGQUIT}) {
        if (ignore)
            signal(sig, SIG_IGN);
        else if (!sigismember(&ignored_at_start, sig))
            Handle(sig, OnTerminating);
    }
}

void FillHandled(sigset_t* set) {
    sigemptyset(set);
    for (int sig : kTerminating)
        if (!sigismember(&ignored_at_start, sig)) sigaddset(set, sig);
    for (int sig : kCrash) sigaddset(set, sig);
    for (int sig : {SIGWINCH, SIGCONT, SIGTSTP, SIGCHLD, SIGPIPE}) sigaddset(set, sig);
}

}  // namespace terminal::signals
