#pragma once
// What VtPort needs of a terminal that speaks bytes: a way in and out, its
// size and settings, and the commands run beside it.
#include <string>
#include <string_view>
#include <vector>

#include "terminal/capabilities.h"
#include "terminal/frame.h"
#include "terminal/port.h"

namespace terminal {

enum class ReadStatus {
    Input,       // bytes were appended
    Timeout,     // the time limit ran out with nothing read
    Resized,     // the window changed size (or the program was continued): paint everything again
    Terminated,  // a terminating signal arrived: restore the terminal and end by it
    Ended,       // end of input, or the terminal is gone
};

enum class WriteStatus {
    Written,  // every byte went out
    Gone,     // the terminal is gone (hang-up, EIO, EPIPE), or took nothing after a terminating signal
    Failed,   // any other error
};

struct WriteResult {
    WriteStatus status = WriteStatus::Written;
    std::string error;  // for Failed: the system's words for it
};

class ByteDevice {
public:
    virtual ~ByteDevice() = default;

    // Writes all the bytes.
    virtual WriteResult Write(std::string_view bytes) = 0;
    // Appends what input is available, waiting at most timeout_ms for some
    // (a negative limit waits for ever). Input goes before a window change.
    virtual ReadStatus Read(std::string& into, int timeout_ms) = 0;
    virtual Size WindowSize() = 0;

    // Keyboard and screen are both terminals.
    virtual bool Interactive() const = 0;
    // The locale's character set is UTF-8.
    virtual bool Utf8() const = 0;
    // What the renderer may use on this terminal.
    virtual Capabilities TerminalCapabilities() const = 0;
    // The signal that Terminated reported, or 0.
    virtual int TerminatingSignal() const = 0;

    // As Port::Run. Raw mode is back on when it returns.
    virtual RunStatus RunCommand(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Puts back the terminal's modes as found at start. Writes nothing.
    virtual void RestoreModes() = 0;
    virtual void Complain(std::string_view line) = 0;
};

}  // namespace terminal
