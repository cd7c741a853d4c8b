#pragma once
// The key decoder's cases as tables of bytes and the events they give,
// checked decoded all at once and one byte at a time.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "key_event_print.h"
#include "terminal/vt/key_decoder.h"

namespace terminal::vt {

inline void PrintTo(const CursorPositionReport& answer, std::ostream* out) {
    *out << "CursorPositionReport{" << answer.row << ";" << answer.column << "}";
}
inline void PrintTo(const KeyboardProtocolReport& answer, std::ostream* out) {
    *out << "KeyboardProtocolReport{" << answer.flags << "}";
}
inline void PrintTo(const ModeReport& answer, std::ostream* out) {
    *out << "ModeReport{" << answer.mode << ";" << answer.value << "}";
}
inline void PrintTo(const CursorStyleReport& answer, std::ostream* out) {
    *out << "CursorStyleReport{" << answer.style << "}";
}

}  // namespace terminal::vt

namespace terminal::vt::decode_test {

// What the decoder gives, one at a time: a key, or an answer.
using Decoded = std::variant<KeyEvent, Answer>;

enum Modifier : unsigned { kShift = 1, kAlt = 2, kCtrl = 4 };

inline KeyEvent Key(KeyCode code, unsigned modifiers = 0) {
    return KeyEvent::Key(code, (modifiers & kShift) != 0, (modifiers & kAlt) != 0, (modifiers & kCtrl) != 0);
}

inline KeyEvent Fn(int number, unsigned modifiers = 0) {
    return KeyEvent::Fn(number, (modifiers & kShift) != 0, (modifiers & kAlt) != 0, (modifiers & kCtrl) != 0);
}

inline KeyEvent Char(unsigned char code, unsigned modifiers = 0) {
    return KeyEvent::Char(code, (modifiers & kAlt) != 0);
}

inline KeyEvent NotInCodePage() { return KeyEvent::NotInCodePage(); }
inline Decoded Report(int row, int column) { return CursorPositionReport{row, column}; }

inline const KeyEvent kEsc = Char(27);

// Each byte of ASCII text as the key it types.
inline std::vector<Decoded> Text(std::string_view text) {
    std::vector<Decoded> events;
    for (const char c : text) events.push_back(Char(static_cast<unsigned char>(c)));
    return events;
}

template <class More>
std::vector<Decoded> operator+(std::vector<Decoded> events, const std::vector<More>& more) {
    events.insert(events.end(), more.begin(), more.end());
    return events;
}

// Decodes one key or answer more into `events`; false where the bytes make neither yet.
inline bool DecodeNext(KeyDecoder& decoder, KeyDecoder::Tail tail, std::vector<Decoded>& events) {
    std::deque<KeyEvent> keys;
    const std::optional<Answer> answer = decoder.Next(keys, tail);
    events.insert(events.end(), keys.begin(), keys.end());
    if (answer) events.emplace_back(*answer);
    return answer || !keys.empty();
}

// The next key or answer, for bytes that make one key at a time.
inline std::optional<Decoded> DecodeOne(KeyDecoder& decoder, KeyDecoder::Tail tail = KeyDecoder::Tail::Wait) {
    std::vector<Decoded> events;
    if (!DecodeNext(decoder, tail, events)) return std::nullopt;
    EXPECT_EQ(events.size(), 1u);
    return events.front();
}

// Everything the decoder makes of the bytes once the input has ended.
inline std::vector<Decoded> Settle(KeyDecoder& decoder, std::vector<Decoded> events = {}) {
    while (DecodeNext(decoder, KeyDecoder::Tail::Settle, events)) {
    }
    return events;
}

inline std::vector<Decoded> Drain(KeyDecoder& decoder, std::vector<Decoded> events = {}) {
    while (DecodeNext(decoder, KeyDecoder::Tail::Wait, events)) {
    }
    return events;
}

struct DecodeCase {
    std::string name;
    std::string bytes;
    std::vector<Decoded> events;
    bool utf8 = true;                         // the locale's character set
    std::vector<KeyString> key_strings = {};  // the terminal's own
};

inline std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

inline std::string CaseName(const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; }

}  // namespace terminal::vt::decode_test
