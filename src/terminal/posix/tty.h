#pragma once
// The terminal on standard input and output as a byte stream: raw mode and
// its exact restoration, reads that hear signals, writes that finish.
#include <memory>
#include <string>

#include "terminal/vt/byte_stream.h"

struct termios;

namespace terminal::posix {

class Tty final : public vt::ByteStream {
public:
    // Notes the modes found; raw mode begins with EnterRawMode.
    Tty();
    ~Tty() override;
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    vt::WriteResult Write(std::string_view bytes) override;
    vt::ReadStatus Read(std::string& into, int timeout_ms) override;
    Size WindowSize() override;

    // Standard input is a terminal: its modes as found, else null.
    const termios* FoundModes() const { return found_.get(); }
    void EnterRawMode();
    // Puts back the modes as found at start. Writes nothing.
    void RestoreModes();
    // Makes the program's process group the terminal's foreground again
    // where another group has it (a tool that did job control of its own),
    // as a shell does after a job; true if it did.
    bool TakeForeground();

private:
    vt::WriteResult WaitWritable();

    std::unique_ptr<termios> found_;  // null when standard input is not a terminal
};

}  // namespace terminal::posix
