#include "console/display.h"

#include "console/failure.h"

namespace console {

Display::Display(terminal::Port& port, const Screen& screen)
    : port_(port), screen_(screen), renderer_(port.Utf8(), port.TerminalCapabilities()), size_(port.WindowSize()) {}

void Display::Bell() {
    if (bell_pending_) return;
    pending_ += terminal::kBell;
    bell_pending_ = true;
}

std::string Display::TakeOutput() {
    std::string bytes;
    bytes.swap(pending_);
    bell_pending_ = false;
    renderer_.Render(screen_.CurrentFrame(), size_, bytes);
    return bytes;
}

void Display::Flush() {
    const std::string bytes = TakeOutput();
    if (bytes.empty() || port_.Write(bytes)) return;
    // A terminal that stopped taking output when a terminating signal came is not gone.
    if (port_.TerminatingSignal() != 0) throw Terminated{};
    throw InputEnded{};
}

void Display::Forget() {
    size_ = port_.WindowSize();
    renderer_.Forget();
}

void Display::Release() {
    std::string bytes = TakeOutput();
    renderer_.Release(bytes);
    port_.Write(bytes);
}

}  // namespace console
