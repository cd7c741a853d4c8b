#pragma once
// The POSIX system beside the terminal: the locale, what terminfo says of
// the terminal, the signals, and the tools run on it.
#include <string>
#include <vector>

#include "terminal/posix/tty.h"
#include "terminal/vt/host.h"

namespace terminal::posix {

class PosixHost final : public vt::Host {
public:
    // Installs the signal handlers, then puts the terminal in raw mode. Says
    // on standard error when standard input is a terminal and standard
    // output is not. Throws std::runtime_error, before anything is changed,
    // when both are a terminal whose entry says it cannot move the cursor.
    explicit PosixHost(Tty& tty);

    bool Interactive() const override { return interactive_; }
    bool Utf8() const override { return utf8_; }
    vt::Capabilities TerminalCapabilities() const override { return capabilities_; }
    std::vector<vt::KeyString> KeyStrings() const override { return key_strings_; }
    int TerminatingSignal() const override;
    RunResult RunTool(const std::string& program, const std::vector<std::string>& arguments) override;
    void RestoreModes() override { tty_.RestoreModes(); }
    void SetGivenBackAtOnce(std::string_view bytes) override;
    void Complain(std::string_view line) override;

    // Ends the process by the signal that a read reported, so that the
    // caller sees it.
    [[noreturn]] void EndBySignal();

private:
    Tty& tty_;
    bool interactive_ = false;
    bool utf8_ = false;
    vt::Capabilities capabilities_;
    std::vector<vt::KeyString> key_strings_;
};

}  // namespace terminal::posix
