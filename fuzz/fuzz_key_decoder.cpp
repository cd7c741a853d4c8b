// The key decoder on any bytes, arriving in any pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "terminal/vt/key_decoder.h"

namespace {

using fuzz::Require;
using terminal::KeyCode;
using terminal::vt::KeyDecoder;
using terminal::KeyEvent;

constexpr std::size_t kLongestRead = 32;
constexpr std::string_view kUp = "\x1b[A";
constexpr char kEscape = '\x1b';
constexpr char kBel = '\a';
// The bytes after ESC that begin a sequence or a string.
constexpr std::string_view kIntroducers = "[O]P_^X\x1b";

void RequireConsistent(const KeyEvent& event, bool report_expected) {
    const bool no_key = event.code == KeyCode::None && event.function == 0 && !event.shift && !event.ctrl;
    const bool no_position = event.row == 0 && event.column == 0;
    switch (event.kind) {
    case KeyEvent::Kind::Character:
        // NUL is no key, and a typed DEL is Backspace.
        Require(no_key && no_position && event.ch != 0 && event.ch != 127, "character event");
        break;
    case KeyEvent::Kind::Special:
        Require(event.code != KeyCode::None && event.ch == 0 && no_position, "special key event");
        Require(event.code == KeyCode::Function ? event.function >= 1 && event.function <= 20 : event.function == 0,
                "function key number");
        break;
    case KeyEvent::Kind::NotInCodePage:
        Require(no_key && no_position && event.ch == 0, "character not in the code page");
        break;
    case KeyEvent::Kind::CursorReport:
        Require(report_expected && event.row >= 1 && event.column >= 1, "cursor report");
        break;
    case KeyEvent::Kind::KeyboardProtocolReport:
    case KeyEvent::Kind::ModeReport:
        Require(no_key && event.value >= 0 && event.mode >= 0, "answer");
        break;
    }
}

void Drain(KeyDecoder& decoder, KeyDecoder::Tail tail, std::vector<KeyEvent>& events) {
    while (auto event = decoder.Next(tail)) events.push_back(*event);
}

std::vector<KeyEvent> AllAtOnce(std::string_view bytes, bool report_expected, bool utf8) {
    KeyDecoder decoder(utf8);
    decoder.ExpectCursorReport(report_expected);
    decoder.Feed(bytes);
    std::vector<KeyEvent> events;
    events.reserve(bytes.size());
    Drain(decoder, KeyDecoder::Tail::Settle, events);
    return events;
}

// After a timeout nothing is left over: a key that comes next decodes as
// itself, whatever came before, even when its bytes arrive one by one.
void RequireSettlesBeforeUp(KeyDecoder decoder) {
    std::vector<KeyEvent> events;
    Drain(decoder, KeyDecoder::Tail::Settle, events);
    Require(!decoder.HasPartial(), "nothing left after a timeout");
    events.clear();
    for (const char byte : kUp) {
        decoder.Feed(std::string_view(&byte, 1));
        Drain(decoder, KeyDecoder::Tail::Wait, events);
    }
    Require(events.size() == 1 && events[0] == KeyEvent::Key(KeyCode::Up) && !decoder.HasPartial(),
            "Up after a timeout");
}

// Well-formed CSI sequences: parameter bytes, intermediate bytes, a final
// byte. An intermediate '$' straight after a number is left out: that is
// rxvt's shifted key, which ends there. So is CSI M alone, which three bytes
// of an X10 mouse report follow.
std::string CsiSequences(FuzzedDataProvider& input) {
    std::string bytes;
    while (input.remaining_bytes() > 0) {
        bytes += "\x1b[";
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
    }
    return bytes;
}

// What terminals send unasked: X10 and SGR mouse reports, and OSC, DCS,
// APC, PM and SOS strings whose bodies hold any bytes that do not end them.
std::string Reports(FuzzedDataProvider& input) {
    static constexpr std::string_view kStrings = "]P_^X";
    constexpr std::size_t kX10 = kStrings.size();
    constexpr std::size_t kSgr = kStrings.size() + 1;
    std::string bytes;
    while (input.remaining_bytes() > 0) {
        const auto kind = input.ConsumeIntegralInRange<std::size_t>(0, kSgr);
        if (kind == kX10) {
            bytes += "\x1b[M";
            for (int i = 0; i < 3; ++i) bytes += input.ConsumeIntegral<char>();
            continue;
        }
        if (kind == kSgr) {
            bytes += "\x1b[<";
            for (int i = 0; i < 3; ++i) {
                if (i > 0) bytes += ';';
                bytes += std::to_string(input.ConsumeIntegralInRange<int>(0, 999));
            }
            bytes += input.ConsumeBool() ? 'M' : 'm';
            continue;
        }
        const bool osc = kStrings[kind] == ']';
        bytes += kEscape;
        bytes += kStrings[kind];
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 40);
        for (std::size_t i = 0; i < length; ++i) {
            const char b = input.ConsumeIntegral<char>();
            bytes += b == kEscape || (osc && b == kBel) ? 'x' : b;
        }
        bytes += osc && input.ConsumeBool() ? std::string_view(&kBel, 1) : "\x1b\\";
    }
    return bytes;
}

enum class Input { Bytes, CsiSequences, Reports };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto options = input.ConsumeIntegral<std::uint8_t>();
    const bool report_expected = (options & 1) != 0;
    const bool utf8 = (options & 2) == 0;
    const auto kind = static_cast<Input>(input.ConsumeIntegralInRange<int>(0, 2));
    const std::size_t flags = size - input.remaining_bytes();
    const std::string bytes = kind == Input::CsiSequences ? CsiSequences(input)
                              : kind == Input::Reports    ? Reports(input)
                                                          : input.ConsumeRemainingBytesAsString();
    // The reads' lengths come from the same data, read from its end, where
    // the flags left off.
    FuzzedDataProvider cuts(data, size - flags);

    // One of the first reads, chosen by the data, is followed by a timeout on a copy.
    const auto timeout_after = cuts.ConsumeIntegralInRange<std::size_t>(0, 15);

    KeyDecoder decoder(utf8);
    decoder.ExpectCursorReport(report_expected);
    std::vector<KeyEvent> events;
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
    Require(events == AllAtOnce(bytes, report_expected, utf8), "same keys whatever the reads");

    // An ESC that begins nothing is the Esc key, and the bytes after it
    // make the keys they make on their own.
    if (bytes.size() >= 2 && bytes[0] == kEscape && kIntroducers.find(bytes[1]) == std::string_view::npos) {
        std::vector<KeyEvent> escape_then_rest{KeyEvent::Char(27)};
        const std::vector<KeyEvent> rest = AllAtOnce(std::string_view(bytes).substr(1), report_expected, utf8);
        escape_then_rest.insert(escape_then_rest.end(), rest.begin(), rest.end());
        Require(events == escape_then_rest, "Esc, then keys of their own");
    }

    Require(events.size() <= bytes.size(), "at most one key per byte");
    if (kind == Input::Reports)
        Require(std::all_of(events.begin(), events.end(), [](const KeyEvent& event) { return event.IsAnswer(); }),
                "no key out of what a terminal reports");
    std::size_t reports = 0;
    for (const KeyEvent& event : events) {
        RequireConsistent(event, report_expected);
        if (event.kind == KeyEvent::Kind::CursorReport) ++reports;
        if (kind == Input::CsiSequences)
            Require(event.kind == KeyEvent::Kind::Special || event.IsAnswer(),
                    "no character out of a CSI sequence");
        if (!utf8) Require(event.kind != KeyEvent::Kind::Character || event.ch < 0x80, "only ASCII outside UTF-8");
    }
    Require(reports <= 1, "one report per question");
    RequireSettlesBeforeUp(decoder);
    return 0;
}
