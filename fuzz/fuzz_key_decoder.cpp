// The key decoder on any bytes, arriving in any pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "terminal/input.h"

namespace {

using fuzz::Require;
using terminal::KeyCode;
using terminal::KeyDecoder;
using terminal::KeyEvent;

constexpr std::size_t kLongestRead = 32;
constexpr std::string_view kUp = "\x1b[A";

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
    }
}

void Drain(KeyDecoder& decoder, KeyDecoder::Tail tail, std::vector<KeyEvent>& events) {
    while (auto event = decoder.Next(tail)) events.push_back(*event);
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
// rxvt's shifted key, which ends there.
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
        bytes += input.ConsumeIntegralInRange<char>(0x40, 0x7E);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool report_expected = input.ConsumeBool();
    const bool csi_only = input.ConsumeBool();
    const std::size_t flags = size - input.remaining_bytes();
    const std::string bytes = csi_only ? CsiSequences(input) : input.ConsumeRemainingBytesAsString();
    // The reads' lengths come from the same data, read from its end, where
    // the flags left off.
    FuzzedDataProvider cuts(data, size - flags);

    // One of the first reads, chosen by the data, is followed by a timeout on a copy.
    const auto timeout_after = cuts.ConsumeIntegralInRange<std::size_t>(0, 15);

    KeyDecoder decoder;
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
    KeyDecoder whole;
    whole.ExpectCursorReport(report_expected);
    whole.Feed(bytes);
    std::vector<KeyEvent> at_once;
    at_once.reserve(bytes.size());
    Drain(whole, KeyDecoder::Tail::Settle, at_once);
    Require(events == at_once, "same keys whatever the reads");

    Require(events.size() <= bytes.size(), "at most one key per byte");
    std::size_t reports = 0;
    for (const KeyEvent& event : events) {
        RequireConsistent(event, report_expected);
        if (event.kind == KeyEvent::Kind::CursorReport) ++reports;
        if (csi_only)
            Require(event.kind == KeyEvent::Kind::Special || event.kind == KeyEvent::Kind::CursorReport,
                    "no character out of a CSI sequence");
    }
    Require(reports <= 1, "one report per question");
    RequireSettlesBeforeUp(decoder);
    return 0;
}
