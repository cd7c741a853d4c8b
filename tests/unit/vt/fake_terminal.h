#pragma once
// A terminal that speaks bytes, for the VT port: it serves scripted input,
// records what is written and which commands run, and gives the port over
// it.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/vt/byte_stream.h"
#include "terminal/vt/host.h"
#include "terminal/vt/vt_port.h"

namespace terminal::vt::fake {

class FakeTerminal : public ByteStream, public Host {
public:
    struct Run {
        std::string program;
        std::vector<std::string> arguments;
        std::string written_before;  // all the output up to its start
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
    RunResult run_result;
    Size size;
    bool interactive = false;
    bool utf8 = true;
    // Clicks asked for and read, as without --no-mouse.
    bool mouse = true;
    Capabilities capabilities;
    std::vector<KeyString> key_strings;
    bool modes_restored = false;
    std::string given_back_at_once;
    // What every write gives; only a write that goes out is recorded.
    WriteResult write_result;
    std::vector<std::string> complaints;

    void Type(std::string bytes) { input.push_back(std::move(bytes)); }

    // Keyboard and screen are a terminal, which answers the question about
    // its cursor at start as a terminal without REP does.
    void BeTheTerminal() {
        interactive = true;
        Type("\x1b[1;2R");
    }

    WriteResult Write(std::string_view bytes) override {
        if (write_result.status == WriteStatus::Written) output.append(bytes);
        return write_result;
    }
    ReadStatus Read(std::string& into, int timeout_ms) override {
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
    Size WindowSize() override { return size; }

    bool Interactive() const override { return interactive; }
    bool Utf8() const override { return utf8; }
    Capabilities TerminalCapabilities() const override { return capabilities; }
    std::vector<KeyString> KeyStrings() const override { return key_strings; }
    int TerminatingSignal() const override { return 0; }
    RunResult RunTool(const std::string& program, const std::vector<std::string>& arguments) override {
        runs.push_back({program, arguments, output});
        return run_result;
    }
    void RestoreModes() override { modes_restored = true; }
    void SetGivenBackAtOnce(std::string_view bytes) override { given_back_at_once = bytes; }
    void Complain(std::string_view line) override { complaints.emplace_back(line); }

    // The VT port over this terminal, built at its first use, so that a
    // test sets the terminal's fields first.
    VtPort& Port() {
        if (!port_) port_.emplace(*this, *this, mouse);
        return *port_;
    }

private:
    std::optional<VtPort> port_;
};

// A frame with a row of text painted, as the console would hand it over.
inline Frame RowFrame(char ch) {
    Frame frame;
    for (int column = 1; column <= kColumns; ++column) {
        frame.at(1, column) = {static_cast<std::uint8_t>(ch), 0x1E};
        frame.painted.set(static_cast<std::size_t>(column - 1));
    }
    return frame;
}

}  // namespace terminal::vt::fake
