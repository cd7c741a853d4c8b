// The key decoder on any bytes, arriving in any pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "check.h"
#include "terminal/vt/key_decoder.h"

namespace {

using fuzz::Require;
using terminal::KeyCode;
using terminal::KeyEvent;
using terminal::vt::Answer;
using terminal::vt::CursorPositionReport;
using terminal::vt::CursorStyleReport;
using terminal::vt::KeyboardProtocolReport;
using terminal::vt::KeyDecoder;
using terminal::vt::KeyString;
using terminal::vt::ModeReport;

using Decoded = std::variant<KeyEvent, Answer>;

constexpr std::size_t kLongestRead = 32;
constexpr std::string_view kUp = "\x1b[A";
constexpr char kEscape = '\x1b';
constexpr char kBel = '\a';
// The bytes after ESC that begin a sequence or a string.
constexpr std::string_view kIntroducers = "[O]P_^X\x1b";

// Key strings of terminfo entries that read bytes otherwise than the
// decoder's tables: cons25's, vt52's, sun's, one inside another.
const std::vector<KeyString>& OddKeyStrings() {
    static const std::vector<KeyString> strings = {
        {"\x1b[M", KeyEvent::Fn(1)},
        {"\x1b[O", KeyEvent::Fn(3)},
        {"\x1b[P", KeyEvent::Fn(4)},
        {"\x1b[L", KeyEvent::Key(KeyCode::Insert)},
        {"\x1b"
         "A",
         KeyEvent::Key(KeyCode::Up)},
        {"\x1bP", KeyEvent::Fn(1)},
        {"\x1b[224z", KeyEvent::Fn(1)},
        {"\x1bO", KeyEvent::Key(KeyCode::Home)},
        {"\x7f", KeyEvent::Key(KeyCode::Delete)},
    };
    return strings;
}

struct Setting {
    bool report_expected;
    bool utf8;
    bool key_strings;

    KeyDecoder Decoder() const {
        KeyDecoder decoder(utf8, key_strings ? OddKeyStrings() : std::vector<KeyString>{});
        decoder.ExpectCursorReport(report_expected);
        return decoder;
    }
};

bool IsKey(const Decoded& decoded) { return std::holds_alternative<KeyEvent>(decoded); }

// A key that no report gives: a mouse report's button is the one key a report makes.
bool IsTypedKey(const Decoded& decoded) {
    const auto* key = std::get_if<KeyEvent>(&decoded);
    return key != nullptr && key->kind != KeyEvent::Kind::Press && key->kind != KeyEvent::Kind::Release;
}

void RequireConsistent(const KeyEvent& event) {
    const bool no_key = event.code == KeyCode::None && event.function == 0 && !event.shift && !event.ctrl;
    const bool no_position = event.row == 0 && event.column == 0;
    switch (event.kind) {
    case KeyEvent::Kind::Character:
        // NUL is no key, and a typed DEL is Backspace.
        Require(no_key && no_position && event.ch != 0 && event.ch != 127, "character event");
        break;
    case KeyEvent::Kind::Special:
        Require(event.code != KeyCode::None && no_position && event.ch == 0, "special key event");
        Require(event.code == KeyCode::Function ? event.function >= 1 && event.function <= 20 : event.function == 0,
                "function key number");
        break;
    case KeyEvent::Kind::NotInCodePage:
        Require(no_key && no_position && event.ch == 0, "character not in the code page");
        break;
    case KeyEvent::Kind::Press:
    case KeyEvent::Kind::Release:
        Require(no_key && event.ch == 0 && event.row >= 1 && event.column >= 1 && event.pressed_row == 0 &&
                    event.pressed_column == 0,
                "mouse button");
        break;
    case KeyEvent::Kind::Click: Require(false, "a click, which only a port makes"); break;
    }
}

void RequireConsistent(const Answer& answer, bool report_expected) {
    if (const auto* cursor = std::get_if<CursorPositionReport>(&answer)) {
        // Row 1 is also modified F3, unless a report is awaited.
        Require(cursor->row >= 1 && cursor->column >= 1 && (cursor->row > 1 || report_expected), "cursor report");
    } else if (const auto* keyboard = std::get_if<KeyboardProtocolReport>(&answer)) {
        Require(keyboard->flags >= 0 && keyboard->flags <= 31, "keyboard protocol answer");
    } else if (const auto* mode = std::get_if<ModeReport>(&answer)) {
        Require(mode->mode >= 0 && mode->value >= 0, "mode answer");
    } else if (const auto* style = std::get_if<CursorStyleReport>(&answer)) {
        Require(style->style >= 0 && style->style <= 6, "cursor style answer");
    }
}

void Drain(KeyDecoder& decoder, KeyDecoder::Tail tail, std::vector<Decoded>& events) {
    for (std::deque<KeyEvent> keys;; keys.clear()) {
        const std::optional<Answer> answer = decoder.Next(keys, tail);
        events.insert(events.end(), keys.begin(), keys.end());
        if (answer) events.emplace_back(*answer);
        if (!answer && keys.empty()) return;
    }
}

std::vector<Decoded> AllAtOnce(std::string_view bytes, const Setting& setting) {
    KeyDecoder decoder = setting.Decoder();
    decoder.Feed(bytes);
    std::vector<Decoded> events;
    events.reserve(bytes.size());
    Drain(decoder, KeyDecoder::Tail::Settle, events);
    return events;
}

// After a timeout nothing is left that may begin a key, only a report
// still to come: a key that comes next decodes as itself, whatever came
// before, even when its bytes arrive one by one.
void RequireSettlesBeforeUp(KeyDecoder decoder) {
    std::vector<Decoded> events;
    Drain(decoder, KeyDecoder::Tail::Timeout, events);
    Require(!decoder.AwaitsTimeout(), "nothing left for a timeout after one");
    events.clear();
    for (const char byte : kUp) {
        decoder.Feed(std::string_view(&byte, 1));
        Drain(decoder, KeyDecoder::Tail::Wait, events);
    }
    Require(events.size() == 1 && events[0] == Decoded(KeyEvent::Key(KeyCode::Up)) && !decoder.HasPartial(),
            "Up after a timeout");
}

// Well-formed CSI sequences: parameter bytes, intermediate bytes, a final
// byte. An intermediate '$' straight after a number is left out: that is
// rxvt's shifted key, which ends there. So is CSI M alone, which three bytes
// of an X10 mouse report follow.
std::vector<std::string> CsiSequences(FuzzedDataProvider& input) {
    std::vector<std::string> sequences;
    while (input.remaining_bytes() > 0) {
        std::string bytes = "\x1b[";
        const auto parameters = input.ConsumeIntegralInRange<std::size_t>(0, 70);
        bool only_digits = parameters > 0;
        for (std::size_t i = 0; i < parameters; ++i) {
            const char b = input.ConsumeIntegralInRange<char>(0x30, 0x3F);
            only_digits = only_digits && b <= '9';
            bytes += b;
        }
        const auto intermediates = input.ConsumeIntegralInRange<std::size_t>(0, 2);
        for (std::size_t i = 0; i < intermediates; ++i) {
            char b = input.ConsumeIntegralInRange<char>(0x20, 0x2F);
            if (i == 0 && only_digits && b == '$') b = '#';
            bytes += b;
        }
        const char final = input.ConsumeIntegralInRange<char>(0x40, 0x7E);
        bytes += parameters == 0 && intermediates == 0 && final == 'M' ? 'N' : final;
        sequences.push_back(std::move(bytes));
    }
    return sequences;
}

// What terminals send unasked or answer: X10 and SGR mouse reports, OSC,
// DCS, APC, PM and SOS strings whose bodies hold any bytes that do not end
// them, and the answers about the keyboard protocol, a mode, the cursor's
// style and its position (below row 1, where it is no key).
std::vector<std::string> Reports(FuzzedDataProvider& input) {
    static constexpr std::string_view kStrings = "]P_^X";
    enum Kind : std::size_t { kX10 = kStrings.size(), kSgr, kProtocol, kMode, kStyle, kCursor, kLast = kCursor };
    std::vector<std::string> reports;
    const auto number = [&input](int low, int high) { return std::to_string(input.ConsumeIntegralInRange(low, high)); };
    while (input.remaining_bytes() > 0) {
        std::string bytes;
        switch (const auto kind = input.ConsumeIntegralInRange<std::size_t>(0, kLast)) {
        case kX10:
            bytes = "\x1b[M";
            for (int i = 0; i < 3; ++i) bytes += input.ConsumeIntegral<char>();
            break;
        case kSgr:
            bytes = "\x1b[<" + number(0, 999) + ";" + number(0, 999) + ";" + number(0, 999);
            bytes += input.ConsumeBool() ? 'M' : 'm';
            break;
        case kProtocol: bytes = "\x1b[?" + number(0, 99) + "u"; break;
        case kMode: bytes = "\x1b[?" + number(0, 9999) + ";" + number(0, 4) + "$y"; break;
        case kStyle: bytes = "\x1bP1$r" + number(0, 999) + " q\x1b\\"; break;
        case kCursor: bytes = "\x1b[" + number(2, 999) + ";" + number(1, 999) + "R"; break;
        default: {
            const bool osc = kStrings[kind] == ']';
            bytes = {kEscape, kStrings[kind]};
            const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 40);
            for (std::size_t i = 0; i < length; ++i) {
                const char b = input.ConsumeIntegral<char>();
                bytes += b == kEscape || (osc && b == kBel) ? 'x' : b;
            }
            bytes += osc && input.ConsumeBool() ? std::string_view(&kBel, 1) : "\x1b\\";
        }
        }
        reports.push_back(std::move(bytes));
    }
    return reports;
}

// Keys of the keyboard protocol and of modifyOtherKeys, with their event
// type: the same key may come pressed, repeated or released.
struct ProtocolKey {
    std::string head;  // up to the modifiers
    std::string modifiers;
    std::string tail;  // after the event type
    int event;         // 0 left out, 1 press, 2 repeat, 3 release, 4 unknown

    std::string With(int event_type) const {
        return head + modifiers + (event_type == 0 ? "" : ":" + std::to_string(event_type)) + tail;
    }
};

ProtocolKey NextProtocolKey(FuzzedDataProvider& input) {
    static constexpr std::string_view kLetterFinals = "ABCDEFHPQS";
    static constexpr int kNumbers[] = {2, 3, 5, 6, 11, 13, 15, 17, 24, 57427};
    const auto code = [&input] {
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: return input.ConsumeIntegralInRange(0, 127);
        case 1: return input.ConsumeIntegralInRange(57344, 57460);
        case 2: return input.ConsumeIntegralInRange(128, 0x24F);
        default: return input.ConsumeIntegralInRange(0, 0x110000);
        }
    };
    ProtocolKey key;
    key.modifiers = std::to_string(input.ConsumeIntegralInRange(1, 256));
    key.event = input.ConsumeIntegralInRange(0, 4);
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: {
        key.head = "\x1b[" + std::to_string(code());
        for (int alternates = input.ConsumeIntegralInRange(0, 2); alternates > 0; --alternates)
            key.head += ":" + (input.ConsumeBool() ? std::to_string(code()) : "");
        key.head += ";";
        for (int text = input.ConsumeIntegralInRange(0, 3), i = 0; i < text; ++i)
            key.tail += (i == 0 ? ";" : ":") + std::to_string(code());
        key.tail += "u";
        break;
    }
    case 1:
        key.head = "\x1b[1;";
        key.tail =
            std::string(1, kLetterFinals[input.ConsumeIntegralInRange<std::size_t>(0, kLetterFinals.size() - 1)]);
        break;
    default:
        key.head = "\x1b[" + std::to_string(kNumbers[input.ConsumeIntegralInRange<std::size_t>(0, 9)]) + ";";
        key.tail = "~";
    }
    return key;
}

// xterm's modifyOtherKeys knows no event types.
std::string ModifyOtherKey(FuzzedDataProvider& input) {
    return "\x1b[27;" + std::to_string(input.ConsumeIntegralInRange(1, 16)) + ";" +
           std::to_string(input.ConsumeIntegralInRange(0, 0x2FF)) + "~";
}

// Each alone: a release is no key, a repeat is the press, and what comes
// out are keys, at most one a character of the key's text.
std::vector<std::string> ProtocolKeys(FuzzedDataProvider& input, const Setting& setting) {
    std::vector<std::string> keys;
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeIntegralInRange(0, 3) == 0) {
            keys.push_back(ModifyOtherKey(input));
            Require(AllAtOnce(keys.back(), {false, setting.utf8, false}).size() <= 1, "one key of modifyOtherKeys");
            continue;
        }
        const ProtocolKey key = NextProtocolKey(input);
        keys.push_back(key.With(key.event));
        const std::vector<Decoded> events = AllAtOnce(keys.back(), {false, setting.utf8, false});
        if (key.event >= 3) Require(events.empty(), "no key from a release");
        if (key.event == 2) Require(events == AllAtOnce(key.With(1), {false, setting.utf8, false}), "repeat as press");
        if (key.event == 1) Require(events == AllAtOnce(key.With(0), {false, setting.utf8, false}), "press by default");
        Require(std::all_of(events.begin(), events.end(), IsKey), "only keys from a key");
        Require(events.size() <= 3, "at most a key per character of its text");
    }
    return keys;
}

enum class Input { Bytes, CsiSequences, Reports, ProtocolKeys, kLast = ProtocolKeys };

// The bytes of a report that no key begins with: CSI and a private marker,
// or DECRQSS's answer.
std::size_t NoKeyHead(std::string_view report) {
    if (report.size() > 2 && report.starts_with("\x1b[") &&
        std::string_view("<=>?").find(report[2]) != std::string_view::npos)
        return 3;
    if (report.starts_with("\x1bP1$")) return 4;
    return 0;
}

// On a slow link: a report whose start no key has waits for its rest
// however slowly it comes, the time limit running out between every two
// bytes after that start, and makes what it makes at once: at most one
// key, never a typed one.
void RequireSlowReportsWhole(const std::vector<std::string>& reports, const Setting& setting) {
    for (const std::string& report : reports) {
        const std::size_t head = NoKeyHead(report);
        if (head == 0) continue;
        KeyDecoder decoder = setting.Decoder();
        std::vector<Decoded> events;
        decoder.Feed(std::string_view(report).substr(0, head));
        for (std::size_t at = head; at < report.size(); ++at) {
            Drain(decoder, KeyDecoder::Tail::Timeout, events);
            decoder.Feed(std::string_view(report).substr(at, 1));
        }
        Drain(decoder, KeyDecoder::Tail::Timeout, events);
        Require(!decoder.HasPartial(), "a slow report taken whole");
        Require(events == AllAtOnce(report, setting), "a slow report as one at once");
        Require(events.size() <= 1 && std::none_of(events.begin(), events.end(), IsTypedKey),
                "at most one key, and none typed, out of a slow report");
    }
}

// Each piece is taken whole by itself: decoding them one after another
// gives what decoding them all at once gives.
void RequireWholePieces(const std::vector<std::string>& pieces, const std::vector<Decoded>& all, const Setting& setting,
                        Input kind) {
    KeyDecoder decoder = setting.Decoder();
    std::vector<Decoded> events;
    for (const std::string& piece : pieces) {
        const std::size_t before = events.size();
        decoder.Feed(piece);
        Drain(decoder, KeyDecoder::Tail::Settle, events);
        Require(!decoder.HasPartial(), "a piece taken whole");
        // Characters come out of CSI sequences only in the keyboard protocol's forms.
        const bool protocol = piece.back() == 'u' || piece.back() == '~';
        if (kind == Input::CsiSequences && !protocol) {
            Require(std::none_of(events.begin() + static_cast<std::ptrdiff_t>(before), events.end(),
                                 [](const Decoded& event) {
                                     const auto* key = std::get_if<KeyEvent>(&event);
                                     return key != nullptr && key->kind == KeyEvent::Kind::Character;
                                 }),
                    "no character out of a CSI sequence");
        }
    }
    Require(events == all, "pieces one after another as all at once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto options = input.ConsumeIntegral<std::uint8_t>();
    const Setting setting{(options & 1) != 0, (options & 2) == 0, (options & 4) != 0};
    const auto kind = static_cast<Input>(input.ConsumeIntegralInRange<int>(0, static_cast<int>(Input::kLast)));
    const std::size_t flags = size - input.remaining_bytes();
    std::vector<std::string> pieces;
    switch (kind) {
    case Input::Bytes: pieces = {input.ConsumeRemainingBytesAsString()}; break;
    case Input::CsiSequences: pieces = CsiSequences(input); break;
    case Input::Reports: pieces = Reports(input); break;
    case Input::ProtocolKeys: pieces = ProtocolKeys(input, setting); break;
    }
    std::string bytes;
    for (const std::string& piece : pieces) bytes += piece;
    // The reads' lengths come from the same data, read from its end, where
    // the flags left off.
    FuzzedDataProvider cuts(data, size - flags);

    // One of the first reads, chosen by the data, is followed by a timeout on a copy.
    const auto timeout_after = cuts.ConsumeIntegralInRange<std::size_t>(0, 15);

    KeyDecoder decoder = setting.Decoder();
    std::vector<Decoded> events;
    events.reserve(bytes.size());
    for (std::size_t at = 0, read = 0; at < bytes.size(); ++read) {
        const std::size_t rest = bytes.size() - at;
        const std::size_t length = cuts.remaining_bytes() > 0
                                       ? std::min(cuts.ConsumeIntegralInRange<std::size_t>(0, kLongestRead), rest)
                                       : rest;
        decoder.Feed(std::string_view(bytes).substr(at, length));
        at += length;
        Drain(decoder, KeyDecoder::Tail::Wait, events);
        if (read == timeout_after) RequireSettlesBeforeUp(decoder);
    }
    Drain(decoder, KeyDecoder::Tail::Settle, events);
    Require(!decoder.HasPartial(), "buffer empty at the end");

    // The pieces the bytes came in must not matter: a decision taken while
    // bytes were still to come is the one taken with all of them at hand.
    Require(events == AllAtOnce(bytes, setting), "same keys whatever the reads");

    // Without the odd key strings: an ESC that begins nothing is the Esc
    // key, the bytes after it make the keys they make on their own, and
    // what a terminal reports is never a key.
    if (!setting.key_strings) {
        if (bytes.size() >= 2 && bytes[0] == kEscape && kIntroducers.find(bytes[1]) == std::string_view::npos) {
            std::vector<Decoded> escape_then_rest{KeyEvent::Char(27)};
            const std::vector<Decoded> rest = AllAtOnce(std::string_view(bytes).substr(1), setting);
            escape_then_rest.insert(escape_then_rest.end(), rest.begin(), rest.end());
            Require(events == escape_then_rest, "Esc, then keys of their own");
        }
        if (kind != Input::Bytes) RequireWholePieces(pieces, events, setting, kind);
        if (kind == Input::Reports) {
            Require(std::none_of(events.begin(), events.end(), IsTypedKey), "no typed key out of a report");
            RequireSlowReportsWhole(pieces, setting);
        }
    }

    Require(events.size() <= bytes.size(), "at most one key per byte");
    std::size_t row_one_reports = 0;
    for (const Decoded& event : events) {
        if (const auto* answer = std::get_if<Answer>(&event)) {
            RequireConsistent(*answer, setting.report_expected);
            const auto* cursor = std::get_if<CursorPositionReport>(answer);
            if (cursor != nullptr && cursor->row == 1) ++row_one_reports;
            continue;
        }
        const KeyEvent& key = std::get<KeyEvent>(event);
        RequireConsistent(key);
        if (!setting.utf8) Require(key.kind != KeyEvent::Kind::Character || key.ch < 0x80, "only ASCII outside UTF-8");
    }
    Require(row_one_reports <= 1, "one report at row 1 per question");
    RequireSettlesBeforeUp(decoder);
    return 0;
}
