/*
 * Appends erase sequences for the strip right of the picture, then for the rows below it; the
 * caller sends them.
 */
#include "terminal/vt/beyond_screen.h"

#include <algorithm>

#include "terminal/vt/sequences.h"

namespace terminal::vt {

using namespace sequence;

bool EraseBeyondScreen(Size size, std::string& out) {
    const bool wider = size.columns > kColumns;
    const bool taller = size.rows > kRows;
    if (!wider && !taller) return false;
    // Erasing can fill with the current background, so this comes first.
    out += kResetColours;
    if (wider) {
        // From column 81 to the right edge, row after row: down never scrolls.
        AppendCursorPosition(0, kColumns, out);
        out += kEraseToRowEnd;
        for (int row = 1; row < std::min(size.rows, kRows); ++row) {
            AppendCounted(1, kCursorDown, out);
            out += kEraseToRowEnd;
        }
    }
    // In a 100x30 window the strip covered rows 1 to 25; this clears 26 to 30.
    if (taller) {
        AppendCursorPosition(kRows, 0, out);
        out += kEraseToScreenEnd;
    }
    return true;
}

}  // namespace terminal::vt
