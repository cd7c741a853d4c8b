#pragma once
// A terminal that speaks bytes, as the VT port sees it: bytes out, bytes
// in with a time limit, and the size of its window.
#include <string>
#include <string_view>

#include "terminal/frame.h"

namespace terminal::vt {

enum class ReadStatus {
    Input,       // bytes were appended
    Timeout,     // the time limit ran out with nothing read
    Resized,     // the window changed size: paint everything again
    Continued,   // continued after a stop, which gave the terminal back: take it again, paint everything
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

class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Writes all the bytes.
    virtual WriteResult Write(std::string_view bytes) = 0;
    // Appends what input is available, waiting at most timeout_ms for some
    // (a negative limit waits for ever). Input goes before a window change.
    virtual ReadStatus Read(std::string& into, int timeout_ms) = 0;
    virtual Size WindowSize() = 0;
};

}  // namespace terminal::vt
