/*
 * Turns a frame into escape sequences and glyphs by comparing it with a record of what the
 * terminal already shows: cells, colours, cursor position, visibility and shape. Render gathers
 * the outside erase and the changed cells first, and hides the cursor ahead of them if there are
 * any. MoveTo, SetAttribute and the cursor helpers send only what differs from the record and then
 * update it, so the output must reach the terminal in order. Forget drops most of the record,
 * which makes the next frame send its painted cells again.
 */
#include "terminal/render.h"

#include <algorithm>

#include "terminal/cp437.h"
#include "terminal/outside.h"

namespace terminal {
namespace {

// PC colour order (blue, green, cyan, red, ...) -> ANSI order (red, green, yellow, blue, ...).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The low four bits are the foreground, the next three the background, the top one blinking: 0x9E
// is foreground 14 on background 1, blinking.
int Foreground(std::uint8_t attr) { return attr & 0x0F; }
int Background(std::uint8_t attr) { return (attr >> 4) & 0x07; }
bool Blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }

// A control sequence: CSI, the parameters separated by ';', the final byte.
class Csi {
public:
    explicit Csi(std::string& out) : out_(out) { out_ += "\x1b["; }
    Csi& operator<<(int parameter) {
        if (!first_) out_ += ';';
        first_ = false;
        out_ += std::to_string(parameter);
        return *this;
    }
    void End(char final) { out_ += final; }

private:
    std::string& out_;
    bool first_ = true;
};

// Colours 8 to 15 use the bright codes from 90: 14 becomes 90 + 3 = 93, while 1 becomes 30 + 4 =
// 34.
int ForegroundSgr(int pc) { return pc < 8 ? 30 + kAnsiColour[pc] : 90 + kAnsiColour[pc - 8]; }

}  // namespace

void Renderer::Forget() {
    known_.reset();
    pen_ = {};
    position_ = {};
    visibility_ = Visibility::Unknown;
    outside_blank_ = false;
}

// A clear of the screen covers the window beyond the 80x25 cells too, once
// after anyone else may have written there.
void Renderer::ClearOutside(const Frame& frame, Size size, std::string& out) {
    if (frame.clears == clears_seen_) return;
    clears_seen_ = frame.clears;
    if (outside_blank_) return;
    // Set even when EraseOutside reports nothing done, so the attempt is not repeated until
    // Forget.
    outside_blank_ = true;
    if (!EraseOutside(size, out)) return;
    // After an erase neither colours nor cursor position are assumed, so the next cell sets both
    // afresh.
    pen_ = {};
    position_ = {};
}

void Renderer::MoveTo(int row, int column, std::string& out) {
    if (position_.known && position_.row == row && position_.column == column) return;
    if (position_.known && position_.row == row && column > position_.column) {
        Csi forward(out);
        // A missing count means 1: from column 5, column 9 takes a count of 4 and column 6 none.
        if (const int n = column - position_.column; n > 1) forward << n;
        forward.End('C');
    } else if (position_.known && row == position_.row + 1 && column == 0) {
        // Safe only because the row below exists: a line feed never scrolls here.
        out += "\r\n";
    } else {
        Csi move(out);
        move << row + 1;
        if (column > 0) move << column + 1;
        move.End('H');
    }
    position_ = {true, row, column};
}

void Renderer::SetAttribute(std::uint8_t attr, std::string& out) {
    if (pen_.known && pen_.attr == attr) return;
    Csi sgr(out);
    if (!pen_.known) {
        sgr << 0 << ForegroundSgr(Foreground(attr)) << 40 + kAnsiColour[Background(attr)];
        if (Blinks(attr)) sgr << 5;
    } else {
        // The attributes differ here and the three fields cover all eight bits, so at least one
        // parameter is sent; with none, the sequence would reset everything.
        if (Foreground(attr) != Foreground(pen_.attr)) sgr << ForegroundSgr(Foreground(attr));
        if (Background(attr) != Background(pen_.attr)) sgr << 40 + kAnsiColour[Background(attr)];
        if (Blinks(attr) != Blinks(pen_.attr)) sgr << (Blinks(attr) ? 5 : 25);
    }
    sgr.End('m');
    pen_ = {true, attr};
}

void Renderer::PutGlyph(std::uint8_t ch, std::string& out) {
    if (utf8_)
        out += Cp437GlyphUtf8(ch);
    else
        out += Cp437GlyphAscii(ch);
}

void Renderer::PaintCells(const Frame& frame, Size size, std::string& out) {
    const int rows = std::min(size.rows, kRows);
    const int columns = std::min(size.columns, kColumns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Cells are stored kColumns to a row, however narrow the terminal is.
            const int i = row * kColumns + column;
            const Cell& cell = frame.cells[i];
            if (!frame.painted[i] || (known_[i] && sent_[i] == cell)) continue;
            MoveTo(row, column, out);
            SetAttribute(cell.attr, out);
            PutGlyph(cell.ch, out);
            sent_[i] = cell;
            known_[i] = true;
            // At the terminal's right edge the cursor is in its pending-wrap
            // state, which terminals treat differently: never rely on it.
            if (column + 1 >= size.columns)
                position_.known = false;
            else
                position_.column = column + 1;
        }
    }
}

void Renderer::SetCursorVisible(bool visible, std::string& out) {
    Visibility wanted = visible ? Visibility::Shown : Visibility::Hidden;
    if (visibility_ == wanted) return;
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    visibility_ = wanted;
}

void Renderer::PlaceCursor(const Frame& frame, Size size, std::string& out) {
    if (frame.cursor_shape != shape_) {
        static constexpr const char* kShape[] = {"\x1b[0 q", "\x1b[3 q", "\x1b[1 q"};
        out += kShape[static_cast<int>(frame.cursor_shape)];
        shape_ = frame.cursor_shape;
    }
    if (!frame.cursor_visible) return;
    // The frame's cursor counts from 1, MoveTo from 0: column 80 on a 60-column terminal is
    // clamped to 60 and becomes 59.
    const int row = std::clamp(frame.cursor_row, 1, std::min(size.rows, kRows)) - 1;
    const int column = std::clamp(frame.cursor_column, 1, std::min(size.columns, kColumns)) - 1;
    MoveTo(row, column, out);
    SetCursorVisible(true, out);
}

void Renderer::Render(const Frame& frame, Size size, std::string& out) {
    std::string cells;
    ClearOutside(frame, size, cells);
    PaintCells(frame, size, cells);
    // Hidden first, so that the cursor does not run across the screen while it is painted.
    if (!cells.empty() || !frame.cursor_visible) SetCursorVisible(false, out);
    out += cells;
    PlaceCursor(frame, size, out);
}

void Renderer::Release(std::string& out) {
    out += "\x1b[0m";
    if (shape_ != CursorShape::Default) out += "\x1b[0 q";
    out += "\x1b[?25h";
    // After the reset the terminal has its own colours, which no attribute byte describes, so the
    // next SetAttribute must send a full set.
    pen_ = {};
    visibility_ = Visibility::Shown;
}

}  // namespace terminal
