#pragma once
// The terminal between programs: what a program may leave switched on, and
// what the terminal is given back with.
#include <string_view>

namespace terminal::vt {

// After a command: the normal screen, application cursor keys, origin mode,
// mouse tracking, focus reports and bracketed paste off, autowrap on, insert
// mode off, the numeric keypad, the whole screen as the scroll region, ASCII
// in G0 and in use, the terminal's own cursor shape. It moves the cursor.
inline constexpr std::string_view kModesAfterCommand =
    "\x1b[?1049l"
    "\x1b[?1;6;9;1000;1002;1003;1004;1005;1006;1015;2004l"
    "\x1b[?7h"
    "\x1b[4l"
    "\x1b>"
    "\x1b[r"
    "\x1b(B\x0f"
    "\x1b[0 q";

// When the terminal is taken away from the program all at once (a crash,
// a stop from outside): its own colours and cursor shape, the cursor shown.
inline constexpr std::string_view kGivenBackAtOnce = "\x1b[0m\x1b[0 q\x1b[?25h";

}  // namespace terminal::vt
