#pragma once
// The changed cells of one frame painted in one pass, row by row from the
// top, in runs of cells that look the same, each the shortest way the
// terminal allows.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/frame.h"
#include "terminal/vt/capabilities.h"
#include "terminal/vt/cell_set.h"
#include "terminal/vt/glyphs.h"
#include "terminal/vt/moves.h"

namespace terminal::vt {

struct Pen {
    bool known = false;
    std::uint8_t attr = 0;
};

// Appends the SGR that changes the pen to the attribute: only what differs
// from a known pen, everything after a reset from an unknown one.
void SetPen(Pen& pen, std::uint8_t attr, const Capabilities& capabilities, std::string& out);

// What stays as it is while a frame is painted.
struct Canvas {
    const Glyphs& glyphs;
    Capabilities capabilities;
    bool repeat;  // the terminal repeats glyphs as REP asks
    const Frame& frame;
    Size size;
};

class Painter {
public:
    // Paints the cells in `changed`, from the pen and cursor the terminal has.
    Painter(const Canvas& canvas, const CellSet& changed, Pen pen, Position position, std::string& out);

    // Paints them all, and leaves the cursor after the last.
    void PaintAll();
    void MoveTo(int row, int column);

    const Pen& CurrentPen() const { return pen_; }
    const Position& CursorPosition() const { return position_; }
    // The cursor went anywhere but where the glyphs it wrote took it.
    bool Wandered() const { return wandered_; }

private:
    enum class Way : std::uint8_t { Write, Repeat, EraseCharacters, EraseLine };
    // Cells from `column` to `end` in the row that look the same; an erase
    // of them reaches to `reach`. The cursor is where it stays after an
    // erase, and `written` where it goes after the glyphs.
    struct Run {
        int row, column, end, reach;
        Cell cell;
        Position written, stayed;
    };

    const Cell& At(int row, int column) const { return canvas_.frame.cells[row * kColumns + column]; }
    bool Painted(int row, int column) const { return canvas_.frame.painted[row * kColumns + column]; }
    bool Alike(const Cell& a, const Cell& b) const { return canvas_.glyphs.Look(a) == canvas_.glyphs.Look(b); }
    bool Blank(const Cell& cell) const { return canvas_.glyphs.Blank(cell.ch); }
    // The cell shows what the frame has: off the list.
    void Done(int row, int column) { changed_.Remove(row, column); }

    // The next cell from `column` on that needs painting; the row's end if none.
    int NextToPaint(int row, int column) const { return std::min(changed_.Row(row).Next(column), columns_); }
    void PaintColumns(int row, int from, int to);
    // Where the row's cells painted first, up to `end`, begin; `end` if none.
    // They follow their row's first cell in pen and colours.
    int FirstBelowCursor(int row, int end) const;
    // Where the row's cells painted after the rows begin; columns_ if none.
    int PaintedLater(int row) const;
    int PaintRun(int row, int column);
    void Paint(Way way, const Run& run);

    // How far an erase may reach, and what reaching there spares.
    struct Reach {
        int column;
        int spared;
    };
    Reach EraseReach(int row, int end, const Cell& blank) const;
    int Spared(int row, int first, int length, const Cell& blank) const;
    bool BlankBelow(int row, const Cell& blank) const;
    Position After(int row, int column) const;

    int RewriteLength(int row, int from, int to) const;
    Move ShortestMove(const Position& from, int row, int column) const;
    // What moving on to the next cell to paint costs; nothing if there is none.
    int MoveLength(const Position& from, int row, int column) const;
    void SetAttribute(std::uint8_t attr) { SetPen(pen_, attr, canvas_.capabilities, out_); }
    void SetBackground(std::uint8_t attr);

    const Canvas canvas_;
    const CursorMoves moves_;
    const int rows_, columns_;  // those of the 80x25 cells the terminal shows
    CellSet changed_;
    Pen pen_;
    Position position_;
    bool wandered_ = false;
    std::string& out_;
};

}  // namespace terminal::vt
