#pragma once
// Getting the cursor to a cell in the fewest bytes, of the ways the
// terminal and its driver allow.
#include <cstdint>
#include <string>

#include "terminal/vt/capabilities.h"

namespace terminal::vt {

struct Position {
    bool known = false;
    int row = 0;     // 0-based
    int column = 0;  // 0-based
    // After a glyph in the terminal's last column the cursor waits to wrap,
    // which terminals treat differently: only a carriage return is certain
    // to work from there.
    bool pending = false;
};

// A way from one position to another, and its bytes on the wire.
struct Move {
    enum class Way : std::uint8_t {
        Stay,
        Position,  // CUP
        Relative,  // up or down (IND and RI for one row), then right or left (backspaces for a few)
        Rewrite,   // the glyphs in between written again, which the caller does
        NewLines,  // CR, LFs, then right
    };
    Way way = Way::Stay;
    int length = 0;
};

class CursorMoves {
public:
    explicit CursorMoves(RowStart row_start) : row_start_(row_start) {}

    // The shortest way from `from` to the cell; `rewrite` is the length of
    // the glyphs between them, where rewriting them may do, or -1.
    Move Shortest(const Position& from, int row, int column, int rewrite) const;
    // The move's bytes, but for a Rewrite's glyphs.
    void Append(const Move& move, const Position& from, int row, int column, std::string& out) const;

private:
    int NewLinesLength(const Position& from, int row, int column) const;

    RowStart row_start_;
};

}  // namespace terminal::vt
