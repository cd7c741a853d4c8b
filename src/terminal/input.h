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

    // What to do with an unfinished sequence at the end of the bytes: wait
    // for the rest, or settle it because no more bytes are coming for now
    // (the time limit ran out, or the input ended).
    enum class Tail { Wait, Settle };

    // The next complete event. A settled tail gives what it can: a lone ESC
    // is the Esc key, a cut escape sequence is dropped, a cut UTF-8
    // character is not in the code page. Unknown sequences are consumed
    // whole and give no event.
    std::optional<KeyEvent> Next(Tail tail = Tail::Wait);

    // Bytes are waiting that do not yet make an event.
    bool HasPartial() const { return read_ < buffer_.size() || discarding_; }

    // The question whose answer is a cursor position report.
    static constexpr std::string_view kCursorPositionQuestion = "\x1b[6n";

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
