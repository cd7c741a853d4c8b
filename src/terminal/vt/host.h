#pragma once
// What the VT port needs of the system it runs on, beside the byte stream:
// its settings, its signals, and the tools run on the terminal.
#include <string>
#include <string_view>
#include <vector>

#include "terminal/port.h"
#include "terminal/vt/capabilities.h"
#include "terminal/vt/key_string.h"

namespace terminal::vt {

class Host {
public:
    virtual ~Host() = default;

    // Keyboard and screen are both terminals.
    virtual bool Interactive() const = 0;
    // The locale's character set is UTF-8.
    virtual bool Utf8() const = 0;
    // What the renderer may use on this terminal.
    virtual Capabilities TerminalCapabilities() const = 0;
    // The keys' bytes as the terminal's own description gives them.
    virtual std::vector<KeyString> KeyStrings() const = 0;
    // The terminating signal that a read reported, or 0.
    virtual int TerminatingSignal() const = 0;

    // The system's part of Port::RunTool: the tool run through the command
    // interpreter, the terminal in its modes as found. Raw mode is back on
    // when it returns.
    virtual RunResult RunTool(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Puts back the terminal's modes as found at start. Writes nothing.
    virtual void RestoreModes() = 0;
    // What to write when a crash or a stop from outside takes the terminal
    // away at once, as the port's modes stand now.
    virtual void SetGivenBackAtOnce(std::string_view bytes) = 0;
    virtual void Complain(std::string_view line) = 0;
};

}  // namespace terminal::vt
