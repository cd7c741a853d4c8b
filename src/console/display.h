#pragma once
// The screen model shown on the port, and what the port met turned into the
// console's ways of ending.
#include "console/screen.h"
#include "terminal/port.h"

namespace console {

// Throws what ended a wait or a write; returns when it was done.
void Check(const terminal::Result& result);

// Shows what changed; throws InputEnded when the terminal is gone,
// Terminated when a terminating signal arrived, or WriteFailed when the
// output failed otherwise.
void Show(terminal::Port& port, const Screen& screen);

}  // namespace console
