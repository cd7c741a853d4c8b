#pragma once
// A terminal that serves scripted input and records what the console sends
// and which commands it runs: the bytes' port over a scripted device.
#include <deque>
#include <string>
#include <vector>

#include "terminal/byte_device.h"
#include "terminal/vt_port.h"

namespace testing_support {

class FakeDevice : public terminal::ByteDevice {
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
    terminal::RunStatus run_status = terminal::RunStatus::Finished;
    terminal::Size size;
    bool interactive = false;
    bool utf8 = true;
    terminal::Capabilities capabilities;
    bool modes_restored = false;
    // What every write gives; only a write that goes out is recorded.
    terminal::WriteResult write_result;
    std::vector<std::string> complaints;

    void Type(std::string bytes) { input.push_back(std::move(bytes)); }

    // Keyboard and screen are a terminal, which answers the question about
    // its cursor at start as a terminal without REP does.
    void BeTheTerminal() {
        interactive = true;
        Type("\x1b[1;2R");
    }

    terminal::WriteResult Write(std::string_view bytes) override {
        if (write_result.status == terminal::WriteStatus::Written) output.append(bytes);
        return write_result;
    }
    void Complain(std::string_view line) override { complaints.emplace_back(line); }
    terminal::ReadStatus Read(std::string& into, int timeout_ms) override {
        for (;;) {
            if (input.empty())
                return input_stays_open && timeout_ms >= 0 ? terminal::ReadStatus::Timeout
                                                           : terminal::ReadStatus::Ended;
            std::string chunk = std::move(input.front());
            input.pop_front();
            if (!chunk.empty()) {
                into += chunk;
                return terminal::ReadStatus::Input;
            }
            if (timeout_ms >= 0) return terminal::ReadStatus::Timeout;
        }
    }
    terminal::Size WindowSize() override { return size; }
    bool Interactive() const override { return interactive; }
    bool Utf8() const override { return utf8; }
    terminal::Capabilities TerminalCapabilities() const override { return capabilities; }
    terminal::RunStatus RunCommand(const std::string& program, const std::vector<std::string>& arguments) override {
        runs.push_back({program, arguments});
        return run_status;
    }
    int TerminatingSignal() const override { return 0; }
    void RestoreModes() override { modes_restored = true; }
};

// Set the device's fields before the console first uses the port.
class FakePort : public FakeDevice, public terminal::VtPort {
public:
    FakePort() : VtPort(static_cast<FakeDevice&>(*this)) {}
};

}  // namespace testing_support
