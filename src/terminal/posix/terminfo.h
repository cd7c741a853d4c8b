#pragma once
// What the terminal on standard output can do beyond the common sequences,
// and the key strings it sends.
#include <vector>

#include "terminal/vt/capabilities.h"
#include "terminal/vt/key_string.h"

namespace terminal::posix {

struct TerminalDescription {
    // Erasing as the terminfo entry of TERM has it (no entry, no erasing),
    // the start of a row as the terminal driver's output modes allow, and
    // the Linux console's bright colours by the name in TERM.
    vt::Capabilities capabilities;
    // The entry's key strings, for the keys a PC keyboard has: cursor and
    // editing keys (also with Shift, and with the other modifiers where the
    // entry names them as xterm's do), F1 to F12, Shift-Tab and the keypad's
    // Enter. None without an entry.
    std::vector<vt::KeyString> key_strings;
    // False only where the entry says that the terminal cannot move its
    // cursor to a given place (no cup), as a dumb terminal cannot.
    bool moves_cursor = true;
};

// Reads TERM's terminfo entry once, with no curses screen set up.
TerminalDescription LookUpTerminal();

}  // namespace terminal::posix
