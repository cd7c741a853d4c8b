/*
 * Writes a key event as one line of text, in the event type's own namespace so that GoogleTest
 * finds it by argument-dependent lookup.
 */
#pragma once
// Key events in readable failure messages.
#include <ostream>

#include "terminal/keys.h"

namespace terminal {

// The braces widen ch to int, so the key A prints as ch=65, not as a raw character.
inline void PrintTo(const KeyEvent& event, std::ostream* out) {
    // Indexed by the value of event.kind: the names must follow the enumerators' order, and a new
    // kind needs its name here.
    static constexpr const char* kKinds[] = {"Character", "Special", "NotInCodePage", "Click", "Press", "Release"};
    *out << kKinds[static_cast<int>(event.kind)] << "{ch=" << int{event.ch} << " code=" << static_cast<int>(event.code)
         << " fn=" << int{event.function} << (event.shift ? " shift" : "") << (event.alt ? " alt" : "")
         << (event.ctrl ? " ctrl" : "") << " at=" << event.row << "," << event.column << " from=" << event.pressed_row
         << "," << event.pressed_column << "}";
}

}  // namespace terminal
