#pragma once
// Terminal input bytes -> key events. Knows the sequences of xterm (normal
// and application cursor mode, with modifier parameters), VT220, the Linux
// console, rxvt and tmux/screen all at once, whatever TERM says.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/keys.h"

namespace terminal {

class KeyDecoder {
public:
    // How long a lone ESC (or any unfinished sequence) may wait for the rest
    // of its bytes before it counts as complete.
    static constexpr int kSequenceTimeoutMs = 50;

    void Feed(std::string_view bytes) { buffer_.append(bytes); }

    // The next complete event. With `input_ended` false, an unfinished
    // sequence at the end of the buffer is kept for more bytes; with it true
    // (the time limit ran out) it is settled: a lone ESC is the Esc key, a
    // cut escape sequence is dropped, a cut UTF-8 character is Unmapped.
    // Unknown sequences are consumed whole and give no event.
    std::optional<KeyEvent> Next(bool input_ended = false);

    // Bytes are waiting that do not yet make an event.
    bool HasPartial() const { return read_ < buffer_.size() || discarding_; }

    // While set, the next CSI row;column R is taken as a cursor position
    // report (CSI 1;m R is also xterm's modified F3).
    void ExpectCursorReport(bool expect) { expect_report_ = expect; }

    void Clear() {
        buffer_.clear();
        read_ = 0;
        discarding_ = false;
    }

private:
    void SkipRunawayTail();
    void Compact();

    std::string buffer_;
    std::size_t read_ = 0;     // bytes of buffer_ already decoded
    bool discarding_ = false;  // inside the tail of an over-long sequence
    bool expect_report_ = false;
};

}  // namespace terminal
