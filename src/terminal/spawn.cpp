// Running a command in the launcher's environment: the terminal as found,
// the launcher out of the way of the keyboard's signals, and a wait that
// still hears terminating signals.
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "terminal/signals.h"
#include "terminal/tty.h"

extern char** environ;

namespace terminal {
namespace {

constexpr auto kGraceBeforeKill = std::chrono::seconds(2);

bool Reaped(pid_t pid) {
    int status = 0;
    pid_t r;
    do r = waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    return r == pid || (r < 0 && errno == ECHILD);
}

void WaitForWake() {
    pollfd fd{signals::WakeFd(), POLLIN, 0};
    if (poll(&fd, 1, -1) > 0) signals::DrainWakeFd();
}

// The command's own children share the launcher's process group, where the
// interpreter would not pass the signal on to them. Only a group the launcher
// leads is its own to signal; the launcher itself just notes the signal again.
void PassOn(pid_t pid, int sig) {
    if (getpgrp() == getpid())
        kill(0, sig);
    else
        kill(pid, sig);
}

// The launcher is going away: so is the command, first asked, then made.
void EndChild(pid_t pid, int sig) {
    PassOn(pid, sig);
    const auto deadline = std::chrono::steady_clock::now() + kGraceBeforeKill;
    while (!Reaped(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (!Reaped(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

std::vector<std::string> PosixPort::Environment() const {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

RunStatus PosixPort::Run(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, empty;
    signals::FillHandled(&defaults);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    RestoreModes();
    signals::IgnoreKeyboardSignals(true);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);

    RunStatus result = RunStatus::Finished;
    if (error == ENOMEM || error == EAGAIN) {
        result = RunStatus::NoMemory;
    } else if (error != 0) {
        result = RunStatus::CannotStart;
    } else {
        while (!Reaped(pid)) {
            if (signals::Terminating() != 0) {
                EndChild(pid, signals::Terminating());
                result = RunStatus::Terminated;
                break;
            }
            WaitForWake();
        }
    }
    signals::IgnoreKeyboardSignals(false);
    EnterRawMode();
    return result;
}

}  // namespace terminal
