#include "terminal/posix/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <chrono>

#include "terminal/posix/signals.h"

namespace terminal::posix {

Tty::Tty() : found_(std::make_unique<termios>()) {
    if (tcgetattr(STDIN_FILENO, found_.get()) != 0) found_.reset();
}

Tty::~Tty() { RestoreModes(); }

void Tty::EnterRawMode() {
    if (!found_) return;
    termios raw = *found_;
    // Keys arrive one by one, unechoed, untranslated; Ctrl-C, Ctrl-S and
    // Ctrl-Z are keys like any other. Output processing stays as found.
    raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK | INPCK);
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW, not TCSAFLUSH: keys typed ahead are kept.
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void Tty::RestoreModes() {
    if (found_) tcsetattr(STDIN_FILENO, TCSANOW, found_.get());
}

bool Tty::TakeForeground() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);  // fails where the terminal is not the controlling one
    if (!found_ || foreground < 0 || foreground == getpgrp()) return false;
    // From the background the change would stop the program, but for SIGTTOU held.
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGTTOU);
    sigprocmask(SIG_BLOCK, &held, &before);
    const bool taken = tcsetpgrp(STDIN_FILENO, getpgrp()) == 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return taken;
}

// Once a terminating signal has come, a terminal that takes no more output
// may hold the program up only this long at a time.
constexpr int kEndingWriteLimitMs = 1000;

namespace {

vt::WriteResult Gone() { return {vt::WriteStatus::Gone, {}}; }
vt::WriteResult Failure(int error) { return {vt::WriteStatus::Failed, std::strerror(error)}; }

}  // namespace

// Written when a write can go out, or what keeps it from going out.
vt::WriteResult Tty::WaitWritable() {
    pollfd fds[2] = {{STDOUT_FILENO, POLLOUT, 0}, {WakeFd(), POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, 2, PendingTermination() != 0 ? kEndingWriteLimitMs : -1);
        if (ready == 0) return Gone();
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Failure(errno);
        }
        if (fds[1].revents & POLLIN) DrainWakeFd();
        if (fds[0].revents & POLLNVAL) return Failure(EBADF);
        if (fds[0].revents & POLLHUP) return Gone();
        // An error condition is for the write to tell.
        if (fds[0].revents & (POLLOUT | POLLERR)) return {};
    }
}

// A write blocks while the terminal does not read; a signal interrupts it,
// and the wait goes on in poll, where a terminating signal limits it. Only
// the terminal going away ends the input; any other error is a failure.
vt::WriteResult Tty::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        if (vt::WriteResult waited = WaitWritable(); waited.status != vt::WriteStatus::Written) return waited;
        const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
        else if (n == 0 || errno == EIO || errno == EPIPE)
            return Gone();
        else if (errno != EINTR && errno != EAGAIN)
            return Failure(errno);
    }
    return {};
}

vt::ReadStatus Tty::Read(std::string& into, int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    for (;;) {
        if (PendingTermination() != 0) return vt::ReadStatus::Terminated;
        // Keys go before a repaint, so that a storm of window changes,
        // each repainting everything, cannot keep them waiting for ever.
        int wait = -1;
        if (ResizePending()) {
            wait = 0;
        } else if (timeout_ms >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        int ready = poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return vt::ReadStatus::Ended;
        }
        if (fds[1].revents & POLLIN) DrainWakeFd();
        if (fds[0].revents & POLLNVAL) return vt::ReadStatus::Ended;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0) {
                into.append(buffer, static_cast<std::size_t>(n));
                return vt::ReadStatus::Input;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // In the background the read fails too, which is no end of input.
            if (n < 0 && errno == EIO && TakeForeground()) continue;
            return vt::ReadStatus::Ended;  // end of file, or the terminal is gone (EIO)
        }
        if (TakeContinued()) {
            EnterRawMode();
            return vt::ReadStatus::Continued;
        }
        if (TakeResized()) {
            EnterRawMode();  // also after a continue without a stop
            return vt::ReadStatus::Resized;
        }
        if (ready == 0) return vt::ReadStatus::Timeout;
    }
}

Size Tty::WindowSize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return {ws.ws_row, ws.ws_col};
    return {};
}

}  // namespace terminal::posix
