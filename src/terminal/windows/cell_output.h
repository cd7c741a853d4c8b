#pragma once
// Frame -> console cells: the cells that differ from what was last written,
// in runs of CHAR_INFO at the window's top left, and the cursor. A window
// smaller than the picture shows the part of it that holds the cursor.
#include <windows.h>

#include <array>
#include <bitset>
#include <optional>
#include <utility>

#include "terminal/frame.h"
#include "terminal/keys.h"
#include "terminal/view.h"

namespace terminal::windows {

// Whether the console reads the escape sequences written to it, rather than
// showing them: tried on a screen buffer of its own that is never shown.
bool ConsoleReadsSequences();

class CellOutput {
public:
    // With `sequences`, the console reads escape sequences written to it
    // (its output mode has ENABLE_VIRTUAL_TERMINAL_PROCESSING).
    CellOutput(HANDLE out, bool sequences);

    // Writes what the console lacks of the frame; false when it fails. A
    // clear of the screen clears the whole window, beyond the 80x25 cells
    // in the colours of the clear.
    bool Show(const Frame& frame);
    // From now on nothing on the console is trusted (its cells, its cursor
    // shape), and the picture goes where the window stands: a command wrote
    // to it, or its size changed.
    void Forget();
    // The cursor as found at start, shown.
    void Release();
    // A button at a cell of the buffer, at the cell of the shown frame
    // there; nothing off the picture.
    std::optional<KeyEvent> InPicture(KeyEvent button, const Frame& shown);
    // Where the cursor stands, 1-based within the picture, if it is in it.
    std::optional<std::pair<int, int>> CursorPosition();

private:
    struct Window {
        SHORT left = 0, top = 0;
        int rows = 0, columns = 0;
        friend bool operator==(const Window&, const Window&) = default;
    };

    Window CurrentWindow();
    Window BackToPicture(const Window& scrolled);
    void ClearOutside(const Frame& frame, const Window& window);
    bool PaintCells(const Frame& frame, const Window& window, ViewShift shift);
    void PlaceCursor(const Frame& frame, const Window& window, ViewShift shift);
    void SendShape(CursorShape shape);

    HANDLE out_;
    bool sequences_;
    CONSOLE_CURSOR_INFO found_cursor_{};
    // Where the picture is in the buffer, once painted.
    std::optional<Window> picture_;
    // Which part of the picture the window shows.
    ViewShift shift_;
    std::uint32_t clears_seen_ = 0;
    // The console's shape is its own until one is sent; unknown once a
    // command may have set one.
    std::optional<CursorShape> shape_sent_ = CursorShape::Default;
    std::array<Cell, kCells> sent_{};
    std::bitset<kCells> known_;
};

}  // namespace terminal::windows
