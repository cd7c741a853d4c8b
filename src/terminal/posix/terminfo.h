#pragma once
// What the terminal on standard output can do beyond the common sequences.
#include "terminal/capabilities.h"

namespace terminal {

// Erasing as the terminfo entry of TERM has it (no entry, no erasing), and
// the start of a row as the terminal driver's output modes allow.
Capabilities LookUpCapabilities();

}  // namespace terminal
