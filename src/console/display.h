#pragma once
// Sends the screen model to the terminal: what changed since the last time,
// in one write, before every wait.
#include <string>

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
    void Bell() { pending_ += terminal::kBell; }
    // Bytes that go out before the next picture, such as a question to the terminal.
    void Send(std::string_view bytes) { pending_ += bytes; }
    // The terminal may show anything now (a command wrote to it, or it
    // was resized): everything the program painted goes out again.
    void Forget();
    // Gives the terminal back its colours and cursor.
    terminal::WriteResult Release();

private:
    // What is waiting to go out, and the picture's changes.
    std::string TakeOutput();

    terminal::Port& port_;
    const Screen& screen_;
    terminal::Renderer renderer_;
    terminal::Size size_;
    std::string pending_;
};

}  // namespace console
