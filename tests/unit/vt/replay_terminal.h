/*
 * Plays a byte stream into an in-memory screen and compares the result with the frame it was meant
 * to draw. Feed runs the bytes through the simulated driver, then hands them piece by piece to
 * Step, which handles plain glyphs and control bytes itself and passes CSI sequences on to
 * Sequence and from there to Perform, Colours or Repeat. These share one pen, one cursor and one
 * grid of cells, which last from one Feed to the next. Anything unexpected is recorded as a
 * non-fatal test failure and the replay goes on. Difference then reads the grid and cursor and
 * returns the first mismatch as text, which a test can expect to be empty.
 */
#pragma once
// A terminal that replays what the renderer sends, for the renderer's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/frame.h"
#include "terminal/view.h"
#include "terminal/vt/capabilities.h"

namespace terminal::vt::replay {

// Understands exactly the sequences the renderer may use (CUP, CUU, CUD,
// CUF, CUB, IND, RI, BS, CR LF, SGR, ECH, EL and ED erasing in the pen's colours, REP where it
// repeats, cursor visibility and shape) and reports anything else, as well
// as writing outside the screen, a line wrap, or a line feed that would
// scroll. Bytes pass the terminal driver's output processing first.
struct Behaviour {
    // REP repeats the glyph written just before it, and nothing else;
    // without, it is ignored, as terminals ignore what they do not know.
    bool repeats = false;
    // What the driver does: LineFeed adds a CR to each LF, AbsoluteMove
    // turns each CR into a LF.
    RowStart driver = RowStart::CarriageReturnLineFeed;
    // As on the Linux console: SGR 90-97 switch bold on, which shows 30-37
    // bright too, until 22 or 0.
    bool bright_is_bold = false;
};

// The cursor has one place more than the screen has columns: after a glyph in the last column,
// column_ equals size_.columns, the pending-wrap place. Backspace, index, erasing and relative
// moves from there are reported, because terminals disagree on where they start; CR and CUP set
// the column outright and are accepted.
class ReplayTerminal {
public:
    struct Shown {
        std::string glyph;
        // An untouched cell, or one drawn after SGR 0 without new colours, keeps -1 here, which
        // Difference rejects for a painted cell.
        int foreground = -1;  // PC colour numbers; -1 the terminal's default
        int background = -1;
        bool blink = false;
        // Set by a glyph, by an erase and by Scribble, so on a fresh terminal it tells the cells
        // the renderer touched from those it left alone.
        bool written = false;
    };

    // The grid is row by row and keeps this size for good; At and the writers index it as row *
    // columns + column.
    ReplayTerminal(Size size, bool utf8, Behaviour behaviour = {})
        : size_(size), utf8_(utf8), behaviour_(behaviour), cells_(static_cast<std::size_t>(size.rows * size.columns)) {}

    void Feed(std::string_view bytes) {
        // The glyph and byte counts cover a single Feed, while last_glyph_ is kept, so a REP may
        // open the next Feed. An escape sequence must not be split between two calls, since its
        // first half would be reported as cut.
        glyphs_written_ = 0;
        const std::string wire = Driven(bytes);
        wire_bytes_ = wire.size();
        for (std::size_t i = 0; i < wire.size();) i = Step(wire, i);
    }

    // What a program that ran in between may have left: any picture, pen and cursor.
    void Scribble(std::mt19937& random) {
        // Colours 3 on 5, blinking, with a question mark: a cell the renderer wrongly skips will
        // hardly pass for the frame's content.
        for (Shown& cell : cells_) cell = {"?", 3, 5, true, true};
        pen_ = {"", static_cast<int>(random() % 16), static_cast<int>(random() % 8), random() % 2 == 0, false};
        bold_ = behaviour_.bright_is_bold && random() % 2 == 0;
        row_ = static_cast<int>(random() % static_cast<unsigned>(size_.rows));
        // The modulus is columns + 1 so that the pending-wrap place can come up too.
        column_ = static_cast<int>(random() % static_cast<unsigned>(size_.columns + 1));
        visible_ = random() % 2 == 0;
        // Another program wrote last, so a REP that comes first has nothing to repeat and is
        // reported.
        last_glyph_.reset();
    }

    const Shown& At(int row, int column) const {
        return cells_[static_cast<std::size_t>(row * size_.columns + column)];
    }
    int GlyphsWritten() const { return glyphs_written_; }
    // What the last bytes fed came to after the terminal driver.
    std::size_t WireBytes() const { return wire_bytes_; }
    int WrittenCells() const {
        return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](const Shown& c) { return c.written; }));
    }
    // Empty until a visibility sequence or Scribble sets it. Difference accepts neither a shown
    // nor a hidden cursor in that state, so the renderer has to say which it wants.
    std::optional<bool> CursorVisible() const { return visible_; }
    int CursorRow() const { return row_; }
    int CursorColumn() const { return column_; }
    int CursorShapeNumber() const { return shape_; }
    // The answer to a cursor position question, 1-based.
    std::pair<int, int> CursorReport() const { return {row_ + 1, std::min(column_, size_.columns - 1) + 1}; }

private:
    std::string Driven(std::string_view bytes) const {
        std::string wire;
        for (const char ch : bytes) {
            // With LineFeed a CR LF becomes CR CR LF, which is harmless. With AbsoluteMove it
            // becomes two LFs, which go down two rows and leave the column as it was.
            if (ch == '\n' && behaviour_.driver == RowStart::LineFeed)
                wire += "\r\n";
            else if (ch == '\r' && behaviour_.driver == RowStart::AbsoluteMove)
                wire += '\n';
            else
                wire += ch;
        }
        return wire;
    }

    std::size_t Step(std::string_view bytes, std::size_t i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // IND and RI have no bracket, so they must be caught before Sequence, which reports an ESC
        // followed by anything else.
        if (b == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == 'D' || bytes[i + 1] == 'M')) {
            last_glyph_.reset();
            if (column_ >= size_.columns) ADD_FAILURE() << "index from the pending-wrap place";
            const int row = row_ + (bytes[i + 1] == 'D' ? 1 : -1);
            if (row < 0 || row >= size_.rows) ADD_FAILURE() << "an index that would scroll";
            // The failure above does not stop the replay, so the row is held on the screen to keep
            // later cell indexes valid.
            row_ = std::clamp(row, 0, size_.rows - 1);
            return i + 2;
        }
        // This comes before the reset below because Sequence still needs last_glyph_ for a REP.
        if (b == 0x1B) return Sequence(bytes, i);
        last_glyph_.reset();
        if (b == '\r') {
            column_ = 0;
            return i + 1;
        }
        if (b == '\b') {
            if (column_ >= size_.columns) ADD_FAILURE() << "backspace from the pending-wrap place";
            column_ = std::max(column_ - 1, 0);
            return i + 1;
        }
        // The column stays as it is; a return to the first column needs its own CR, from the
        // renderer or the driver.
        if (b == '\n') {
            if (row_ + 1 >= size_.rows) ADD_FAILURE() << "a line feed on the last row scrolls";
            ++row_;
            return i + 1;
        }
        if (b < 0x20) {
            ADD_FAILURE() << "control byte " << int{b};
            return i + 1;
        }
        const std::size_t length = utf8_ ? Utf8Length(b) : 1;
        if (!utf8_ && b > 0x7E) ADD_FAILURE() << "byte " << int{b} << " on a terminal without UTF-8";
        Put(std::string(bytes.substr(i, length)));
        return i + length;
    }

    static std::size_t Utf8Length(unsigned char lead) {
        return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }

    void Put(std::string glyph) {
        ++glyphs_written_;
        if (column_ >= size_.columns) {
            ADD_FAILURE() << "a glyph past the right edge wraps the line";
            return;
        }
        // The pen doubles as the template for a cell: glyph and mark are filled in and the whole
        // is copied, colours and blink included.
        pen_.glyph = glyph;
        pen_.written = true;
        cells_[static_cast<std::size_t>(row_ * size_.columns + column_)] = pen_;
        ++column_;
        last_glyph_ = std::move(glyph);
    }

    Shown Erased() const {
        Shown blank = pen_;
        blank.glyph = " ";
        blank.written = true;
        return blank;
    }

    // Stops at the right edge, so a count as large as the width means "to the end of the line".
    // The cursor stays put and no glyph is counted.
    void Erase(int count) {
        if (column_ >= size_.columns) ADD_FAILURE() << "erasing from the pending-wrap place";
        for (int column = column_; column < std::min(column_ + count, size_.columns); ++column)
            cells_[static_cast<std::size_t>(row_ * size_.columns + column)] = Erased();
    }

    std::size_t Sequence(std::string_view bytes, std::size_t i) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            ADD_FAILURE() << "ESC without [";
            return i + 1;
        }
        std::size_t j = i + 2;
        const bool private_mode = j < bytes.size() && bytes[j] == '?';
        if (private_mode) ++j;
        std::vector<int> parameters;
        std::string number;
        for (; j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'); ++j) {
            if (bytes[j] == ';') {
                parameters.push_back(number.empty() ? 0 : std::stoi(number));
                number.clear();
            } else {
                number += bytes[j];
            }
        }
        // The last parameter has no semicolon after it and is added here. A missing one counts as
        // 0: "5;" gives {5, 0} and ";3" gives {0, 3}, while no parameters at all leave the list
        // empty.
        if (!number.empty() || !parameters.empty()) parameters.push_back(number.empty() ? 0 : std::stoi(number));
        const bool space = j < bytes.size() && bytes[j] == ' ';
        if (space) ++j;
        if (j >= bytes.size()) {
            ADD_FAILURE() << "cut sequence";
            return j;
        }
        // Takes the glyph out before acting, so any sequence, even a colour change, ends the
        // chance to repeat it.
        std::optional<std::string> repeated = std::exchange(last_glyph_, std::nullopt);
        if (bytes[j] == 'b' && !private_mode && !space) {
            Repeat(repeated, Parameter(parameters, 0, 1));
        } else {
            Perform(bytes[j], parameters, private_mode, space);
        }
        return j + 1;
    }

    void Repeat(const std::optional<std::string>& glyph, int count) {
        if (!behaviour_.repeats) return;
        if (!glyph) {
            ADD_FAILURE() << "REP not right after a glyph";
            return;
        }
        if (column_ + count > size_.columns) ADD_FAILURE() << "REP past the right edge wraps the line";
        // Goes through Put, so repeated glyphs use the pen and count in GlyphsWritten. Put sets
        // last_glyph_ again, hence the reset after the loop: a second REP in a row is reported.
        for (int n = 0; n < count && column_ < size_.columns; ++n) Put(*glyph);
        last_glyph_.reset();
    }

    // Zero counts as missing, so both "ESC[C" and "ESC[0C" move by one.
    static int Parameter(const std::vector<int>& parameters, std::size_t index, int fallback) {
        return index < parameters.size() && parameters[index] != 0 ? parameters[index] : fallback;
    }

    void Perform(char final, const std::vector<int>& parameters, bool private_mode, bool space) {
        if (private_mode) {
            if (parameters != std::vector<int>{25} || (final != 'h' && final != 'l'))
                ADD_FAILURE() << "unexpected private mode sequence";
            visible_ = final == 'h';
        } else if (space && final == 'q') {
            shape_ = Parameter(parameters, 0, 0);
        } else if (final == 'H') {
            row_ = Parameter(parameters, 0, 1) - 1;
            column_ = Parameter(parameters, 1, 1) - 1;
            if (row_ >= size_.rows || column_ >= size_.columns) ADD_FAILURE() << "cursor moved off the screen";
        } else if (final == 'C') {
            if (column_ >= size_.columns) ADD_FAILURE() << "cursor forward from the pending-wrap place";
            // Stops at the last column: a move never reaches the pending-wrap place, only a glyph
            // does.
            column_ = std::min(column_ + Parameter(parameters, 0, 1), size_.columns - 1);
        } else if (final == 'A' || final == 'B' || final == 'D') {
            if (column_ >= size_.columns) ADD_FAILURE() << "cursor moved from the pending-wrap place";
            const int count = Parameter(parameters, 0, 1);
            if (final == 'A') row_ = std::max(row_ - count, 0);
            if (final == 'B') row_ = std::min(row_ + count, size_.rows - 1);
            if (final == 'D') column_ = std::max(column_ - count, 0);
        } else if (final == 'X') {
            Erase(Parameter(parameters, 0, 1));
        } else if (final == 'K' || final == 'J') {
            if (!parameters.empty() && parameters != std::vector<int>{0})
                ADD_FAILURE() << "erasing other than to the end";
            // Clears from the cursor to the end of its row; for J the rows below follow in full,
            // also in the pen's colours.
            Erase(size_.columns);
            if (final == 'J')
                for (int row = row_ + 1; row < size_.rows; ++row)
                    for (int column = 0; column < size_.columns; ++column)
                        cells_[static_cast<std::size_t>(row * size_.columns + column)] = Erased();
        } else if (final == 'm') {
            Colours(parameters.empty() ? std::vector<int>{0} : parameters);
        } else {
            ADD_FAILURE() << "unexpected sequence ending in " << final;
        }
    }

    void Colours(const std::vector<int>& parameters) {
        // ANSI colour order back to the PC's; the mapping is its own inverse.
        static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (const int p : parameters) {
            if (p == 0) {
                pen_ = {};
                bold_ = false;
            } else if (p >= 30 && p <= 37) {
                // SGR 31 gives PC colour 4, or 12 while bold is on.
                pen_.foreground = kPcColour[p - 30] + (bold_ ? 8 : 0);
            } else if (p >= 90 && p <= 97) {
                pen_.foreground = 8 + kPcColour[p - 90];
                // With bright_is_bold, 91 followed by 31 stays at 12 until 22 or 0 comes, so a
                // renderer that forgets the 22 shows up as a wrong colour.
                bold_ = behaviour_.bright_is_bold;
            } else if (p == 22 && behaviour_.bright_is_bold) {
                bold_ = false;
                // Turning bold off also darkens the current foreground: 12 becomes 4 without a new
                // colour sequence.
                if (pen_.foreground >= 8) pen_.foreground -= 8;
            } else if (p >= 40 && p <= 47) {
                pen_.background = kPcColour[p - 40];
            } else if (p == 5 || p == 25) {
                pen_.blink = p == 5;
            } else {
                ADD_FAILURE() << "unexpected SGR " << p;
            }
        }
    }

    Size size_;
    bool utf8_;
    Behaviour behaviour_;
    std::vector<Shown> cells_;
    Shown pen_;
    bool bold_ = false;
    int row_ = 0;
    int column_ = 0;
    std::optional<bool> visible_;
    int shape_ = 0;
    int glyphs_written_ = 0;
    std::size_t wire_bytes_ = 0;
    std::optional<std::string> last_glyph_;  // the glyph written last, until anything else comes
};

inline std::string Glyph(std::uint8_t ch, bool utf8) {
    return utf8 ? std::string(Cp437GlyphUtf8(ch)) : std::string(1, Cp437GlyphAscii(ch));
}

// The first difference between the terminal and the painted cells of the
// frame, as the window shows them shifted to keep the cursor in view, or "".
inline std::string Difference(const ReplayTerminal& terminal, const Frame& frame, Size size, bool utf8) {
    std::ostringstream out;
    // The size must be the terminal's own, as At indexes by that width. With a shift of one row,
    // window row 0 is compared with frame row 1.
    const ViewShift shift = ViewFor(frame, size);
    for (int row = 0; row < std::min(size.rows, kRows - shift.rows); ++row) {
        for (int column = 0; column < std::min(size.columns, kColumns - shift.columns); ++column) {
            const int i = (row + shift.rows) * kColumns + column + shift.columns;
            // Cells the frame has not painted may show anything.
            if (!frame.painted[i]) continue;
            const Cell& cell = frame.cells[i];
            const ReplayTerminal::Shown& shown = terminal.At(row, column);
            // Rebuilds the PC attribute byte: foreground 14 on background 1 with blink is 14 + 16
            // + 128 = 0x9E.
            const int attr = shown.foreground + 16 * shown.background + (shown.blink ? 0x80 : 0);
            // A blank shows only its background.
            const int mask = Glyph(cell.ch, utf8) == " " ? 0x70 : 0xFF;
            // Default colours are tested apart because -1 would blur the sum: foreground -1 on
            // background 1 gives 15, the same as white on black.
            if (shown.glyph != Glyph(cell.ch, utf8) || shown.foreground < 0 || shown.background < 0 ||
                (attr & mask) != (cell.attr & mask)) {
                out << "window row " << row + 1 << " column " << column + 1 << ": shows \"" << shown.glyph << "\" fg "
                    << shown.foreground << " bg " << shown.background << (shown.blink ? " blink" : "") << ", frame has "
                    << int{cell.ch} << " attr " << int{cell.attr};
                return out.str();
            }
        }
    }
    if (frame.cursor_visible) {
        // The frame's cursor counts from 1 and the terminal's from 0. A cursor outside the window
        // is expected at the nearest edge: row 30 without a shift in a 24-row window becomes 24,
        // then 23.
        const int row = std::clamp(frame.cursor_row - shift.rows, 1, std::min(size.rows, kRows)) - 1;
        const int column = std::clamp(frame.cursor_column - shift.columns, 1, std::min(size.columns, kColumns)) - 1;
        if (terminal.CursorVisible() != true) return "cursor not shown";
        if (terminal.CursorRow() != row || terminal.CursorColumn() != column) {
            out << "cursor at " << terminal.CursorRow() + 1 << "," << terminal.CursorColumn() + 1 << " instead of "
                << row + 1 << "," << column + 1;
            return out.str();
        }
    } else if (terminal.CursorVisible() != false) {
        return "cursor not hidden";
    }
    return "";
}

}  // namespace terminal::vt::replay
