#pragma once
// The key decoder's cases as tables of bytes and the events they give,
// checked decoded all at once and one byte at a time.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "key_event_print.h"
#include "terminal/vt/key_decoder.h"

namespace terminal::vt::decode_test {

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
inline KeyEvent Report(int row, int column) { return KeyEvent::Report(row, column); }

inline const KeyEvent kEsc = Char(27);

// Each byte of ASCII text as the key it types.
inline std::vector<KeyEvent> Text(std::string_view text) {
    std::vector<KeyEvent> events;
    for (const char c : text) events.push_back(Char(static_cast<unsigned char>(c)));
    return events;
}

inline std::vector<KeyEvent> operator+(std::vector<KeyEvent> events, const std::vector<KeyEvent>& more) {
    events.insert(events.end(), more.begin(), more.end());
    return events;
}

// Everything the decoder makes of the bytes once the input has ended.
inline std::vector<KeyEvent> Settle(KeyDecoder& decoder, std::vector<KeyEvent> events = {}) {
    while (auto event = decoder.Next(KeyDecoder::Tail::Settle)) events.push_back(*event);
    return events;
}

inline std::vector<KeyEvent> Drain(KeyDecoder& decoder, std::vector<KeyEvent> events = {}) {
    while (auto event = decoder.Next()) events.push_back(*event);
    return events;
}

struct DecodeCase {
    std::string name;
    std::string bytes;
    std::vector<KeyEvent> events;
    bool utf8 = true;                         // the locale's character set
    std::vector<KeyString> key_strings = {};  // the terminal's own
};

inline std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

inline std::string CaseName(const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; }

}  // namespace terminal::vt::decode_test
