/*
 * Keeps the whole screen as a frame in memory; nothing here writes to the terminal. Text passes
 * from WriteLine through WriteText to PutChar and Put, which stores the cell and marks it as
 * painted. The cursor column may reach 81, a pending state after column 80 that becomes a line end
 * only when more output follows.
 */
#include "console/screen.h"

#include "console/convert.h"
#include "console/failure.h"

namespace console {

using terminal::kColumns;
using terminal::kRows;
using terminal::kTextAreaRows;

namespace {
constexpr int kPendingColumn = kColumns + 1;
constexpr std::size_t kLongText = 256;
}  // namespace

std::uint8_t AttributeOf(int foreground, int background) {
    // Foregrounds 16 to 31 repeat 0 to 15 with the top bit set: foreground 30 on background 1
    // gives 16 + 14 + 128 = 158. Only the low three bits of the background count.
    int attr = (background & 7) * 16 + (foreground & 15);
    if (foreground >= 16) attr += 128;
    return static_cast<std::uint8_t>(attr);
}

Screen::Screen() {
    // The screen holds whatever the terminal showed before: nothing is the program's yet.
    frame_.painted.reset();
}

void Screen::Put(int row, int column, unsigned char ch, std::uint8_t attr) {
    frame_.at(row, column) = {ch, attr};
    frame_.painted.set((row - 1) * kColumns + (column - 1));
}

void Screen::BlankRow(int row, std::uint8_t attr) {
    for (int column = 1; column <= kColumns; ++column) Put(row, column, ' ', attr);
}

void Screen::ClearScreen() {
    for (int row = 1; row <= kRows; ++row) BlankRow(row, attr_);
    ++frame_.clears;
    frame_.cleared_in = attr_;
    PlaceCursor(1, 1);
}

void Screen::SetColor(std::optional<int> foreground, std::optional<int> background, Location where) {
    int fg = foreground.value_or(foreground_);
    int bg = background.value_or(background_);
    // Checked before anything is stored, so a refused call leaves both colours as they were.
    if (fg < 0 || fg > 31 || bg < 0 || bg > 15) throw Failure{kIllegalFunctionCall, where};
    foreground_ = fg;
    background_ = bg;
    attr_ = AttributeOf(fg, bg);
}

void Screen::MoveCursor(int row, int column, Location where) {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) throw Failure{kIllegalFunctionCall, where};
    PlaceCursor(row, column);
}

void Screen::PlaceCursor(int row, int column) {
    frame_.cursor_row = row;
    frame_.cursor_column = column;
}

void Screen::ShowCursor(bool visible, terminal::CursorShape shape) {
    frame_.cursor_visible = visible;
    frame_.cursor_shape = shape;
}

void Screen::ScrollTextArea() {
    auto& cells = frame_.cells;
    auto& painted = frame_.painted;
    // Runs upwards because each source cell lies one row after its target and must be read before
    // it is overwritten.
    for (int i = 0; i < (kTextAreaRows - 1) * kColumns; ++i) {
        cells[i] = cells[i + kColumns];
        painted[i] = painted[i + kColumns];
    }
    BlankRow(kTextAreaRows, attr_);
}

void Screen::LineEnd() {
    // A line end on row 25 also scrolls rows 1 to 24 and brings the cursor back to row 24; row 25
    // stays untouched.
    if (frame_.cursor_row >= kTextAreaRows) {
        ScrollTextArea();
        PlaceCursor(kTextAreaRows, 1);
    } else {
        PlaceCursor(frame_.cursor_row + 1, 1);
    }
}

void Screen::PutChar(unsigned char ch) {
    if (frame_.cursor_column == kPendingColumn) LineEnd();
    Put(frame_.cursor_row, frame_.cursor_column, ch, attr_);
    ++frame_.cursor_column;
}

void Screen::WriteText(std::string_view text) {
    const int column = frame_.cursor_column;
    // From column 71 there is room for 10 characters; an eleventh makes the whole text start on
    // the next row. In the pending column the room is 0.
    const auto room = static_cast<std::size_t>(kPendingColumn - column);
    if (column != 1 && (text.size() > room || text.size() >= kLongText)) LineEnd();
    for (unsigned char ch : text) PutChar(ch);
}

void Screen::WriteLine(std::string_view text) {
    WriteText(text);
    LineEnd();
}

void Screen::WriteNumber(double value) { WriteLine(FormatNumber(value)); }

}  // namespace console
