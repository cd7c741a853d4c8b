#include "terminal/vt/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "terminal/cp437.h"

namespace terminal::vt {
namespace {

// No terminal sends a key sequence this long; a longer one is line noise
// and is dropped rather than buffered for ever.
constexpr std::size_t kMaxSequence = 64;
constexpr std::size_t kMaxParameters = 4;
constexpr int kMaxParameterValue = 99999;
// BEL ends an OSC string as ST does.
constexpr unsigned char kOscTerminator = 0x07;

using Skipping = KeyDecoder::Skipping;

// One decoding step: the bytes it took, what they meant, and what the bytes
// after them belong to.
struct Step {
    std::size_t length = 0;  // 0: unfinished, wait for more bytes
    std::optional<KeyEvent> event;
    Skipping then = Skipping::Nothing;
};

Step Wait() { return {}; }

Step Take(std::size_t length, std::optional<KeyEvent> event = std::nullopt) { return {length, event}; }

Step WithAlt(Step step) {
    if (step.length == 0) return step;
    ++step.length;
    if (step.event) step.event->alt = true;
    return step;
}

unsigned char At(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
bool IsParameterOrIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x3F; }

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!IsDigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// ---- Plain bytes and UTF-8 ----

std::optional<KeyEvent> AsciiByte(unsigned char b) {
    if (b == 0) return std::nullopt;
    if (b == kDelete) return KeyEvent::Char(kBackspace);
    return KeyEvent::Char(b);
}

struct Utf8Lead {
    std::size_t length;
    // The second byte's range also rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    unsigned char second_low;
    unsigned char second_high;
};

std::optional<Utf8Lead> LeadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return Utf8Lead{2, 0x80, 0xBF};
    if (b == 0xE0) return Utf8Lead{3, 0xA0, 0xBF};
    if (b == 0xED) return Utf8Lead{3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return Utf8Lead{3, 0x80, 0xBF};
    if (b == 0xF0) return Utf8Lead{4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return Utf8Lead{4, 0x80, 0xBF};
    if (b == 0xF4) return Utf8Lead{4, 0x80, 0x8F};
    return std::nullopt;
}

Step Utf8Character(std::string_view bytes, bool settle, bool utf8) {
    const auto lead = LeadOf(At(bytes, 0));
    if (!lead) return Take(1, KeyEvent::NotInCodePage());
    char32_t code_point = At(bytes, 0) & (0x7F >> lead->length);
    for (std::size_t i = 1; i < lead->length; ++i) {
        if (i == bytes.size()) return settle ? Take(i, KeyEvent::NotInCodePage()) : Wait();
        const unsigned char b = At(bytes, i);
        const unsigned char low = i == 1 ? lead->second_low : 0x80;
        const unsigned char high = i == 1 ? lead->second_high : 0xBF;
        if (b < low || b > high) return Take(1, KeyEvent::NotInCodePage());
        code_point = (code_point << 6) | (b & 0x3F);
    }
    const auto code = utf8 ? Cp437FromCodePoint(code_point) : std::nullopt;
    return Take(lead->length, code ? KeyEvent::Char(*code) : KeyEvent::NotInCodePage());
}

// A byte that does not start an escape sequence.
Step PlainCharacter(std::string_view bytes, bool settle, bool utf8) {
    const unsigned char b = At(bytes, 0);
    if (b < 0x80) return Take(1, AsciiByte(b));
    return Utf8Character(bytes, settle, utf8);
}

// ---- Escape sequence grammar ----

struct Sequence {
    enum class End { Complete, Interrupted, Unfinished, Runaway };
    End end = End::Unfinished;
    std::size_t length = 0;  // bytes belonging to the sequence
    std::string_view body;   // between introducer and final byte
    unsigned char final = 0;
};

// Scans parameter and intermediate bytes from `start` up to a final byte.
// rxvt ends its Shift forms with '$' straight after the number.
Sequence ScanSequence(std::string_view bytes, std::size_t start) {
    const std::size_t limit = std::min(bytes.size(), kMaxSequence);
    for (std::size_t i = start; i < limit; ++i) {
        const unsigned char b = At(bytes, i);
        const std::string_view body = bytes.substr(start, i - start);
        if (IsFinal(b) || (b == '$' && AllDigits(body))) return {Sequence::End::Complete, i + 1, body, b};
        if (!IsParameterOrIntermediate(b)) return {Sequence::End::Interrupted, i, body, 0};
    }
    if (limit == kMaxSequence) return {Sequence::End::Runaway, limit, {}, 0};
    return {Sequence::End::Unfinished, limit, {}, 0};
}

struct Parameters {
    std::array<int, kMaxParameters> values{};  // 0 when left out
    std::size_t count = 0;
    bool valid = false;  // only digits and ';', and not too many

    int operator[](std::size_t index) const { return index < count ? values[index] : 0; }
};

Parameters ParseParameters(std::string_view body) {
    Parameters parameters;
    if (body.empty()) {
        parameters.valid = true;
        return parameters;
    }
    parameters.count = 1;
    for (const char c : body) {
        if (c == ';') {
            if (parameters.count == kMaxParameters) return parameters;
            ++parameters.count;
        } else if (IsDigit(static_cast<unsigned char>(c))) {
            int& value = parameters.values[parameters.count - 1];
            value = std::min(value * 10 + (c - '0'), kMaxParameterValue);
        } else {
            return parameters;
        }
    }
    parameters.valid = true;
    return parameters;
}

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// xterm sends 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
Modifiers FromParameter(int parameter) {
    if (parameter <= 1) return {};
    const int bits = parameter - 1;
    return {(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

// Characters carry only Alt; Shift and Ctrl are already in the code.
KeyEvent WithModifiers(KeyEvent event, Modifiers modifiers) {
    event.alt = event.alt || modifiers.alt;
    if (event.kind == KeyEvent::Kind::Special) {
        event.shift = event.shift || modifiers.shift;
        event.ctrl = event.ctrl || modifiers.ctrl;
    }
    return event;
}

// ---- Key tables ----

KeyEvent Arrow(unsigned char index, Modifiers modifiers = {}) {
    static constexpr std::array<KeyCode, 4> kArrows = {KeyCode::Up, KeyCode::Down, KeyCode::Right, KeyCode::Left};
    return KeyEvent::Key(kArrows[index], modifiers.shift, modifiers.alt, modifiers.ctrl);
}

// Finals that CSI and SS3 share.
std::optional<KeyEvent> CommonFinal(unsigned char final) {
    if (final >= 'A' && final <= 'D') return Arrow(final - 'A');
    if (final >= 'P' && final <= 'S') return KeyEvent::Fn(final - 'P' + 1);
    switch (final) {
        case 'H': return KeyEvent::Key(KeyCode::Home);
        case 'F': return KeyEvent::Key(KeyCode::End);
        case 'E': return KeyEvent::Key(KeyCode::Begin);
        default: return std::nullopt;
    }
}

std::optional<KeyEvent> CsiFinal(unsigned char final) {
    if (auto event = CommonFinal(final)) return event;
    if (final >= 'a' && final <= 'd') return Arrow(final - 'a', {.shift = true});
    switch (final) {
        case 'G': return KeyEvent::Key(KeyCode::Begin);
        case 'Z': return KeyEvent::Key(KeyCode::BackTab);
        default: return std::nullopt;
    }
}

std::optional<KeyEvent> Ss3Final(unsigned char final) {
    static constexpr std::string_view kKeypad = "*+,-./0123456789";  // j..y
    if (auto event = CommonFinal(final)) return event;
    if (final >= 'a' && final <= 'd') return Arrow(final - 'a', {.ctrl = true});
    if (final >= 'j' && final <= 'y') return KeyEvent::Char(static_cast<std::uint8_t>(kKeypad[final - 'j']));
    if (final == 'M') return KeyEvent::Char(kEnter);
    return std::nullopt;
}

// The VT220 numbers of CSI n ~ (rxvt: also $ ^ @).
std::optional<KeyEvent> NumberedKey(int number) {
    switch (number) {
        case 1: case 7: return KeyEvent::Key(KeyCode::Home);
        case 2: return KeyEvent::Key(KeyCode::Insert);
        case 3: return KeyEvent::Key(KeyCode::Delete);
        case 4: case 8: return KeyEvent::Key(KeyCode::End);
        case 5: return KeyEvent::Key(KeyCode::PageUp);
        case 6: return KeyEvent::Key(KeyCode::PageDown);
        default: break;
    }
    struct FunctionRun {
        int first_number;
        int first_key;
        int count;
    };
    // The numbers skip 16, 22, 27 and 30.
    static constexpr std::array<FunctionRun, 5> kRuns = {{{11, 1, 5}, {17, 6, 5}, {23, 11, 4}, {28, 15, 2}, {31, 17, 4}}};
    for (const FunctionRun& run : kRuns) {
        if (number >= run.first_number && number < run.first_number + run.count) {
            return KeyEvent::Fn(run.first_key + number - run.first_number);
        }
    }
    return std::nullopt;
}

std::optional<Modifiers> NumberedKeyEnding(unsigned char final) {
    switch (final) {
        case '~': return Modifiers{};
        case '$': return Modifiers{.shift = true};
        case '^': return Modifiers{.ctrl = true};
        case '@': return Modifiers{.shift = true, .ctrl = true};
        default: return std::nullopt;
    }
}

// ---- Sequence meanings ----

std::optional<KeyEvent> NumberedCsi(const Parameters& parameters, Modifiers ending) {
    if (parameters.count == 0 || parameters.count > 2) return std::nullopt;
    const auto key = NumberedKey(parameters[0]);
    if (!key) return std::nullopt;
    return WithModifiers(WithModifiers(*key, ending), FromParameter(parameters[1]));
}

// xterm's forms CSI X and CSI 1;m X, and the older CSI m X (CSI 5 D for
// Ctrl-Left).
std::optional<KeyEvent> LetterCsi(const Parameters& parameters, unsigned char final) {
    if (parameters.count > 2 || (parameters.count == 2 && parameters[0] > 1)) return std::nullopt;
    const auto key = CsiFinal(final);
    if (!key) return std::nullopt;
    return WithModifiers(*key, FromParameter(parameters[parameters.count == 2 ? 1 : 0]));
}

// SS3 X, and old xterm's SS3 m X (also SS3 1;m X).
std::optional<KeyEvent> Ss3Event(const Sequence& sequence) {
    const Parameters parameters = ParseParameters(sequence.body);
    if (!parameters.valid || parameters.count > 2) return std::nullopt;
    const auto key = Ss3Final(sequence.final);
    if (!key) return std::nullopt;
    const int modifier = parameters.count == 0 ? 0 : parameters[parameters.count - 1];
    return WithModifiers(*key, FromParameter(modifier));
}

// The Linux console's F1..F5: ESC [ [ A..E.
Step LinuxFunctionKey(std::string_view bytes, bool settle) {
    constexpr std::size_t kLength = 4;
    if (bytes.size() < kLength) return settle ? Take(bytes.size()) : Wait();
    const unsigned char final = At(bytes, kLength - 1);
    if (final >= 'A' && final <= 'E') return Take(kLength, KeyEvent::Fn(final - 'A' + 1));
    if (final >= 0x20 && final <= 0x7E) return Take(kLength);
    return Take(kLength - 1);
}

// An X10 mouse report: CSI M and three bytes of any value.
Step MouseReport(std::string_view bytes, bool settle) {
    constexpr std::size_t kLength = 6;
    if (bytes.size() < kLength) return settle ? Take(bytes.size()) : Wait();
    return Take(kLength);
}

// The strings a terminal may send: the introducer's byte after ESC.
std::optional<Skipping> StringAfter(unsigned char introducer) {
    switch (introducer) {
        case ']': return Skipping::OscString;
        case 'P':  // DCS
        case '_':  // APC
        case '^':  // PM
        case 'X':  // SOS
            return Skipping::String;
        default: return std::nullopt;
    }
}

class Parser {
public:
    Parser(bool settle, bool utf8, bool& expect_report)
        : settle_(settle), utf8_(utf8), expect_report_(expect_report) {}

    Step Decode(std::string_view bytes) {
        return At(bytes, 0) == kEscape ? Escape(bytes) : PlainCharacter(bytes, settle_, utf8_);
    }

private:
    // Alt with a letter sent as ESC and the letter cannot be told from Esc
    // typed before the letter, and a terminal multiplexer hands both over in
    // one write: such an ESC is the Esc key.
    Step Escape(std::string_view bytes) {
        if (bytes.size() == 1) return settle_ ? Take(1, KeyEvent::Char(kEscape)) : Wait();
        const unsigned char second = At(bytes, 1);
        switch (second) {
            case '[': return Csi(bytes);
            case 'O': return Ss3(bytes);
            case kEscape: return DoubleEscape(bytes);
            default: break;
        }
        if (const auto string = StringAfter(second)) return {2, std::nullopt, *string};
        return Take(1, KeyEvent::Char(kEscape));
    }

    // rxvt sends Alt with a special key as ESC before the key's sequence.
    Step DoubleEscape(std::string_view bytes) {
        if (bytes.size() == 2) return settle_ ? Take(1, KeyEvent::Char(kEscape)) : Wait();
        const unsigned char third = At(bytes, 2);
        if (third == '[' || third == 'O') return WithAlt(Escape(bytes.substr(1)));
        return Take(1, KeyEvent::Char(kEscape));
    }

    Step Csi(std::string_view bytes) {
        if (bytes.size() > 2 && At(bytes, 2) == '[') return LinuxFunctionKey(bytes, settle_);
        const Sequence sequence = ScanSequence(bytes, 2);
        if (sequence.end != Sequence::End::Complete) return Incomplete(sequence);
        if (sequence.final == 'M' && sequence.body.empty()) return MouseReport(bytes, settle_);
        return Take(sequence.length, CsiEvent(sequence));
    }

    Step Ss3(std::string_view bytes) {
        const Sequence sequence = ScanSequence(bytes, 2);
        if (sequence.end != Sequence::End::Complete) return Incomplete(sequence);
        return Take(sequence.length, Ss3Event(sequence));
    }

    // A sequence without its final byte never makes an event.
    Step Incomplete(const Sequence& sequence) const {
        switch (sequence.end) {
            case Sequence::End::Unfinished: return settle_ ? Take(sequence.length) : Wait();
            case Sequence::End::Runaway: return {sequence.length, std::nullopt, Skipping::SequenceTail};
            default: return Take(sequence.length);
        }
    }

    std::optional<KeyEvent> CsiEvent(const Sequence& sequence) {
        if (sequence.body.starts_with('?')) return PrivateAnswer(sequence);
        const Parameters parameters = ParseParameters(sequence.body);
        if (!parameters.valid) return std::nullopt;
        if (sequence.final == 'R' && expect_report_) {
            expect_report_ = false;
            return KeyEvent::Report(std::max(parameters[0], 1), std::max(parameters[1], 1));
        }
        if (const auto ending = NumberedKeyEnding(sequence.final)) return NumberedCsi(parameters, *ending);
        return LetterCsi(parameters, sequence.final);
    }

    // CSI ? flags u, the keyboard protocol's flags; CSI ? mode ; value $ y, DECRQM's answer.
    static std::optional<KeyEvent> PrivateAnswer(const Sequence& sequence) {
        std::string_view body = sequence.body.substr(1);
        if (sequence.final == 'u') {
            const Parameters flags = ParseParameters(body);
            if (flags.valid && flags.count == 1) return KeyEvent::KeyboardProtocol(flags[0]);
        } else if (sequence.final == 'y' && body.ends_with('$')) {
            const Parameters mode = ParseParameters(body.substr(0, body.size() - 1));
            if (mode.valid && mode.count == 2) return KeyEvent::Mode(mode[0], mode[1]);
        }
        return std::nullopt;
    }

    bool settle_;  // an unfinished tail is complete as it stands
    bool utf8_;
    bool& expect_report_;
};

struct Skipped {
    std::size_t length;  // bytes passed over
    bool ended;          // false: the rest may still come
};

// Up to the final byte; any other byte ends the tail and is decoded on its own.
Skipped SkipSequenceTail(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = At(bytes, i);
        if (IsParameterOrIntermediate(b)) continue;
        return {IsFinal(b) ? i + 1 : i, true};
    }
    return {bytes.size(), false};
}

// Up to the terminator. As in terminals, an ESC that does not begin ST cuts
// the string short and starts a sequence of its own (a key, or the Esc key
// pressed to get out).
Skipped SkipStringBody(std::string_view bytes, bool osc) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = At(bytes, i);
        if (b == kOscTerminator && osc) return {i + 1, true};
        if (b != kEscape) continue;
        if (i + 1 == bytes.size()) return {i, false};
        return {At(bytes, i + 1) == '\\' ? i + 2 : i, true};
    }
    return {bytes.size(), false};
}

}  // namespace

std::optional<KeyEvent> KeyDecoder::Next(Tail tail) {
    const bool settle = tail == Tail::Settle;
    Parser parser(settle, utf8_, expect_report_);
    std::optional<KeyEvent> event;
    while (!event) {
        if (skipping_ != Skipping::Nothing) {
            SkipTail();
            if (skipping_ != Skipping::Nothing) {
                if (!settle) break;
                // A timeout, or the end of input, also ends what was passed over.
                skipping_ = Skipping::Nothing;
            }
        }
        if (read_ == buffer_.size()) break;
        const Step step = parser.Decode(std::string_view(buffer_).substr(read_));
        if (step.length == 0) break;
        read_ += step.length;
        skipping_ = step.then;
        event = step.event;
    }
    Compact();
    return event;
}

void KeyDecoder::SkipTail() {
    const std::string_view rest = std::string_view(buffer_).substr(read_);
    const Skipped skipped = skipping_ == Skipping::SequenceTail
                                ? SkipSequenceTail(rest)
                                : SkipStringBody(rest, skipping_ == Skipping::OscString);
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
