#pragma once
// Where the 80x25 picture stands in a window too small for it: at the top
// left, unless the cursor's cell, shown or hidden, would fall outside the
// window; then shifted up and left just enough to bring it into view (a
// hidden cursor stands after the words last written: at the pause, on the
// row below them). Every platform shows its picture, and maps a press or a
// release back, through the same shift.
#include <algorithm>
#include <optional>

#include "terminal/frame.h"
#include "terminal/keys.h"

namespace terminal {

struct ViewShift {
    int rows = 0;     // picture rows above the window's first
    int columns = 0;  // picture columns left of the window's first
    friend bool operator==(const ViewShift&, const ViewShift&) = default;
};

inline ViewShift ViewFor(const Frame& frame, Size window) {
    const int column = std::min(frame.cursor_column, kColumns);  // the pending place shows in column 80
    return {std::max(0, frame.cursor_row - std::max(window.rows, 1)),
            std::max(0, column - std::max(window.columns, 1))};
}

// A button at a cell of the window, at the cell of the shown frame there;
// nothing where the window's cell shows none of the picture.
inline std::optional<KeyEvent> InPicture(KeyEvent button, const Frame& shown, Size window) {
    const ViewShift shift = ViewFor(shown, window);
    button.row += shift.rows;
    button.column += shift.columns;
    if (button.row < 1 || button.row > kRows || button.column < 1 || button.column > kColumns) return std::nullopt;
    return button;
}

}  // namespace terminal
