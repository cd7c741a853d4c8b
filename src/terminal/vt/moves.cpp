#include "terminal/vt/moves.h"

#include <cstdlib>

#include "terminal/vt/sequences.h"

namespace terminal::vt {
namespace {

using namespace sequence;

// A cursor position costs no more than a few new lines.
constexpr int kMostNewLines = 3;
// Backspaces beat CUB for a few columns.
constexpr int kMostBackspaces = 3;

int VerticalLength(int rows) {
    if (rows == 0) return 0;
    return rows == 1 || rows == -1 ? static_cast<int>(kIndex.size()) : CountedLength(std::abs(rows));
}

// Three columns left cost three backspaces; four or more cost a counted sequence.
int HorizontalLength(int columns) {
    if (columns >= 0) return columns == 0 ? 0 : CountedLength(columns);
    return columns >= -kMostBackspaces ? -columns : CountedLength(-columns);
}

void AppendVertical(int rows, std::string& out) {
    if (rows == 1)
        out += kIndex;
    else if (rows == -1)
        out += kReverseIndex;
    else if (rows != 0)
        AppendCounted(std::abs(rows), rows > 0 ? kCursorDown : kCursorUp, out);
}

// Zero columns falls into the backspace branch and appends nothing.
void AppendHorizontal(int columns, std::string& out) {
    if (columns > 0)
        AppendCounted(columns, kCursorForward, out);
    else if (columns >= -kMostBackspaces)
        out.append(static_cast<std::size_t>(-columns), '\b');
    else
        AppendCounted(-columns, kCursorBack, out);
}

}  // namespace

// Each new line costs two bytes on the wire: CR LF, or LF that the driver
// completes. -1 where new lines cannot get there.
int CursorMoves::NewLinesLength(const Position& from, int row, int column) const {
    // A row above cannot be reached by line feeds. On the same row a lone CR costs 1; two rows
    // down to column 4 costs 4 plus the move right.
    if (row_start_ == RowStart::AbsoluteMove || row < from.row || row - from.row > kMostNewLines) return -1;
    return (row == from.row ? 1 : 0) + 2 * (row - from.row) + (column > 0 ? CountedLength(column) : 0);
}

Move CursorMoves::Shortest(const Position& from, int row, int column, int rewrite) const {
    if (from.known && !from.pending && from.row == row && from.column == column) return {};
    // An absolute position works from anywhere, so it is the fallback and the only choice when the
    // cursor's place is unknown.
    Move best{Move::Way::Position, CursorPositionLength(row, column)};
    if (!from.known) return best;
    const auto consider = [&best](Move::Way way, int length) {
        // Drops the -1 of an impossible way. On a tie the way considered earlier stays.
        if (length > 0 && length < best.length) best = {way, length};
    };
    // A cursor waiting to wrap rules out relative moves and rewriting.
    if (!from.pending) {
        consider(Move::Way::Relative, VerticalLength(row - from.row) + HorizontalLength(column - from.column));
        if (from.row == row && column > from.column) consider(Move::Way::Rewrite, rewrite);
    }
    consider(Move::Way::NewLines, NewLinesLength(from, row, column));
    return best;
}

void CursorMoves::Append(const Move& move, const Position& from, int row, int column, std::string& out) const {
    switch (move.way) {
    case Move::Way::Stay:
    case Move::Way::Rewrite: return;
    case Move::Way::Position: return AppendCursorPosition(row, column, out);
    case Move::Way::Relative: AppendVertical(row - from.row, out); return AppendHorizontal(column - from.column, out);
    case Move::Way::NewLines:
        if (row == from.row) out += '\r';
        for (int down = from.row; down < row; ++down) out += row_start_ == RowStart::LineFeed ? "\n" : "\r\n";
        if (column > 0) AppendCounted(column, kCursorForward, out);
        return;
    }
}

}  // namespace terminal::vt
