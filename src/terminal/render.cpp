#include "terminal/render.h"

#include <algorithm>

#include "terminal/cp437.h"

namespace terminal {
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
}

std::string_view Renderer::Glyph(std::uint8_t ch) const {
    return utf8_ ? Cp437GlyphUtf8(ch) : std::string_view(&ascii_[ch], 1);
}

bool Renderer::LooksSame(const Cell& a, const Cell& b) const {
    if (Glyph(a.ch) != Glyph(b.ch)) return false;
    return IsBlank(a.ch) ? Background(a.attr) == Background(b.attr) : a.attr == b.attr;
}

bool Renderer::NeedsPainting(const Frame& frame, int index) const {
    return frame.painted[index] && !(known_[index] && LooksSame(sent_[index], frame.cells[index]));
}

int Renderer::NextToPaint(const Frame& frame, int row, int column, int columns) const {
    while (column < columns && !NeedsPainting(frame, row * kColumns + column)) ++column;
    return column;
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
        const Cell& cell = frame.cells[i];
        if (!frame.painted[i] || NeedsPainting(frame, i)) return "";
        const bool drawn = IsBlank(cell.ch) ? Background(cell.attr) == Background(pen_.attr) : cell.attr == pen_.attr;
        if (!drawn) return "";
        glyphs += Glyph(cell.ch);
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
    if (!from.pending && from.row == row && column > from.column) {
        consider(Counted(column - from.column, 'C'));
        consider(Bridge(frame, row, from.column, column));
    }
    if (!from.pending && from.column == column && row > from.row) consider(Counted(row - from.row, 'B'));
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
int Renderer::PaintRun(const Frame& frame, Size size, int row, int column, std::string& out) {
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
    const int next = NextToPaint(frame, row, end, columns);

    MoveTo(row, column, frame, out);
    if (blank)
        SetBackground(cell.attr, out);
    else
        SetAttribute(cell.attr, out);

    const std::string_view glyph = Glyph(cell.ch);
    const Position written = After(row, end - 1, size);
    const Position stayed = position_;
    enum class Way { Write, Repeat, EraseCharacters, EraseLine };
    Way way = Way::Write;
    std::size_t least = count * glyph.size() + MoveLength(written, row, next, columns, frame);
    const auto consider = [&](Way candidate, std::size_t length) {
        if (length < least) {
            way = candidate;
            least = length;
        }
    };
    if (repeat_ && count > 1)
        consider(Way::Repeat, glyph.size() + Counted(count - 1, 'b').size() + MoveLength(written, row, next, columns, frame));
    if (blank && capabilities_.erase) {
        if (capabilities_.erase_characters)
            consider(Way::EraseCharacters, Counted(count, 'X').size() + MoveLength(stayed, row, next, columns, frame));
        // Only where the row ends at the terminal's edge: erasing beyond the
        // 80 columns would reach what is not ours.
        if (alike == size.columns) consider(Way::EraseLine, 3);
    }

    switch (way) {
    case Way::Write:
        for (int n = 0; n < count; ++n) out += glyph;
        break;
    case Way::Repeat:
        out += glyph;
        out += Counted(count - 1, 'b');
        break;
    case Way::EraseCharacters:
        out += Counted(count, 'X');
        break;
    case Way::EraseLine:
        out += "\x1b[K";
        end = alike;
        break;
    }
    position_ = way == Way::Write || way == Way::Repeat ? written : stayed;
    for (int i = row * kColumns + column; i < row * kColumns + end; ++i) {
        sent_[i] = frame.cells[i];
        known_[i] = true;
    }
    return end;
}

void Renderer::PaintCells(const Frame& frame, Size size, std::string& out) {
    const int rows = std::min(size.rows, kRows);
    const int columns = std::min(size.columns, kColumns);
    for (int row = 0; row < rows; ++row) {
        for (int column = NextToPaint(frame, row, 0, columns); column < columns;
             column = NextToPaint(frame, row, column, columns))
            column = PaintRun(frame, size, row, column, out);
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
    const int row = std::clamp(frame.cursor_row, 1, std::min(size.rows, kRows)) - 1;
    const int column = std::clamp(frame.cursor_column, 1, std::min(size.columns, kColumns)) - 1;
    MoveTo(row, column, frame, out);
    SetCursorVisible(true, out);
}

void Renderer::Render(const Frame& frame, Size size, std::string& out) {
    std::string cells;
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

void Renderer::TakeRepeatProbeAnswer(std::optional<std::pair<int, int>> cursor) {
    const int moved = cursor && cursor->first == 1 ? cursor->second - 1 : 0;
    repeat_ = moved == 1 + kProbeRepeats;
    // Without REP the glyph was written once.
    if (!repeat_ && moved != 1) return;
    for (int column = 0; column < moved; ++column) {
        sent_[column] = kProbeCell;
        known_[column] = true;
    }
    position_ = {true, 0, moved, false};
}

}  // namespace terminal
