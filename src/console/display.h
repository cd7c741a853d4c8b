#pragma once
// Sends the screen model to the terminal: what changed since the last time,
// in one write, before every wait.
#include <optional>
#include <string>
#include <utility>

#include "console/screen.h"
#include "terminal/port.h"
#include "terminal/render.h"

namespace console {

class Display {
public:
    Display(terminal::Port& port, const Screen& screen);

    // Sends what changed; throws InputEnded when the terminal is gone,
    // Terminated when it took no output after a terminating signal, or
    // WriteFailed when the write failed otherwise.
    void Flush();
    // Once for all the keys handled before the next output, however many
    // of them were refused.
    void Bell();
    // Bytes that go out before the next picture, such as a question to the terminal.
    void Send(std::string_view bytes) { pending_ += bytes; }
    // The terminal may show anything now (a command wrote to it, or it
    // was resized): everything the program painted goes out again.
    void Forget();
    // Gives the terminal back its colours and cursor.
    terminal::WriteResult Release();
    // The renderer's probe for REP goes out before the next picture; the
    // cursor position the terminal reports after it decides.
    void SendRepeatProbe() { renderer_.AppendRepeatProbe(pending_); }
    void TakeRepeatProbeAnswer(std::optional<std::pair<int, int>> cursor) { renderer_.TakeRepeatProbeAnswer(cursor); }

private:
    // What is waiting to go out, and the picture's changes.
    std::string TakeOutput();

    terminal::Port& port_;
    const Screen& screen_;
    terminal::Renderer renderer_;
    terminal::Size size_;
    std::string pending_;
    bool bell_pending_ = false;
};

}  // namespace console
