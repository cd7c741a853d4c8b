#pragma once
// The terminal on standard input and output, as a port of bytes.
#include "terminal/posix/posix_host.h"
#include "terminal/posix/standard_descriptors.h"
#include "terminal/posix/tty.h"
#include "terminal/vt/vt_port.h"

namespace terminal::posix {

// Built before the port, which reads them from the start.
struct PosixTerminal {
    StandardDescriptors standard;  // first: nothing else may be opened on 0 to 2
    Tty tty;
    PosixHost host{tty};
};

class PosixPort final : private PosixTerminal, public vt::VtPort {
public:
    // mouse: clicks are asked for and read.
    explicit PosixPort(bool mouse) : VtPort(tty, host, mouse) {}

    // Ends the process by the terminating signal that arrived.
    [[noreturn]] void EndTerminated() { host.EndBySignal(); }
};

}  // namespace terminal::posix
