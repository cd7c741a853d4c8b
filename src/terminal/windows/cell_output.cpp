#include "terminal/windows/cell_output.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/view.h"

namespace terminal::windows {
namespace {

// Of the cell's height: an underline in overwrite mode, the lower half in insert mode.
constexpr DWORD kUnderlineSize = 25;
constexpr DWORD kHalfBlockSize = 50;

// DECSCUSR by CursorShape, as the terminals are given it: the console's own
// shape, an underline, a block.
constexpr std::wstring_view kShapeSequence[] = {L"\x1b[0 q", L"\x1b[3 q", L"\x1b[1 q"};

// The PC attribute is the console's own, but for the blink bit, which the
// console reads as a bright background.
CHAR_INFO CharInfo(const Cell& cell) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(Cp437CodePoint(cell.ch));
    info.Attributes = static_cast<WORD>(cell.attr & 0x7F);
    return info;
}

}  // namespace

// Legacy consoles refuse the mode; Wine takes it, and shows the sequence.
bool ConsoleReadsSequences() {
    const HANDLE scratch = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (scratch == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0, written = 0;
    CONSOLE_SCREEN_BUFFER_INFO before{}, after{};
    constexpr std::wstring_view kReset = L"\x1b[m";
    const bool read =
        GetConsoleMode(scratch, &mode) && SetConsoleMode(scratch, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
        GetConsoleScreenBufferInfo(scratch, &before) &&
        WriteConsoleW(scratch, kReset.data(), kReset.size(), &written, nullptr) &&
        GetConsoleScreenBufferInfo(scratch, &after) && after.dwCursorPosition.X == before.dwCursorPosition.X &&
        after.dwCursorPosition.Y == before.dwCursorPosition.Y;
    CloseHandle(scratch);
    return read;
}

CellOutput::CellOutput(HANDLE out, bool sequences) : out_(out), sequences_(sequences) {
    GetConsoleCursorInfo(out_, &found_cursor_);
}

CellOutput::Window CellOutput::CurrentWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return {};
    const SMALL_RECT& shown = info.srWindow;
    return {shown.Left, shown.Top, shown.Bottom - shown.Top + 1, shown.Right - shown.Left + 1};
}

bool CellOutput::PaintCells(const Frame& frame, const Window& window, ViewShift shift) {
    const int rows = std::min(window.rows + shift.rows, kRows);
    const int columns = std::min(window.columns + shift.columns, kColumns);
    std::vector<CHAR_INFO> run;
    for (int row = shift.rows; row < rows; ++row) {
        int column = shift.columns;
        while (column < columns) {
            const auto changed = [&](int c) {
                const int i = row * kColumns + c;
                return frame.painted[i] && !(known_[i] && sent_[i] == frame.cells[i]);
            };
            if (!changed(column)) {
                ++column;
                continue;
            }
            const int first = column;
            run.clear();
            for (; column < columns && changed(column); ++column) {
                const int i = row * kColumns + column;
                run.push_back(CharInfo(frame.cells[i]));
                sent_[i] = frame.cells[i];
                known_[i] = true;
            }
            const auto top = static_cast<SHORT>(window.top + row - shift.rows);
            const auto left = static_cast<SHORT>(window.left - shift.columns);
            SMALL_RECT target{static_cast<SHORT>(left + first), top, static_cast<SHORT>(left + column - 1), top};
            if (!WriteConsoleOutputW(out_, run.data(), COORD{static_cast<SHORT>(run.size()), 1}, COORD{0, 0}, &target))
                return false;
        }
    }
    return true;
}

void CellOutput::PlaceCursor(const Frame& frame, const Window& window, ViewShift shift) {
    CONSOLE_CURSOR_INFO cursor{found_cursor_.dwSize, frame.cursor_visible ? TRUE : FALSE};
    if (frame.cursor_shape == CursorShape::Underline) cursor.dwSize = kUnderlineSize;
    if (frame.cursor_shape == CursorShape::Block) cursor.dwSize = kHalfBlockSize;
    if (frame.cursor_visible) {
        const int row = std::clamp(frame.cursor_row - shift.rows, 1, std::max(1, std::min(window.rows, kRows))) - 1;
        const int column =
            std::clamp(frame.cursor_column - shift.columns, 1, std::max(1, std::min(window.columns, kColumns))) - 1;
        SetConsoleCursorPosition(out_,
                                 COORD{static_cast<SHORT>(window.left + column), static_cast<SHORT>(window.top + row)});
    }
    // Windows Terminal is given no cursor size, only the shape (DECSCUSR).
    // conhost takes both: a size that changes after the shape brings back
    // its legacy cursor of that size, so that insert mode stays a half block.
    const bool reshape = sequences_ && shape_sent_ != frame.cursor_shape;
    if (reshape && frame.cursor_shape != CursorShape::Default) SendShape(frame.cursor_shape);
    SetConsoleCursorInfo(out_, &cursor);
    if (reshape && frame.cursor_shape == CursorShape::Default) SendShape(CursorShape::Default);
}

void CellOutput::SendShape(CursorShape shape) {
    const std::wstring_view sequence = kShapeSequence[static_cast<int>(shape)];
    DWORD written = 0;
    WriteConsoleW(out_, sequence.data(), sequence.size(), &written, nullptr);
    shape_sent_ = shape;
}

// The console says nothing when the user scrolls its window away (scroll
// bar, wheel): the picture stays where it is, and the window goes back to it.
CellOutput::Window CellOutput::BackToPicture(const Window& scrolled) {
    const SMALL_RECT picture{picture_->left, picture_->top, static_cast<SHORT>(picture_->left + picture_->columns - 1),
                             static_cast<SHORT>(picture_->top + picture_->rows - 1)};
    return SetConsoleWindowInfo(out_, TRUE, &picture) ? *picture_ : scrolled;
}

void CellOutput::Forget() {
    known_.reset();
    picture_.reset();
    shape_sent_.reset();
}

bool CellOutput::Show(const Frame& frame) {
    Window window = CurrentWindow();
    const bool same_size = picture_ && window.rows == picture_->rows && window.columns == picture_->columns;
    if (same_size && !(window == *picture_)) window = BackToPicture(window);
    // No picture yet, the window has another size, or it shows another
    // part of the picture: paint it all.
    const ViewShift shift = ViewFor(frame, Size{window.rows, window.columns});
    if (!picture_ || !(window == *picture_) || shift != shift_) {
        known_.reset();
        picture_ = window;
        shift_ = shift;
    }
    if (frame.clears != clears_seen_) {
        clears_seen_ = frame.clears;
        ClearOutside(frame, window);
    }
    if (!PaintCells(frame, window, shift)) return false;
    PlaceCursor(frame, window, shift);
    return true;
}

void CellOutput::ClearOutside(const Frame& frame, const Window& window) {
    const WORD attributes = CharInfo(Cell{' ', frame.cleared_in}).Attributes;
    DWORD written = 0;
    const auto fill = [&](SHORT column, SHORT row, DWORD count) {
        const COORD at{static_cast<SHORT>(window.left + column), static_cast<SHORT>(window.top + row)};
        FillConsoleOutputCharacterW(out_, L' ', count, at, &written);
        FillConsoleOutputAttribute(out_, attributes, count, at, &written);
    };
    if (window.columns > kColumns)
        for (int row = 0; row < std::min(window.rows, kRows); ++row)
            fill(kColumns, static_cast<SHORT>(row), static_cast<DWORD>(window.columns - kColumns));
    for (int row = kRows; row < window.rows; ++row)
        fill(0, static_cast<SHORT>(row), static_cast<DWORD>(window.columns));
}

void CellOutput::Release() {
    CONSOLE_CURSOR_INFO cursor = found_cursor_;
    cursor.bVisible = TRUE;
    SetConsoleCursorInfo(out_, &cursor);
    if (shape_sent_ != CursorShape::Default) SendShape(CursorShape::Default);
}

// The picture stands at its window's top left; where it is not painted
// since a command, it goes where the window stands now.
std::optional<KeyEvent> CellOutput::InPicture(KeyEvent button, const Frame& shown) {
    const Window window = picture_ ? *picture_ : CurrentWindow();
    button.row -= window.top;
    button.column -= window.left;
    return terminal::InPicture(button, shown, {window.rows, window.columns});
}

std::optional<std::pair<int, int>> CellOutput::CursorPosition() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return std::nullopt;
    const int row = info.dwCursorPosition.Y - info.srWindow.Top + 1;
    const int column = info.dwCursorPosition.X - info.srWindow.Left + 1;
    if (row < 1 || column < 1) return std::nullopt;
    return std::pair{std::min(row, kRows), std::min(column, kColumns)};
}

}  // namespace terminal::windows
