#pragma once
// Terminal input bytes -> key events, and the terminal's answers to its
// questions. Knows every family's keys at once, whatever TERM says: the
// legacy sequences of xterm, VT220, the Linux console, rxvt, st and
// tmux/screen, xterm's modifyOtherKeys and the progressive keyboard
// protocol; the key strings of TERM's terminfo entry win over them.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/keys.h"
#include "terminal/vt/answers.h"
#include "terminal/vt/key_grammar.h"
#include "terminal/vt/key_string.h"

namespace terminal::vt {

class KeyDecoder {
public:
    // How long a lone ESC (or any unfinished sequence or string) may wait
    // for the rest of its bytes before it counts as complete.
    static constexpr int kSequenceTimeoutMs = 50;

    // utf8: the locale's character set is UTF-8. Under any other, typed
    // characters beyond ASCII are not in the code page: the screen could
    // only show a stand-in for them, and a tool would get another byte.
    // key_strings: the terminal's own, which win where they name bytes that
    // the tables read otherwise. Only those that begin with ESC are taken: a
    // single byte is Enter, Tab, Backspace or Ctrl-C, whatever an entry says.
    explicit KeyDecoder(bool utf8 = true, std::vector<KeyString> key_strings = {});

    void Feed(std::string_view bytes) {
        buffer_.append(bytes);
        timed_out_ = false;
    }

    // What to do with an unfinished sequence at the end of the bytes: wait
    // for the rest; settle what may begin a key, because the time limit ran
    // out (a report or an answer that no key begins like waits on, however
    // slowly its rest comes); or settle it all, because the input ended.
    enum class Tail { Wait, Timeout, Settle };

    // Decodes up to the next key or answer: the keys go to the end of
    // `keys` (a key of the keyboard protocol may bring its text as more
    // keys), an answer is given back. Neither, where the bytes make none yet.
    // An ESC that begins no known sequence is the Esc key, and the bytes
    // after it are keys of their own. A settled tail gives what it can: a
    // lone ESC is the Esc key, a cut escape sequence or string is dropped, a
    // cut UTF-8 character is not in the code page. A report or an answer
    // longer than any key's sequence is dropped whole, however slowly it
    // comes. Unknown sequences, mouse reports and the strings terminals send
    // (OSC, DCS, APC, PM, SOS) are consumed whole and give nothing, but for
    // the press or release of the first button in an SGR report, at the
    // window's row and column. The answers to the cursor position, keyboard
    // protocol, mode and cursor style questions are answers, asked for or
    // not, where they are within what the question allows.
    std::optional<Answer> Next(std::deque<KeyEvent>& keys, Tail tail = Tail::Wait);

    // Bytes are waiting that do not yet make an event.
    bool HasPartial() const { return read_ < buffer_.size() || skipping_ != Skipping::Nothing; }
    // Bytes are waiting that the time limit would settle: none but a report
    // is left once it has run out.
    bool AwaitsTimeout() const { return HasPartial() && !timed_out_; }

    // The question whose answer is a cursor position report.
    static constexpr std::string_view kCursorPositionQuestion = "\x1b[6n";

    // While set, the next CSI row;column R is taken as a cursor position
    // report, even at row 1: unasked, CSI 1;m R is xterm's modified F3.
    void ExpectCursorReport(bool expect) { terminal_.expect_report = expect; }
    // The terminal has the keyboard protocol: CSI P is its F1, not st's Delete.
    void SpeaksKeyboardProtocol() { terminal_.speaks_keyboard_protocol = true; }

    void Clear() {
        buffer_.clear();
        read_ = 0;
        skipping_ = Skipping::Nothing;
        timed_out_ = false;
    }

    using Skipping = vt::Skipping;

    // What the decoder knows of the terminal, beyond the bytes at hand.
    struct Terminal {
        bool expect_report = false;
        bool speaks_keyboard_protocol = false;
    };

private:
    void SkipTail();
    void Compact();

    std::string buffer_;
    std::size_t read_ = 0;  // bytes of buffer_ already decoded
    Skipping skipping_ = Skipping::Nothing;
    bool timed_out_ = false;  // since the last bytes came
    Terminal terminal_;
    bool utf8_;
    std::vector<KeyString> key_strings_;
};

}  // namespace terminal::vt
