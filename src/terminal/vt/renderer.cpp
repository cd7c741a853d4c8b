#include "terminal/vt/renderer.h"

#include <algorithm>
#include <cstdlib>

#include "terminal/cp437.h"
#include "terminal/vt/outside.h"

namespace terminal::vt {
namespace {

// PC colour order (blue, green, cyan, red, ...) -> ANSI order (red, green, yellow, blue, ...).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

// A sequence whose one parameter is a count that defaults to 1.
std::string Counted(int count, char final) {
    std::string bytes;
    Csi sequence(bytes);
    if (count > 1) sequence << count;
    sequence.End(final);
    return bytes;
}

// Index and reverse index move one row, a backspace one column, in fewer bytes.
std::string Vertical(int rows) {
    if (rows == 1) return "\x1b" "D";
    if (rows == -1) return "\x1b" "M";
    return rows == 0 ? "" : Counted(std::abs(rows), rows > 0 ? 'B' : 'A');
}

std::string Horizontal(int columns) {
    if (columns >= 0) return columns == 0 ? "" : Counted(columns, 'C');
    if (columns >= -3) return std::string(static_cast<std::size_t>(-columns), '\b');
    return Counted(-columns, 'D');
}

std::string CursorPosition(int row, int column) {
    if (row == 0 && column == 0) return "\x1b[H";
    std::string bytes;
    Csi move(bytes);
    move << row + 1;
    if (column > 0) move << column + 1;
    move.End('H');
    return bytes;
}

int ForegroundSgr(int pc) { return pc < 8 ? 30 + kAnsiColour[pc] : 90 + kAnsiColour[pc - 8]; }

// The first cell the title screen paints, so that the probe leaves no trace.
constexpr Cell kProbeCell{176, 0x09};
constexpr int kProbeRepeats = 3;

// Rewriting cells only to get past them pays off for a few at most.
constexpr int kLongestBridge = 8;

}  // namespace

Renderer::Renderer(bool utf8, Capabilities capabilities) : utf8_(utf8), capabilities_(capabilities) {
    for (int code = 0; code < 256; ++code) ascii_[code] = Cp437GlyphAscii(static_cast<std::uint8_t>(code));
}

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
    outside_blank_ = true;
    if (!EraseOutside(size, out)) return;
    pen_ = {};
    position_ = {};
}

std::string_view Renderer::Glyph(std::uint8_t ch) const {
    return utf8_ ? Cp437GlyphUtf8(ch) : std::string_view(&ascii_[ch], 1);
}

bool Renderer::LooksSame(const Cell& a, const Cell& b) const {
    if (a.ch != b.ch && Glyph(a.ch) != Glyph(b.ch)) return false;
    return IsBlank(a.ch) ? Background(a.attr) == Background(b.attr) : a.attr == b.attr;
}

bool Renderer::NeedsPainting(const Frame& frame, int index) const {
    if (!frame.painted[index]) return false;
    if (!known_[index]) return true;
    const Cell& sent = sent_[index];
    const Cell& wanted = frame.cells[index];
    return !(sent == wanted || LooksSame(sent, wanted));
}

bool Renderer::Draws(std::uint8_t pen, const Cell& cell) const {
    return IsBlank(cell.ch) ? Background(pen) == Background(cell.attr) : pen == cell.attr;
}

int Renderer::NextToPaint(const Frame& frame, int row, int column, int columns,
                          std::optional<std::uint8_t> pen) const {
    for (; column < columns; ++column) {
        const int i = row * kColumns + column;
        if (NeedsPainting(frame, i) && (!pen || frame.cells[i].attr == *pen)) break;
    }
    return column;
}

// The colours for the next round of painting colour by colour: the pen's
// while cells in them are left, else those of the first cell left.
std::optional<std::uint8_t> Renderer::NextPen(const Frame& frame, Size size) const {
    std::optional<std::uint8_t> first;
    for (int row = 0; row < std::min(size.rows, kRows); ++row) {
        for (int column = 0; column < std::min(size.columns, kColumns); ++column) {
            const int i = row * kColumns + column;
            if (!NeedsPainting(frame, i)) continue;
            if (pen_.known && frame.cells[i].attr == pen_.attr) return pen_.attr;
            if (!first) first = frame.cells[i].attr;
        }
    }
    return first;
}

std::size_t Renderer::WireLength(std::string_view bytes) const {
    if (capabilities_.row_start != RowStart::LineFeed) return bytes.size();
    return bytes.size() + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The glyphs of the cells between `from` and `to`, written again to move
// past them, where they already show them and the pen draws them as they are.
std::string Renderer::Bridge(const Frame& frame, int row, int from, int to) const {
    if (!pen_.known || to - from > kLongestBridge) return "";
    std::string glyphs;
    for (int column = from; column < to; ++column) {
        const int i = row * kColumns + column;
        if (!frame.painted[i] || NeedsPainting(frame, i) || !Draws(pen_.attr, frame.cells[i])) return "";
        glyphs += Glyph(frame.cells[i].ch);
    }
    return glyphs;
}

// The shortest way from `from` to the cell.
std::string Renderer::MoveBytes(const Position& from, int row, int column, const Frame& frame) const {
    if (from.known && !from.pending && from.row == row && from.column == column) return "";
    std::string best = CursorPosition(row, column);
    const auto consider = [&](std::string candidate) {
        if (!candidate.empty() && WireLength(candidate) < WireLength(best)) best = std::move(candidate);
    };
    if (!from.known) return best;
    if (!from.pending) {
        // Up or down, then left or right.
        consider(Vertical(row - from.row) + Horizontal(column - from.column));
        if (from.row == row && column > from.column) consider(Bridge(frame, row, from.column, column));
    }
    if (capabilities_.row_start == RowStart::AbsoluteMove || row < from.row) return best;
    // A cursor position costs no more than a few new lines.
    if (row - from.row > 3) return best;
    const std::string_view new_line = capabilities_.row_start == RowStart::LineFeed ? "\n" : "\r\n";
    std::string start = row == from.row ? "\r" : "";
    for (int down = from.row; down < row; ++down) start += new_line;
    if (column > 0) start += Counted(column, 'C');
    consider(std::move(start));
    return best;
}

// What moving on from `from` to the next cell to paint in the row costs;
// nothing when there is none.
std::size_t Renderer::MoveLength(const Position& from, int row, int column, int columns, const Frame& frame) const {
    return column < columns ? WireLength(MoveBytes(from, row, column, frame)) : 0;
}

// How far an erase of the blanks up to `end` may as well go on: over cells
// still to be painted, to the end of a later run of blanks in the same
// colours that would be erased on its own, or to the terminal's right edge
// where nothing after is left as it is.
int Renderer::EraseReach(const Frame& frame, Size size, int row, int end, const Cell& blank) const {
    const int columns = std::min(size.columns, kColumns);
    int reach = end;
    int column = end;
    while (column < columns) {
        const int i = row * kColumns + column;
        if (!frame.painted[i]) break;
        if (LooksSame(frame.cells[i], blank)) {
            int after = column;
            while (after < columns && frame.painted[row * kColumns + after] &&
                   LooksSame(frame.cells[row * kColumns + after], blank))
                ++after;
            const int length = after - column;
            if (Counted(length, 'X').size() + Counted(length, 'C').size() < static_cast<std::size_t>(length))
                reach = after;
            column = after;
        } else if (NeedsPainting(frame, i)) {
            ++column;
        } else {
            break;
        }
    }
    // Never beyond the 80 columns: what lies there is not ours.
    return column == size.columns ? column : reach;
}

// The rows below hold nothing but blanks that look like this one, down to
// the terminal's last row.
bool Renderer::BlankBelow(const Frame& frame, Size size, int row, const Cell& blank) const {
    if (size.rows > kRows || size.columns > kColumns) return false;
    for (int i = (row + 1) * kColumns; i < size.rows * kColumns; ++i)
        if (i % kColumns < size.columns && (!frame.painted[i] || !LooksSame(frame.cells[i], blank))) return false;
    return true;
}

// Where the cursor is after a glyph was written in the column.
Renderer::Position Renderer::After(int row, int column, Size size) const {
    if (column + 1 >= size.columns) return {true, row, column, true};
    return {true, row, column + 1, false};
}

void Renderer::MoveTo(int row, int column, const Frame& frame, std::string& out) {
    out += MoveBytes(position_, row, column, frame);
    position_ = {true, row, column, false};
}

void Renderer::SetAttribute(std::uint8_t attr, std::string& out) {
    if (pen_.known && pen_.attr == attr) return;
    Csi sgr(out);
    if (!pen_.known) {
        sgr << 0 << ForegroundSgr(Foreground(attr)) << 40 + kAnsiColour[Background(attr)];
        if (Blinks(attr)) sgr << 5;
    } else {
        if (Foreground(attr) != Foreground(pen_.attr)) sgr << ForegroundSgr(Foreground(attr));
        if (Background(attr) != Background(pen_.attr)) sgr << 40 + kAnsiColour[Background(attr)];
        if (Blinks(attr) != Blinks(pen_.attr)) sgr << (Blinks(attr) ? 5 : 25);
    }
    sgr.End('m');
    pen_ = {true, attr};
}

// For blanks: the pen's foreground and blink stay as they are.
void Renderer::SetBackground(std::uint8_t attr, std::string& out) {
    if (pen_.known) attr = static_cast<std::uint8_t>((pen_.attr & 0x8F) | (attr & 0x70));
    SetAttribute(attr, out);
}

// Paints the cells from `column` on that look like the one there, as far as
// the last of them that needs it, in the shortest of the ways the terminal
// allows; returns the column after them.
int Renderer::PaintRun(const Frame& frame, Size size, int row, int column, std::optional<std::uint8_t> pen,
                       std::string& out) {
    const int columns = std::min(size.columns, kColumns);
    const Cell cell = frame.cells[row * kColumns + column];
    const bool blank = IsBlank(cell.ch);
    int alike = column + 1;  // the end of the cells that look the same
    int end = column + 1;    // the end of those that need painting
    for (; alike < columns; ++alike) {
        const int i = row * kColumns + alike;
        if (!frame.painted[i] || !LooksSame(frame.cells[i], cell)) break;
        if (NeedsPainting(frame, i)) end = alike + 1;
    }
    const int count = end - column;
    const int next = NextToPaint(frame, row, end, columns, pen);

    MoveTo(row, column, frame, out);
    const Cell& following = frame.cells[row * kColumns + std::min(next, kColumns - 1)];
    if (!blank)
        SetAttribute(cell.attr, out);
    else if (next == end && next < columns && !IsBlank(following.ch) && Draws(following.attr, cell))
        SetAttribute(following.attr, out);  // for the glyphs that follow too, in one go
    else
        SetBackground(cell.attr, out);

    const std::string_view glyph = Glyph(cell.ch);
    const Run run{row, column, end, end, cell, After(row, end - 1, size), position_};
    Way keep = Way::Write;
    std::size_t keep_length = count * glyph.size();
    if (const std::size_t repeat = glyph.size() + Counted(count - 1, 'b').size(); repeat_ && count > 1 && repeat < keep_length) {
        keep = Way::Repeat;
        keep_length = repeat;
    }
    keep_length += MoveLength(run.written, row, next, columns, frame);
    if (!blank || !capabilities_.erase) {
        Paint(keep, frame, size, run, out);
        return end;
    }
    Run erased = run;
    erased.reach = EraseReach(frame, size, row, end, cell);
    const Way erase = erased.reach == size.columns ? Way::EraseLine : Way::EraseCharacters;
    if (erase == Way::EraseCharacters && !capabilities_.erase_characters) {
        Paint(keep, frame, size, run, out);
        return end;
    }
    const std::size_t erase_length = (erase == Way::EraseLine ? 3 : Counted(erased.reach - column, 'X').size()) +
                                     MoveLength(run.stayed, row, next, columns, frame);
    bool erasing = erase_length < keep_length;
    // An erase that reaches beyond the run changes what the rest of the row
    // costs: try both on the rest of the row.
    if (erased.reach > end && !trying_) {
        const auto rest_of_row = [&](Way way, const Run& shape) {
            Renderer trial = *this;
            trial.trying_ = true;
            std::string bytes;
            trial.Paint(way, frame, size, shape, bytes);
            trial.PaintRow(frame, size, row, end, pen, bytes);
            return trial.WireLength(bytes);
        };
        erasing = rest_of_row(erase, erased) < rest_of_row(keep, run);
    }
    Paint(erasing ? erase : keep, frame, size, erasing ? erased : run, out);
    return end;
}

void Renderer::Paint(Way way, const Frame& frame, Size size, const Run& run, std::string& out) {
    const int columns = std::min(size.columns, kColumns);
    const int first = run.row * kColumns;
    const std::string_view glyph = Glyph(run.cell.ch);
    int erased_to = first + run.end;  // the end of what an erase reached, as a cell index
    switch (way) {
    case Way::Write:
        for (int n = run.column; n < run.end; ++n) out += glyph;
        break;
    case Way::Repeat:
        out += glyph;
        out += Counted(run.end - run.column - 1, 'b');
        break;
    case Way::EraseCharacters:
        out += Counted(run.reach - run.column, 'X');
        erased_to = first + run.reach;
        break;
    case Way::EraseLine:
        if (BlankBelow(frame, size, run.row, run.cell)) {
            out += "\x1b[J";
            erased_to = size.rows * kColumns;
        } else {
            out += "\x1b[K";
            erased_to = first + run.reach;
        }
        break;
    }
    position_ = way == Way::Write || way == Way::Repeat ? run.written : run.stayed;
    for (int i = first + run.column; i < first + run.end; ++i) {
        sent_[i] = frame.cells[i];
        known_[i] = true;
    }
    // What an erase reached beyond the run now shows a blank in the pen's
    // colours; the cells among it still to be painted are painted next.
    for (int i = first + run.end; i < erased_to; ++i) {
        if (i % kColumns >= columns) continue;
        sent_[i] = {' ', pen_.attr};
        known_[i] = true;
    }
}

void Renderer::PaintRow(const Frame& frame, Size size, int row, int column, std::optional<std::uint8_t> pen,
                        std::string& out) {
    const int columns = std::min(size.columns, kColumns);
    for (column = NextToPaint(frame, row, column, columns, pen); column < columns;
         column = NextToPaint(frame, row, column, columns, pen))
        column = PaintRun(frame, size, row, column, pen, out);
}

void Renderer::PaintRows(const Frame& frame, Size size, std::optional<std::uint8_t> pen, std::string& out) {
    for (int row = 0; row < std::min(size.rows, kRows); ++row) PaintRow(frame, size, row, 0, pen, out);
}

void Renderer::PaintCells(const Frame& frame, Size size, bool colour_by_colour, std::string& out) {
    if (!colour_by_colour) return PaintRows(frame, size, std::nullopt, out);
    while (const auto pen = NextPen(frame, size)) PaintRows(frame, size, *pen, out);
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
    const int row = std::clamp(frame.cursor_row, 1, std::min(size.rows, kRows)) - 1;
    const int column = std::clamp(frame.cursor_column, 1, std::min(size.columns, kColumns)) - 1;
    MoveTo(row, column, frame, out);
    SetCursorVisible(true, out);
}

int Renderer::CellsToPaint(const Frame& frame, Size size) const {
    int count = 0;
    for (int row = 0; row < std::min(size.rows, kRows); ++row)
        for (int column = 0; column < std::min(size.columns, kColumns); ++column)
            count += NeedsPainting(frame, row * kColumns + column);
    return count;
}

void Renderer::Render(const Frame& frame, Size size, std::string& out) {
    // Row by row, or colour by colour where changing colours costs more
    // than moving about: whichever is shorter. A change of less than a row,
    // such as an echo, gains nothing from the second try.
    std::string cells;
    ClearOutside(frame, size, cells);
    if (CellsToPaint(frame, size) < kColumns) {
        PaintCells(frame, size, false, cells);
    } else {
        std::string by_colour = cells;
        Renderer colour_by_colour = *this;
        PaintCells(frame, size, false, cells);
        colour_by_colour.PaintCells(frame, size, true, by_colour);
        if (WireLength(by_colour) < WireLength(cells)) {
            *this = std::move(colour_by_colour);
            cells = std::move(by_colour);
        }
    }
    // Hidden first, so that the cursor does not run across the screen while it is painted.
    if (!cells.empty() || !frame.cursor_visible) SetCursorVisible(false, out);
    out += cells;
    PlaceCursor(frame, size, out);
}

void Renderer::Release(std::string& out) {
    out += "\x1b[0m";
    if (shape_ != CursorShape::Default) out += "\x1b[0 q";
    out += "\x1b[?25h";
    pen_ = {};
    visibility_ = Visibility::Shown;
}

void Renderer::AppendRepeatProbe(std::string& out) {
    out += CursorPosition(0, 0);
    SetAttribute(kProbeCell.attr, out);
    out += Glyph(kProbeCell.ch);
    out += Counted(kProbeRepeats, 'b');
    position_ = {};
}

// The answer may come long after the probe: only what it says of REP is taken.
void Renderer::TakeRepeatProbeAnswer(std::pair<int, int> cursor) {
    repeat_ = cursor.first == 1 && cursor.second - 1 == 1 + kProbeRepeats;
}

}  // namespace terminal::vt
