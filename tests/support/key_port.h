#pragma once
// A port that serves key events as they are, as the Windows console's does:
// for keys no terminal sends as bytes, and the characters a port refuses.
#include <deque>
#include <string>
#include <string_view>

#include "terminal/port.h"

namespace testing_support {

class KeyPort : public terminal::Port {
public:
    std::deque<terminal::KeyEvent> keys;  // when they are used up, the input has ended
    std::string refused;                  // what a name may not hold
    int bells = 0;

    terminal::Result Show(const terminal::Frame&) override { return {}; }
    void Bell() override { ++bells; }
    terminal::Result NextKey(terminal::KeyEvent& key, int) override {
        if (keys.empty()) return {terminal::Outcome::Ended, {}};
        key = keys.front();
        keys.pop_front();
        return {};
    }
    std::optional<terminal::KeyEvent> PeekKey() override {
        if (keys.empty()) return std::nullopt;
        return keys.front();
    }
    void DiscardTypeahead() override { keys.clear(); }
    bool Interactive() const override { return false; }
    bool NameHolds(std::uint8_t ch) const override { return refused.find(static_cast<char>(ch)) == std::string::npos; }
    terminal::RunResult Run(const std::string&, const std::vector<std::string>&) override {
        return terminal::RunStatus::Finished;
    }
    std::optional<std::pair<int, int>> CursorPosition() const override { return std::nullopt; }
    terminal::Result Release(const terminal::Frame&) override { return {}; }
    void Complain(std::string_view) override {}

    void Type(std::string_view text) {
        for (const char ch : text) keys.push_back(terminal::KeyEvent::Char(static_cast<std::uint8_t>(ch)));
    }
};

}  // namespace testing_support
