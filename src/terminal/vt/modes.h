#pragma once
// The terminal between programs: what a program may leave switched on, what
// the terminal is given back with, and the modes the port itself switches.
#include <string_view>

namespace terminal::vt {

// After a command: the normal screen; application cursor keys, normal video,
// origin mode, left and right margins, mouse tracking, focus reports and
// bracketed paste off; autowrap on; insert and newline mode off; the numeric
// keypad; the whole screen as the scroll region; ASCII in G0 and in use;
// modifyOtherKeys as the terminal was set up. It moves the cursor. Left
// alone: 132 columns (putting it back resizes the window) and the window
// title. The cursor shape as found goes after it. No sequence holds more
// than ten parameters: mlterm reads ten and drops the rest.
inline constexpr std::string_view kModesAfterCommand =
    "\x1b[?1049l"
    "\x1b[?1;5;6;9;69l"
    "\x1b[?1000;1002;1003;1004;1005;1006;1015;2004l"
    "\x1b[?7h"
    "\x1b[4;20l"
    "\x1b>"
    "\x1b[r"
    "\x1b(B\x0f"
    "\x1b[>4m";

// The progressive keyboard protocol: flag 1 (escape codes that tell every
// key apart) pushed while the launcher reads keys, and popped.
inline constexpr std::string_view kKeyboardPush = "\x1b[>1u";
inline constexpr std::string_view kKeyboardPop = "\x1b[<u";
// Whatever a command pushed: popping more than the stack holds empties it.
inline constexpr std::string_view kKeyboardPopAll = "\x1b[<99u";

// Mouse reports while the launcher reads keys: the buttons pressed and
// released (no motion), in SGR's form, which holds any row and column.
inline constexpr std::string_view kMouseOn = "\x1b[?1000;1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1000;1006l";

// Synchronized output: the terminal shows what comes between as one picture.
inline constexpr std::string_view kSynchronizedBegin = "\x1b[?2026h";
inline constexpr std::string_view kSynchronizedEnd = "\x1b[?2026l";

// When the terminal is taken away from the program all at once (a crash,
// a stop from outside): its own colours, the cursor shown. Once anything is
// written, the cursor shape as found goes after it.
inline constexpr std::string_view kGivenBackAtOnce = "\x1b[0m\x1b[?25h";

}  // namespace terminal::vt
