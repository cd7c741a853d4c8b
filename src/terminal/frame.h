#pragma once
// What the console wants the terminal to show: 25x80 cells of CP437 byte and
// PC attribute, plus the cursor. The renderer turns it into terminal bytes.
#include <array>
#include <bitset>
#include <cstdint>

namespace terminal {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kCells = kRows * kColumns;
// Rows 1-24 scroll; row 25 never does.
inline constexpr int kTextAreaRows = 24;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Default, Underline, Block };

struct Frame {
    std::array<Cell, kCells> cells{};
    // A cell the program never wrote (since start, or since a command ran)
    // shows whatever the terminal has there; the renderer leaves it alone.
    std::bitset<kCells> painted;
    int cursor_row = 1;     // 1..25
    int cursor_column = 1;  // 1..81; 81 is the pending position after column 80
    bool cursor_visible = false;
    CursorShape cursor_shape = CursorShape::Default;
    // Counts the clears of the screen: a clear covers the whole terminal
    // window, also where it is bigger than the 80x25 cells.
    std::uint32_t clears = 0;
    // The attribute of the last clear: the colours a command's output starts
    // in, as it would on the cells the clear left.
    std::uint8_t cleared_in = 0x07;

    Cell& at(int row, int column) { return cells[(row - 1) * kColumns + (column - 1)]; }
    const Cell& at(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }
};

struct Size {
    int rows = kRows;
    int columns = kColumns;
};

}  // namespace terminal
