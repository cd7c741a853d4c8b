#include "terminal/vt/painter.h"

#include <algorithm>

#include "terminal/vt/sequences.h"

namespace terminal::vt {
namespace {

using namespace sequence;

// PC colour order (blue, green, cyan, red, ...) -> ANSI order (red, green, yellow, blue, ...).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Foreground(std::uint8_t attr) { return attr & 0x0F; }
int Background(std::uint8_t attr) { return (attr >> 4) & 0x07; }
bool Blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }
int ForegroundSgr(int pc) { return pc < 8 ? kForeground + kAnsiColour[pc] : kBrightForeground + kAnsiColour[pc - 8]; }
int BackgroundSgr(int pc) { return kBackground + kAnsiColour[pc]; }

// An SGR of one background colour.
constexpr int kBackgroundChange = 5;

// Rewriting cells only to get past them pays off for a few at most.
constexpr int kLongestRewrite = 8;

// An SGR sequence, its parameters separated by ';'.
class Sgr {
public:
    explicit Sgr(std::string& out) : out_(out) { out_ += "\x1b["; }
    Sgr& operator<<(int parameter) {
        if (!first_) out_ += ';';
        first_ = false;
        AppendNumber(parameter, out_);
        return *this;
    }
    // The reset as the empty first parameter, which means 0.
    Sgr& Reset() {
        first_ = false;
        return *this;
    }
    void End() { out_ += 'm'; }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

Painter::Painter(const Canvas& canvas, const CellSet& changed, Pen pen, Position position, std::string& out)
    : canvas_(canvas),
      moves_(canvas.capabilities.row_start),
      rows_(std::min(canvas.size.rows, kRows)),
      columns_(std::min(canvas.size.columns, kColumns)),
      changed_(changed),
      pen_(pen),
      position_(position),
      out_(out) {}

// Row by row from the top, each row's runs from left to right, but for a
// row's end that costs less out of that order: glyphs in colours of their
// own wait until after the rows, and glyphs right below the cursor go first.
void Painter::PaintAll() {
    for (int row = changed_.NextRow(0); row < rows_; row = changed_.NextRow(row + 1)) {
        const int later = PaintedLater(row);
        const int first = FirstBelowCursor(row, later);
        PaintColumns(row, first, later);
        PaintColumns(row, 0, first);
    }
    for (int row = changed_.NextRow(0); row < rows_; row = changed_.NextRow(row + 1)) PaintColumns(row, 0, columns_);
}

// The runs that begin from `from` up to `to`.
void Painter::PaintColumns(int row, int from, int to) {
    for (int column = NextToPaint(row, from); column < to; column = NextToPaint(row, column))
        column = PaintRun(row, column);
}

// A row's last glyphs right below the last one written, after blanks that
// are erased, in the pen's colours as the row's first cell is: painted
// first, they spare the move past the erased blanks, where that is more
// than the move back to the row's start costs, such as a box's right side.
int Painter::FirstBelowCursor(int row, int end) const {
    const Columns& changed = changed_.Row(row);
    const int last = changed.Previous(end);
    const int column = position_.column - 1;  // below the last glyph written
    const bool below = position_.known && !position_.pending && position_.row == row - 1 && column > 0 &&
                       column <= last && changed.Has(column) && changed.Previous(column) >= 0;
    if (!below || Blank(At(row, column)) || !Blank(At(row, column - 1))) return end;
    const int start = NextToPaint(row, 0);
    if (!pen_.known || pen_.attr != At(row, start).attr || pen_.attr != At(row, column).attr) return end;
    int past = column - 1;  // where the erase of the blanks before leaves the cursor
    while (past > start && changed.Has(past - 1) && Blank(At(row, past - 1))) --past;
    const int in_order = MoveLength(position_, row, start) + CountedLength(column - past);
    const int below_first = MoveLength(position_, row, column) + MoveLength(After(row, last), row, start);
    return below_first < in_order ? column : end;
}

// A row's last glyphs in colours other than those of the cell before them
// and of the next row's first: painted after the rows, they spare two
// colour changes on the row, such as a box's shadow down its right side,
// painted in one colour change.
int Painter::PaintedLater(int row) const {
    const Columns& changed = changed_.Row(row);
    const int last = changed.Previous(columns_);
    if (last < 0 || Blank(At(row, last))) return columns_;
    const std::uint8_t attr = At(row, last).attr;
    int first = last;
    while (first > 0 && changed.Has(first - 1) && At(row, first - 1).attr == attr) --first;
    const int before = changed.Previous(first);
    if (before < 0 || At(row, before).attr == attr) return columns_;
    const int next = changed_.NextRow(row + 1);
    if (next >= rows_ || At(next, NextToPaint(next, 0)).attr == attr) return columns_;
    return first;
}

// Paints the cells from `column` on that look like the one there, as far as
// the last of them that needs it, in the shortest of the ways the terminal
// allows; returns the column after them.
int Painter::PaintRun(int row, int column) {
    const Cell cell = At(row, column);
    const bool blank = Blank(cell);
    int alike = column + 1;  // the end of the cells that look the same
    int end = column + 1;    // the end of those that need painting
    for (; alike < columns_ && Painted(row, alike) && Alike(At(row, alike), cell); ++alike)
        if (changed_.Has(row, alike)) end = alike + 1;
    const int count = end - column;
    const int next = NextToPaint(row, end);

    MoveTo(row, column);
    const Cell& following = At(row, std::min(next, kColumns - 1));
    if (!blank)
        SetAttribute(cell.attr);
    else if (next == end && next < columns_ && !Blank(following) && canvas_.glyphs.Draws(following.attr, cell))
        SetAttribute(following.attr);  // for the glyphs that follow too, in one go
    else
        SetBackground(cell.attr);

    const int glyph = static_cast<int>(canvas_.glyphs.Of(cell.ch).size());
    const Run run{row, column, end, end, cell, After(row, end - 1), position_};
    Way keep = Way::Write;
    int keep_length = count * glyph;
    if (const int repeat = glyph + CountedLength(count - 1); canvas_.repeat && count > 1 && repeat < keep_length) {
        keep = Way::Repeat;
        keep_length = repeat;
    }
    if (!blank || !canvas_.capabilities.erase) {
        Paint(keep, run);
        return end;
    }
    keep_length += MoveLength(run.written, row, next);
    Run erased = run;
    const Reach reach = EraseReach(row, end, cell);
    erased.reach = reach.column;
    const Way erase = erased.reach == canvas_.size.columns ? Way::EraseLine : Way::EraseCharacters;
    if (erase == Way::EraseCharacters && !canvas_.capabilities.erase_characters) {
        Paint(keep, run);
        return end;
    }
    const int erase_length =
        (erase == Way::EraseLine ? static_cast<int>(kEraseToRowEnd.size()) : CountedLength(erased.reach - column)) +
        MoveLength(run.stayed, row, next);
    const bool erasing = erase_length < keep_length + reach.spared;
    Paint(erasing ? erase : keep, erasing ? erased : run);
    return end;
}

void Painter::Paint(Way way, const Run& run) {
    const std::string_view glyph = canvas_.glyphs.Of(run.cell.ch);
    bool below = false;  // the rows below erased too
    switch (way) {
    case Way::Write:
        if (glyph.size() == 1) {
            out_.append(static_cast<std::size_t>(run.end - run.column), glyph[0]);
        } else {
            const std::size_t at = out_.size();
            out_.resize(at + glyph.size() * static_cast<std::size_t>(run.end - run.column));
            for (char* to = out_.data() + at; to != out_.data() + out_.size();)
                for (const char byte : glyph) *to++ = byte;
        }
        break;
    case Way::Repeat:
        out_ += glyph;
        AppendCounted(run.end - run.column - 1, kRepeat, out_);
        break;
    case Way::EraseCharacters: AppendCounted(run.reach - run.column, kEraseCharacters, out_); break;
    case Way::EraseLine:
        below = BlankBelow(run.row, run.cell);
        out_ += below ? kEraseToScreenEnd : kEraseToRowEnd;
        break;
    }
    const bool written = way == Way::Write || way == Way::Repeat;
    position_ = written ? run.written : run.stayed;
    for (int column = run.column; column < run.end; ++column) Done(run.row, column);
    if (written) return;
    // What the erase reached beyond the run now shows a blank in the pen's
    // colours; the cells among it still to be painted are painted next.
    const Cell erased{' ', pen_.attr};
    for (int column = run.end; column < run.reach; ++column)
        if (Alike(At(run.row, column), erased)) Done(run.row, column);
    if (below)
        for (int row = run.row + 1; row < rows_; ++row)
            for (int column = 0; column < columns_; ++column) Done(row, column);
}

// How far an erase of the blanks up to `end` may as well go on: over cells
// still to be painted, to the end of a later run of blanks in the same
// colours that would be erased on its own, or to the terminal's right edge
// where nothing after is left as it is.
Painter::Reach Painter::EraseReach(int row, int end, const Cell& blank) const {
    const Columns& changed = changed_.Row(row);
    const auto alike = [&](int column) { return Painted(row, column) && Alike(At(row, column), blank); };
    Reach reach{end, 0};
    int spared = 0;
    int column = end;
    while (column < columns_) {
        if (!alike(column)) {
            if (!changed.Has(column)) break;  // shown as it is: the erase stops short of it
            ++column;
            continue;
        }
        const int first = column;
        bool needed = false;
        for (; column < columns_ && alike(column); ++column) needed = needed || changed.Has(column);
        const int length = column - first;
        if (needed) spared += Spared(row, first, length, blank);
        // On their own they would cost an erase and a move past them.
        if (2 * CountedLength(length) < length) reach = {column, spared};
    }
    // Never beyond the 80 columns: what lies there is not ours.
    return column == canvas_.size.columns ? Reach{column, spared} : reach;
}

// What an erase spares a later run of blanks like its own that it covers
// and that needs painting: its own painting, and a colour change where the
// cell before it has other colours, for a move past it.
int Painter::Spared(int row, int first, int length, const Cell& blank) const {
    int own = length;
    if (canvas_.capabilities.erase_characters) own = std::min(own, 2 * CountedLength(length));
    if (canvas_.repeat && length > 1) own = std::min(own, 1 + CountedLength(length - 1));
    // Blanks in the colours of the cell before them are as well rewritten to get past.
    const bool recoloured = !canvas_.glyphs.Draws(At(row, first - 1).attr, blank);
    const int past =
        recoloured || length > kLongestRewrite ? CountedLength(length) : std::min(length, CountedLength(length));
    return (recoloured ? kBackgroundChange : 0) + own - past;
}

// The rows below hold nothing but blanks that look like this one, down to
// the terminal's last row.
bool Painter::BlankBelow(int row, const Cell& blank) const {
    if (canvas_.size.rows > kRows || canvas_.size.columns > kColumns) return false;
    for (int below = row + 1; below < rows_; ++below)
        for (int column = 0; column < columns_; ++column)
            if (!Painted(below, column) || !Alike(At(below, column), blank)) return false;
    return true;
}

// Where the cursor is after a glyph was written in the column.
Position Painter::After(int row, int column) const {
    if (column + 1 >= canvas_.size.columns) return {true, row, column, true};
    return {true, row, column + 1, false};
}

// The glyphs of the cells between `from` and `to`, written again to move
// past them, where they already show them and the pen draws them as they are.
int Painter::RewriteLength(int row, int from, int to) const {
    if (!pen_.known || to - from > kLongestRewrite) return -1;
    int length = 0;
    for (int column = from; column < to; ++column) {
        const Cell& cell = At(row, column);
        if (!Painted(row, column) || changed_.Has(row, column) || !canvas_.glyphs.Draws(pen_.attr, cell)) return -1;
        length += static_cast<int>(canvas_.glyphs.Of(cell.ch).size());
    }
    return length;
}

Move Painter::ShortestMove(const Position& from, int row, int column) const {
    const bool rightwards = from.known && !from.pending && from.row == row && column > from.column;
    return moves_.Shortest(from, row, column, rightwards ? RewriteLength(row, from.column, column) : -1);
}

int Painter::MoveLength(const Position& from, int row, int column) const {
    return column < columns_ ? ShortestMove(from, row, column).length : 0;
}

void Painter::MoveTo(int row, int column) {
    if (position_.known && !position_.pending && position_.row == row && position_.column == column) return;
    const Move move = ShortestMove(position_, row, column);
    wandered_ = true;
    moves_.Append(move, position_, row, column, out_);
    if (move.way == Move::Way::Rewrite)
        for (int between = position_.column; between < column; ++between)
            out_ += canvas_.glyphs.Of(At(row, between).ch);
    position_ = {true, row, column, false};
}

void SetPen(Pen& pen, std::uint8_t attr, const Capabilities& capabilities, std::string& out) {
    if (pen.known && pen.attr == attr) return;
    Sgr sgr(out);
    if (!pen.known) {
        sgr.Reset() << ForegroundSgr(Foreground(attr)) << BackgroundSgr(Background(attr));
        if (Blinks(attr)) sgr << kBlink;
    } else {
        const bool leaves_bright = Foreground(pen.attr) >= 8 && Foreground(attr) < 8;
        if (capabilities.bright_is_bold && leaves_bright) sgr << kNormalIntensity;
        if (Foreground(attr) != Foreground(pen.attr)) sgr << ForegroundSgr(Foreground(attr));
        if (Background(attr) != Background(pen.attr)) sgr << BackgroundSgr(Background(attr));
        if (Blinks(attr) != Blinks(pen.attr)) sgr << (Blinks(attr) ? kBlink : kNoBlink);
    }
    sgr.End();
    pen = {true, attr};
}

// For blanks: the pen's foreground and blink stay as they are.
void Painter::SetBackground(std::uint8_t attr) {
    if (pen_.known) attr = static_cast<std::uint8_t>((pen_.attr & 0x8F) | (attr & 0x70));
    SetAttribute(attr);
}

}  // namespace terminal::vt
