#include "console/display.h"

#include "console/failure.h"

namespace console {

Display::Display(terminal::Port& port, const Screen& screen)
    : port_(port), screen_(screen), renderer_(port.Utf8()), size_(port.WindowSize()) {}

bool Display::Deliver() {
    std::string bytes;
    bytes.swap(pending_);
    renderer_.Render(screen_.CurrentFrame(), size_, bytes);
    return bytes.empty() || port_.Write(bytes);
}

void Display::Flush() {
    if (Deliver()) return;
    // A terminal that stopped taking output when a terminating signal came is not gone.
    if (port_.TerminatingSignal() != 0) throw Terminated{};
    throw InputEnded{};
}

void Display::FlushQuietly() { Deliver(); }

void Display::Forget() {
    size_ = port_.WindowSize();
    renderer_.Forget();
}

void Display::Release() {
    std::string bytes;
    bytes.swap(pending_);
    renderer_.Render(screen_.CurrentFrame(), size_, bytes);
    renderer_.Release(bytes);
    port_.Write(bytes);
}

}  // namespace console
