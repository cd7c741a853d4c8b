#include "terminal/vt/key_decoder.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "terminal/vt/key_grammar.h"
#include "terminal/vt/legacy_keys.h"
#include "terminal/vt/protocol_keys.h"

namespace terminal::vt {
namespace {

using Skipping = KeyDecoder::Skipping;

// One decoding step: the bytes it took, what they meant, and what the bytes
// after them belong to.
struct Step {
    std::size_t length = 0;  // 0: unfinished, wait for more bytes
    std::optional<KeyEvent> event;
    Skipping then = Skipping::Nothing;
    std::vector<KeyEvent> more;  // the keys after `event`
    std::optional<Answer> answer;
};

Step Wait() { return {}; }

Step Take(std::size_t length, std::optional<KeyEvent> event = std::nullopt) {
    Step step;
    step.length = length;
    step.event = event;
    return step;
}

// Past the introducer of a string, which is passed over as it comes.
Step Skip(std::size_t length, Skipping what) {
    Step step = Take(length);
    step.then = what;
    return step;
}

Step Answered(std::size_t length, const Answer& answer) {
    Step step = Take(length);
    step.answer = answer;
    return step;
}

Step TakeAll(std::size_t length, std::vector<KeyEvent> events) {
    if (events.empty()) return Take(length);
    Step step = Take(length, events.front());
    step.more.assign(events.begin() + 1, events.end());
    return step;
}

Step WithAlt(Step step) {
    if (step.length == 0) return step;
    ++step.length;
    if (step.event) step.event->alt = true;
    for (KeyEvent& event : step.more) event.alt = true;
    return step;
}

// A byte that does not start an escape sequence.
Step PlainCharacter(std::string_view bytes, bool settle, bool utf8) {
    const Utf8Scan scan = ScanUtf8(bytes, settle);
    if (scan.length == 0) return Wait();
    return Take(scan.length, scan.character ? CharacterKey(*scan.character, utf8) : KeyEvent::NotInCodePage());
}

// An X10 mouse report: CSI M and three bytes of any value.
Step MouseReport(std::string_view bytes, bool settle) {
    constexpr std::size_t kIntroducer = 3;
    constexpr std::size_t kLength = kIntroducer + 3;
    if (bytes.size() >= kLength) return Take(kLength);
    if (!settle) return Wait();
    return bytes.size() == kIntroducer ? Take(kIntroducer, StCtrlDelete()) : Take(bytes.size());
}

class Parser {
public:
    Parser(KeyDecoder::Tail tail, bool utf8, const std::vector<KeyString>& key_strings, KeyDecoder::Terminal& terminal)
        : settle_(tail != KeyDecoder::Tail::Wait),
          ended_(tail == KeyDecoder::Tail::Settle),
          utf8_(utf8),
          key_strings_(key_strings),
          terminal_(terminal) {}

    Step Decode(std::string_view bytes) {
        return At(bytes, 0) == kEscape ? Escape(bytes) : PlainCharacter(bytes, settle_, utf8_);
    }

private:
    // Alt with a letter sent as ESC and the letter cannot be told from Esc
    // typed before the letter, and a terminal multiplexer hands both over in
    // one write: such an ESC is the Esc key.
    Step Escape(std::string_view bytes) {
        if (auto step = KeyStringAt(bytes)) return std::move(*step);
        if (bytes.size() == 1) return settle_ ? Take(1, KeyEvent::Char(kEscape)) : Wait();
        const unsigned char second = At(bytes, 1);
        switch (second) {
        case '[': return Csi(bytes);
        case 'O': return Ss3(bytes);
        case kEscape: return DoubleEscape(bytes);
        case 'P':
            if (auto step = DecrqssAnswer(bytes)) return std::move(*step);
            break;
        default: break;
        }
        if (const auto string = StringAfter(second)) return Skip(2, *string);
        return Take(1, KeyEvent::Char(kEscape));
    }

    // The longest of the terminal's own key strings that the bytes begin
    // with, once no longer one can still come.
    std::optional<Step> KeyStringAt(std::string_view bytes) const {
        const KeyString* found = nullptr;
        for (const KeyString& string : key_strings_) {
            if (bytes.starts_with(string.bytes)) {
                if (found == nullptr || string.bytes.size() > found->bytes.size()) found = &string;
            } else if (!settle_ && std::string_view(string.bytes).starts_with(bytes)) {
                return Wait();
            }
        }
        if (found == nullptr) return std::nullopt;
        return Take(found->bytes.size(), found->key);
    }

    // DECRQSS's answer about the cursor style, DCS 1 $ r style SP q ST, is
    // kept until it is whole, to be read. Once DCS 1 $ or DCS 0 $ is in, no
    // key can be meant: the answer waits for its rest however slowly it
    // comes, and where it is not of that form ("not understood", DCS 0 $ r
    // ST, among them) its rest is passed over up to ST, as slowly. Any other
    // DCS string is passed over as it comes.
    std::optional<Step> DecrqssAnswer(std::string_view bytes) const {
        static constexpr std::string_view kHead = "\x1bP1$r";
        static constexpr std::size_t kValidity = 2;  // 1 valid, 0 not understood
        static constexpr std::size_t kNoKey = 4;     // DCS, validity, '$'
        static constexpr std::string_view kTail = " q\x1b\\";
        static constexpr std::size_t kMostDigits = 3;
        std::size_t head = 0;
        while (head < std::min(bytes.size(), kHead.size()) &&
               (bytes[head] == kHead[head] || (head == kValidity && bytes[head] == '0')))
            ++head;
        const bool answer = head >= kNoKey;
        const auto broken = [&] {
            return answer ? std::optional<Step>(Skip(2, Skipping::AnswerString)) : std::nullopt;
        };
        const auto unfinished = [&] {
            return !settle_ || (answer && !ended_) ? std::optional<Step>(Wait()) : std::nullopt;
        };
        if (head < kHead.size()) return head == bytes.size() ? unfinished() : broken();
        std::size_t digits = 0;
        while (head + digits < bytes.size() && digits < kMostDigits && std::isdigit(At(bytes, head + digits)) != 0)
            ++digits;
        const std::string_view tail = bytes.substr(head + digits, kTail.size());
        if (!kTail.starts_with(tail)) return broken();
        if (tail.size() < kTail.size()) return unfinished();
        if (digits == 0 || bytes[kValidity] != '1') return broken();
        int style = 0;
        for (const char digit : bytes.substr(head, digits)) style = style * 10 + (digit - '0');
        const std::size_t length = head + digits + kTail.size();
        if (style > CursorStyleReport::kMostStyle) return Take(length);
        return Answered(length, CursorStyleReport{style});
    }

    // rxvt sends Alt with a special key as ESC before the key's sequence.
    Step DoubleEscape(std::string_view bytes) {
        if (bytes.size() == 2) return settle_ ? Take(1, KeyEvent::Char(kEscape)) : Wait();
        const unsigned char third = At(bytes, 2);
        if (third == '[' || third == 'O') return WithAlt(Escape(bytes.substr(1)));
        return Take(1, KeyEvent::Char(kEscape));
    }

    Step Csi(std::string_view bytes) {
        if (bytes.size() > 2 && At(bytes, 2) == '[') return LinuxFunction(bytes);
        const Sequence sequence = ScanSequence(bytes, 2);
        if (sequence.end != Sequence::End::Complete) return Incomplete(sequence, BeginsReport(bytes));
        if (sequence.final == 'M' && sequence.body.empty()) return MouseReport(bytes, settle_);
        const Parameters parameters(sequence.body);
        if (!parameters.Valid()) return Take(sequence.length);
        if (IsProtocolKey(parameters, sequence.final)) {
            return TakeAll(sequence.length, ProtocolKeys(parameters, sequence.final, utf8_));
        }
        if (auto answer = AnswerIn(parameters, sequence.final)) return Answered(sequence.length, *answer);
        return Take(sequence.length, CsiKey(parameters, sequence.final));
    }

    Step Ss3(std::string_view bytes) {
        const Sequence sequence = ScanSequence(bytes, 2);
        if (sequence.end != Sequence::End::Complete) return Incomplete(sequence, false);
        return Take(sequence.length, Ss3Key(Parameters(sequence.body), sequence.final));
    }

    Step LinuxFunction(std::string_view bytes) const {
        constexpr std::size_t kLength = 4;
        if (bytes.size() < kLength) return settle_ ? Take(bytes.size()) : Wait();
        const unsigned char final = At(bytes, kLength - 1);
        if (final >= 0x20 && final <= 0x7E) return Take(kLength, LinuxFunctionKey(final));
        return Take(kLength - 1);
    }

    // A sequence without its final byte never makes an event. A report's
    // waits on past the time limit: it cannot be a key cut short.
    Step Incomplete(const Sequence& sequence, bool report) const {
        switch (sequence.end) {
        case Sequence::End::Unfinished: return settle_ && (ended_ || !report) ? Take(sequence.length) : Wait();
        case Sequence::End::Runaway:
            return Skip(sequence.length, report ? Skipping::ReportTail : Skipping::SequenceTail);
        default: return Take(sequence.length);
        }
    }

    std::optional<KeyEvent> CsiKey(const Parameters& parameters, unsigned char final) const {
        if (parameters.Marker() == '<') return Button(parameters, final);
        if (!parameters.Plain()) return std::nullopt;
        if (EndsNumberedKey(final)) return NumberedKey(parameters, final);
        if (final != 'P' || !terminal_.speaks_keyboard_protocol) {
            if (auto key = StKey(parameters, final)) return key;
        }
        return LetterKey(parameters, final);
    }

    // CSI ? flags u, the keyboard protocol's flags; CSI ? mode ; value $ y,
    // a DEC private mode's state; CSI row ; column R, the cursor's position.
    std::optional<Answer> AnswerIn(const Parameters& parameters, unsigned char final) {
        if (parameters.Plain()) return final == 'R' ? CursorReport(parameters) : std::nullopt;
        if (parameters.Marker() != '?') return std::nullopt;
        const std::string_view intermediates = parameters.Intermediates();
        if (final == 'u' && intermediates.empty() && parameters.Within({1}) &&
            parameters[0] <= KeyboardProtocolReport::kMostFlags)
            return KeyboardProtocolReport{parameters[0]};
        if (final == 'y' && intermediates == "$" && parameters.Count() == 2 && parameters.Within({1, 1}))
            return ModeReport{parameters[0], parameters[1]};
        return std::nullopt;
    }

    // CSI < button ; column ; row M or m, an SGR mouse report of a press or
    // a release: the first button's, with Shift, Alt or Ctrl held or not,
    // is that button going down or up. Other buttons, the wheel and motion
    // are nothing.
    static std::optional<KeyEvent> Button(const Parameters& parameters, unsigned char final) {
        constexpr int kModifiers = 4 | 8 | 16;
        if ((final != 'M' && final != 'm') || !parameters.Intermediates().empty() || parameters.Count() != 3 ||
            !parameters.Within({1, 1, 1}))
            return std::nullopt;
        if ((parameters[0] & ~kModifiers) != 0 || parameters[1] < 1 || parameters[2] < 1) return std::nullopt;
        return final == 'M' ? KeyEvent::Press(parameters[2], parameters[1])
                            : KeyEvent::Release(parameters[2], parameters[1]);
    }

    // Row 1 is also xterm's modified F3, CSI 1 ; m R: there it is a report
    // only when one is awaited.
    std::optional<Answer> CursorReport(const Parameters& parameters) {
        if (!parameters.Within({1, 1})) return std::nullopt;
        const int row = std::max(parameters[0], 1);
        const int column = std::max(parameters[1], 1);
        if (terminal_.expect_report) {
            terminal_.expect_report = false;
            return CursorPositionReport{row, column};
        }
        if (parameters.Count() == 2 && row > 1) return CursorPositionReport{row, column};
        return std::nullopt;
    }

    bool settle_;  // an unfinished tail that may begin a key is complete as it stands
    bool ended_;   // so is any other
    bool utf8_;
    const std::vector<KeyString>& key_strings_;
    KeyDecoder::Terminal& terminal_;
};

bool BeginsWithEscape(const KeyString& string) {
    return string.bytes.size() >= 2 && string.bytes.size() <= kMaxSequence && At(string.bytes, 0) == kEscape;
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8, std::vector<KeyString> key_strings) : utf8_(utf8) {
    std::copy_if(key_strings.begin(), key_strings.end(), std::back_inserter(key_strings_), BeginsWithEscape);
}

std::optional<Answer> KeyDecoder::Next(std::deque<KeyEvent>& keys, Tail tail) {
    Parser parser(tail, utf8_, key_strings_, terminal_);
    std::optional<Answer> answer;
    bool decoded = false;
    while (!decoded) {
        if (skipping_ != Skipping::Nothing) {
            SkipTail();
            if (skipping_ != Skipping::Nothing) {
                const bool report = skipping_ == Skipping::ReportTail || skipping_ == Skipping::AnswerString;
                if (tail == Tail::Wait || (tail == Tail::Timeout && report)) break;
                // A timeout, or the end of input, also ends what was passed over.
                skipping_ = Skipping::Nothing;
            }
        }
        if (read_ == buffer_.size()) break;
        Step step = parser.Decode(std::string_view(buffer_).substr(read_));
        if (step.length == 0) break;
        read_ += step.length;
        skipping_ = step.then;
        answer = step.answer;
        if (step.event) {
            keys.push_back(*step.event);
            keys.insert(keys.end(), step.more.begin(), step.more.end());
        }
        decoded = step.event || step.answer;
    }
    // What the time limit left is a report, which waits on for its bytes.
    if (tail == Tail::Timeout && !decoded) timed_out_ = true;
    Compact();
    return answer;
}

void KeyDecoder::SkipTail() {
    const std::string_view rest = std::string_view(buffer_).substr(read_);
    const bool tail = skipping_ == Skipping::SequenceTail || skipping_ == Skipping::ReportTail;
    const Skipped skipped = tail ? SkipSequenceTail(rest) : SkipStringBody(rest, skipping_ == Skipping::OscString);
    read_ += skipped.length;
    if (skipped.ended) skipping_ = Skipping::Nothing;
}

// Dropping decoded bytes only once they outnumber the rest keeps long input
// linear.
void KeyDecoder::Compact() {
    if (read_ * 2 < buffer_.size()) return;
    buffer_.erase(0, read_);
    read_ = 0;
}

}  // namespace terminal::vt
