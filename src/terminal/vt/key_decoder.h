#pragma once
// Terminal input bytes -> key events. Knows the sequences of xterm (normal
// and application cursor mode, with modifier parameters), VT220, the Linux
// console, rxvt and tmux/screen all at once, whatever TERM says.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/keys.h"

namespace terminal::vt {

class KeyDecoder {
public:
    // How long a lone ESC (or any unfinished sequence or string) may wait
    // for the rest of its bytes before it counts as complete.
    static constexpr int kSequenceTimeoutMs = 50;

    // utf8: the locale's character set is UTF-8. Under any other, typed
    // characters beyond ASCII are not in the code page: the screen could
    // only show a stand-in for them, and a tool would get another byte.
    explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

    void Feed(std::string_view bytes) { buffer_.append(bytes); }

    // What to do with an unfinished sequence at the end of the bytes: wait
    // for the rest, or settle it because no more bytes are coming for now
    // (the time limit ran out, or the input ended).
    enum class Tail { Wait, Settle };

    // The next complete event. An ESC that begins no known sequence is the
    // Esc key, and the bytes after it are keys of their own. A settled tail
    // gives what it can: a lone ESC is the Esc key, a cut escape sequence
    // or string is dropped, a cut UTF-8 character is not in the code page.
    // Unknown sequences, mouse reports and the strings terminals send (OSC,
    // DCS, APC, PM, SOS) are consumed whole and give no event.
    std::optional<KeyEvent> Next(Tail tail = Tail::Wait);

    // Bytes are waiting that do not yet make an event.
    bool HasPartial() const { return read_ < buffer_.size() || skipping_ != Skipping::Nothing; }

    // The question whose answer is a cursor position report.
    static constexpr std::string_view kCursorPositionQuestion = "\x1b[6n";

    // While set, the next CSI row;column R is taken as a cursor position
    // report (CSI 1;m R is also xterm's modified F3).
    void ExpectCursorReport(bool expect) { expect_report_ = expect; }

    void Clear() {
        buffer_.clear();
        read_ = 0;
        skipping_ = Skipping::Nothing;
    }

    // What the bytes being passed over belong to. Strings are passed over as
    // they arrive, never kept, however long they run.
    enum class Skipping : std::uint8_t {
        Nothing,
        SequenceTail,  // an over-long escape sequence, up to its final byte
        String,        // DCS, APC, PM or SOS, up to ST (ESC \)
        OscString,     // OSC, up to ST or BEL
    };

private:
    void SkipTail();
    void Compact();

    std::string buffer_;
    std::size_t read_ = 0;  // bytes of buffer_ already decoded
    Skipping skipping_ = Skipping::Nothing;
    bool expect_report_ = false;
    bool utf8_;
};

}  // namespace terminal::vt
