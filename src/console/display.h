#pragma once
// Sends the screen model to the port before every wait, and turns what
// the port met into the console's ways of ending.
#include "console/screen.h"
#include "terminal/port.h"

namespace console {

class Display {
public:
    Display(terminal::Port& port, const Screen& screen) : port_(port), screen_(screen) {}

    // Shows what changed; throws InputEnded when the terminal is gone,
    // Terminated when a terminating signal arrived, or WriteFailed when the
    // output failed otherwise.
    void Flush();
    // Once for all the keys handled before the next output, however many
    // of them were refused.
    void Bell() { port_.Bell(); }
    // Shows the screen a last time and gives the terminal back; gives what
    // that met.
    terminal::Result Release();

private:
    terminal::Port& port_;
    const Screen& screen_;
};

// Throws what ended a wait or a write; returns when it was done.
void Check(const terminal::Result& result);

}  // namespace console
