#pragma once
// Console key records -> key events, by virtual key code.
#include <windows.h>

#include <optional>

#include "terminal/keys.h"

namespace terminal::windows {

// What one press of the key means, or nothing for a release, a lone
// modifier, a key no PC keyboard has, or the second half of a character
// outside the Basic Multilingual Plane. The release of Alt that carries a
// character (typed as its code on the keypad, or pasted) is that character.
// The record's repeat count is the caller's to honour.
std::optional<KeyEvent> KeyOf(const KEY_EVENT_RECORD& record);

// What one mouse record means: the first button going down or up at the
// buffer's cell (row and column from 1), nothing else is anything. `held`
// carries the buttons held from one record to the next.
std::optional<KeyEvent> ButtonOf(const MOUSE_EVENT_RECORD& record, DWORD& held);

}  // namespace terminal::windows
