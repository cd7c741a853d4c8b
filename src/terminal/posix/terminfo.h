#pragma once
// What the terminal on standard output can do beyond the common sequences.
#include "terminal/vt/capabilities.h"

namespace terminal::posix {

// Erasing as the terminfo entry of TERM has it (no entry, no erasing), the
// start of a row as the terminal driver's output modes allow, and the Linux
// console's bright colours by the name in TERM.
vt::Capabilities LookUpCapabilities();

}  // namespace terminal::posix
