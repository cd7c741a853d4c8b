#pragma once
// Where the 80x25 picture stands in a window too small for it: at the top
// left, unless the shown cursor's cell would fall outside the window; then
// shifted up and left just enough to bring it into view. Every platform
// shows its picture, and maps a click back, through the same shift.
#include <algorithm>

#include "terminal/frame.h"
#include "terminal/keys.h"

namespace terminal {

struct ViewShift {
    int rows = 0;     // picture rows above the window's first
    int columns = 0;  // picture columns left of the window's first
    friend bool operator==(const ViewShift&, const ViewShift&) = default;
};

inline ViewShift ViewFor(const Frame& frame, Size window) {
    if (!frame.cursor_visible) return {};
    const int column = std::min(frame.cursor_column, kColumns);  // the pending place shows in column 80
    return {std::max(0, frame.cursor_row - std::max(window.rows, 1)),
            std::max(0, column - std::max(window.columns, 1))};
}

// A click at a cell of the window, at the cell of the shown frame there.
inline KeyEvent InPicture(KeyEvent click, const Frame& shown, Size window) {
    const ViewShift shift = ViewFor(shown, window);
    click.row += shift.rows;
    click.column += shift.columns;
    return click;
}

}  // namespace terminal
