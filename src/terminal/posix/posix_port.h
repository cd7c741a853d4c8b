#pragma once
// The terminal on standard input and output, as a port of bytes.
#include "terminal/posix/tty.h"
#include "terminal/vt_port.h"

namespace terminal::posix {

class PosixPort final : public VtPort {
public:
    PosixPort() : VtPort(tty_) {}

    // Ends the process by the terminating signal that arrived.
    [[noreturn]] void EndTerminated() { tty_.EndBySignal(); }

private:
    Tty tty_;
};

}  // namespace terminal::posix
