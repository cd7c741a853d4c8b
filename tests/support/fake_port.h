#pragma once
// A terminal that serves scripted input and records what the console sends
// and which commands it runs: the bytes' port over a scripted stream and host.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "terminal/vt/byte_stream.h"
#include "terminal/vt/host.h"
#include "terminal/vt/vt_port.h"

namespace testing_support {

class FakeTerminal : public terminal::vt::ByteStream, public terminal::vt::Host {
public:
    struct Run {
        std::string program;
        std::vector<std::string> arguments;
    };

    // Input arrives in the chunks given, one chunk per read; when they are
    // used up the input has ended. An empty chunk is a pause in the typing:
    // a read with a time limit times out on it.
    std::deque<std::string> input;
    // Each Read with a time limit past the last chunk times out instead of
    // ending, as long as this is set.
    bool input_stays_open = false;
    std::string output;
    std::vector<Run> runs;
    terminal::RunResult run_result;
    terminal::Size size;
    bool interactive = false;
    bool utf8 = true;
    // Clicks asked for and read, as without --no-mouse.
    bool mouse = true;
    terminal::vt::Capabilities capabilities;
    std::vector<terminal::vt::KeyString> key_strings;
    bool modes_restored = false;
    std::string given_back_at_once;
    // What every write gives; only a write that goes out is recorded.
    terminal::vt::WriteResult write_result;
    std::vector<std::string> complaints;

    void Type(std::string bytes) { input.push_back(std::move(bytes)); }

    // Keyboard and screen are a terminal, which answers the question about
    // its cursor at start as a terminal without REP does.
    void BeTheTerminal() {
        interactive = true;
        Type("\x1b[1;2R");
    }

    terminal::vt::WriteResult Write(std::string_view bytes) override {
        if (write_result.status == terminal::vt::WriteStatus::Written) output.append(bytes);
        return write_result;
    }
    terminal::vt::ReadStatus Read(std::string& into, int timeout_ms) override {
        using terminal::vt::ReadStatus;
        for (;;) {
            if (input.empty()) return input_stays_open && timeout_ms >= 0 ? ReadStatus::Timeout : ReadStatus::Ended;
            std::string chunk = std::move(input.front());
            input.pop_front();
            if (!chunk.empty()) {
                into += chunk;
                return ReadStatus::Input;
            }
            if (timeout_ms >= 0) return ReadStatus::Timeout;
        }
    }
    terminal::Size WindowSize() override { return size; }

    bool Interactive() const override { return interactive; }
    bool Utf8() const override { return utf8; }
    terminal::vt::Capabilities TerminalCapabilities() const override { return capabilities; }
    std::vector<terminal::vt::KeyString> KeyStrings() const override { return key_strings; }
    int TerminatingSignal() const override { return 0; }
    terminal::RunResult RunCommand(const std::string& program, const std::vector<std::string>& arguments) override {
        runs.push_back({program, arguments});
        return run_result;
    }
    void RestoreModes() override { modes_restored = true; }
    void SetGivenBackAtOnce(std::string_view bytes) override { given_back_at_once = bytes; }
    void Complain(std::string_view line) override { complaints.emplace_back(line); }
};

// The VT port over the fake terminal, built when the console first uses
// it, so that a test sets the terminal's fields first.
class FakePort : public FakeTerminal, public terminal::Port {
public:
    terminal::Result Show(const terminal::Frame& frame) override { return Vt().Show(frame); }
    void Bell() override { Vt().Bell(); }
    terminal::Result NextKey(terminal::KeyEvent& key, int timeout_ms) override { return Vt().NextKey(key, timeout_ms); }
    bool KeyWaiting() override { return Vt().KeyWaiting(); }
    void DiscardTypeahead() override { Vt().DiscardTypeahead(); }
    bool Interactive() const override { return interactive; }
    bool NameHolds(std::uint8_t ch) const override { return vt_ ? vt_->NameHolds(ch) : true; }
    terminal::RunResult Run(const std::string& program, const std::vector<std::string>& arguments) override {
        return Vt().Run(program, arguments);
    }
    std::optional<std::pair<int, int>> CursorPosition() const override {
        return vt_ ? vt_->CursorPosition() : std::nullopt;
    }
    terminal::Result Release(const terminal::Frame& frame) override { return Vt().Release(frame); }
    void Complain(std::string_view line) override { FakeTerminal::Complain(line); }

private:
    terminal::vt::VtPort& Vt() {
        if (!vt_) vt_.emplace(static_cast<FakeTerminal&>(*this), static_cast<FakeTerminal&>(*this), mouse);
        return *vt_;
    }

    std::optional<terminal::vt::VtPort> vt_;
};

}  // namespace testing_support
