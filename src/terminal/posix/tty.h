#pragma once
// The real terminal: standard input and output, raw mode and its exact
// restoration, window size, signals, and running commands.
#include <memory>
#include <string>
#include <vector>

#include "terminal/byte_device.h"

struct termios;

namespace terminal::posix {

class Tty final : public ByteDevice {
public:
    Tty();
    ~Tty() override;
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    WriteResult Write(std::string_view bytes) override;
    void Complain(std::string_view line) override;
    ReadStatus Read(std::string& into, int timeout_ms) override;
    Size WindowSize() override;
    bool Interactive() const override { return interactive_; }
    bool Utf8() const override { return utf8_; }
    Capabilities TerminalCapabilities() const override { return capabilities_; }
    RunStatus RunCommand(const std::string& program, const std::vector<std::string>& arguments) override;
    int TerminatingSignal() const override;
    void RestoreModes() override;

    // Ends the process by the signal that Terminated reported, so that
    // the caller sees it.
    [[noreturn]] void EndBySignal();

private:
    void EnterRawMode();
    WriteResult WaitWritable();
    // Runs the interpreter with its arguments and waits for its job.
    RunStatus RunInterpreter(const std::string& interpreter, const std::vector<std::string>& arguments);

    std::unique_ptr<termios> found_;  // null when standard input is not a terminal
    bool interactive_ = false;
    bool utf8_ = false;
    Capabilities capabilities_;
};

}  // namespace terminal::posix
