#pragma once
// What the terminal on standard output can do beyond the common sequences.
#include "terminal/vt/capabilities.h"

namespace terminal::posix {

// Erasing as the terminfo entry of TERM has it (no entry, no erasing), and
// the start of a row as the terminal driver's output modes allow.
vt::Capabilities LookUpCapabilities();

}  // namespace terminal::posix
