#pragma once
// The terminal the console and the launcher are tested on: keys come in as
// a test scripts them, and what the console hands the port is recorded as
// it was handed over: each frame shown, the bells, the commands run, the
// release and the complaints.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/port.h"

namespace testing_support {

// Keys as a test types them: text, each character the key of its code page
// 437 code, and keys of their own, joined with +.
struct Keys {
    Keys(std::string_view text) {
        for (const char ch : text) events.push_back(terminal::KeyEvent::Char(static_cast<std::uint8_t>(ch)));
    }
    Keys(const char* text) : Keys(std::string_view(text)) {}
    Keys(const std::string& text) : Keys(std::string_view(text)) {}
    Keys(const terminal::KeyEvent& key) : events{key} {}

    friend Keys operator+(Keys keys, const Keys& more) {
        keys.events.insert(keys.events.end(), more.events.begin(), more.events.end());
        return keys;
    }

    std::vector<terminal::KeyEvent> events;
};

class ScriptedPort : public terminal::Port {
public:
    struct Shown {
        terminal::Frame frame;
        bool bell = false;  // rung since the frame before
    };
    struct Ran {
        std::string program;
        std::vector<std::string> arguments;
        terminal::Frame over;      // the picture on the terminal when it started
        std::size_t shown_before;  // how many frames had been shown then
    };
    struct Complaint {
        std::string line;
        bool given_back = true;  // said once the terminal had been given back
        friend bool operator==(const Complaint&, const Complaint&) = default;
        friend void PrintTo(const Complaint& c, std::ostream* out) {
            *out << '"' << c.line << '"' << (c.given_back ? "" : " before the terminal was given back");
        }
    };

    // ---- Keys in ----

    // Keys typed ahead: they have come in with the keys typed before them.
    void Type(const Keys& keys) { script_.insert(script_.end(), keys.events.begin(), keys.events.end()); }
    // The keys typed after the pause arrive later: a wait with a time limit
    // runs out before them, a wait without one gets them.
    void Pause() { script_.emplace_back(); }
    // What a wait meets once the keys are used up: the end of input, or a
    // terminating signal (Terminated).
    terminal::Outcome at_end = terminal::Outcome::Ended;
    // Called while a command runs: keys typed then arrive after it.
    std::function<void()> while_running;

    // The keys not read yet, pauses left out.
    std::vector<terminal::KeyEvent> KeysLeft() const {
        std::vector<terminal::KeyEvent> left;
        for (const auto& entry : script_)
            if (entry) left.push_back(*entry);
        return left;
    }

    // ---- The terminal and the system ----

    bool interactive = false;
    std::string refused;  // what a name may not hold
    terminal::RunResult run_result;
    std::optional<std::pair<int, int>> cursor_after_run;
    terminal::Result show_result;  // what every Show and Release give

    // ---- What the console handed over ----

    std::vector<Shown> shown;  // each frame that went out
    std::vector<Ran> runs;
    std::vector<Shown> releases;
    std::vector<Complaint> complaints;

    // The bells that went out, each with a frame shown or the release.
    int Bells() const {
        int bells = 0;
        for (const auto* records : {&shown, &releases})
            for (const Shown& record : *records) bells += record.bell ? 1 : 0;
        return bells;
    }

    // ---- The port ----

    terminal::Result Show(const terminal::Frame& frame) override {
        if (show_result.outcome == terminal::Outcome::Done) shown.push_back({frame, std::exchange(bell_, false)});
        return show_result;
    }
    void Bell() override { bell_ = true; }
    terminal::Result NextKey(terminal::KeyEvent& key, int timeout_ms) override {
        for (;;) {
            if (script_.empty()) return {at_end, {}};
            if (const std::optional<terminal::KeyEvent> next = script_.front()) {
                key = *next;
                script_.pop_front();
                return {};
            }
            if (timeout_ms >= 0) return {terminal::Outcome::Timeout, {}};
            script_.pop_front();
        }
    }
    std::optional<terminal::KeyEvent> PeekKey() override {
        if (const terminal::KeyEvent* key = TypedAhead()) return *key;
        return std::nullopt;
    }
    void DiscardTypeahead() override {
        while (TypedAhead() != nullptr) script_.pop_front();
    }
    bool Interactive() const override { return interactive; }
    bool NameHolds(std::uint8_t ch) const override { return refused.find(static_cast<char>(ch)) == std::string::npos; }
    terminal::RunResult RunTool(const std::string& program, const std::vector<std::string>& arguments) override {
        runs.push_back({program, arguments, shown.empty() ? terminal::Frame{} : shown.back().frame, shown.size()});
        if (while_running) while_running();
        return run_result;
    }
    std::optional<std::pair<int, int>> CursorPosition() const override { return cursor_after_run; }
    terminal::Result Release(const terminal::Frame& frame) override {
        releases.push_back({frame, std::exchange(bell_, false)});
        return show_result;
    }
    void Complain(std::string_view line) override { complaints.push_back({std::string(line), !releases.empty()}); }

private:
    // The next key, if it has come in already.
    const terminal::KeyEvent* TypedAhead() const {
        return !script_.empty() && script_.front() ? &*script_.front() : nullptr;
    }

    std::deque<std::optional<terminal::KeyEvent>> script_;  // a key, or a pause
    bool bell_ = false;
};

}  // namespace testing_support
