#pragma once
// What the renderer and the questions may use beyond the sequences every
// terminal here knows.
#include <cstdint>

namespace terminal::vt {

// How the cursor gets to the first column of the next row, given what the
// terminal driver does to the output on its way.
enum class RowStart : std::uint8_t {
    CarriageReturnLineFeed,  // "\r\n" reaches the terminal as it is
    LineFeed,                // the driver turns "\n" into "\r\n": "\n" alone does it
    AbsoluteMove,            // the driver turns "\r" into "\n": no carriage return, only cursor positions
};

struct Capabilities {
    // Erasing to the end of the row (EL) fills with the current background.
    bool erase = false;
    // ... and so does erasing a number of characters (ECH).
    bool erase_characters = false;
    RowStart row_start = RowStart::CarriageReturnLineFeed;
    // A bright foreground (SGR 90-97) switches bold on as well, which a
    // normal one (30-37) leaves on, as on the Linux console.
    bool bright_is_bold = false;
    // A control string (DCS) sent to it is handed on to the terminal outside
    // it, unread, where its body shows as text: GNU screen.
    bool passes_control_strings_on = false;
    // With mouse reports on, a lone Esc is held back until the next key
    // comes: GNU screen again.
    bool holds_esc_while_mouse_reports = false;
};

}  // namespace terminal::vt
