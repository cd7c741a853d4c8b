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
    if (bytes.empty()) return;
    const terminal::WriteResult written = port_.Write(bytes);
    switch (written.status) {
    case terminal::WriteStatus::Written:
        return;
    case terminal::WriteStatus::Gone:
        // A terminal that stopped taking output when a terminating signal came is not gone.
        if (port_.TerminatingSignal() != 0) throw Terminated{};
        throw InputEnded{};
    case terminal::WriteStatus::Failed:
        throw WriteFailed{written.error};
    }
}

void Display::Forget() {
    size_ = port_.WindowSize();
    renderer_.Forget();
}

terminal::WriteResult Display::Release() {
    std::string bytes = TakeOutput();
    renderer_.Release(bytes);
    return port_.Write(bytes);
}

}  // namespace console
