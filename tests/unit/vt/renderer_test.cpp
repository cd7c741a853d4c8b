#include "terminal/vt/renderer.h"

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

namespace terminal::vt {
namespace {

// ---- A terminal that replays what the renderer sends ----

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
};

class ReplayTerminal {
public:
    struct Shown {
        std::string glyph;
        int foreground = -1;  // PC colour numbers; -1 the terminal's default
        int background = -1;
        bool blink = false;
        bool written = false;
    };

    ReplayTerminal(Size size, bool utf8, Behaviour behaviour = {})
        : size_(size), utf8_(utf8), behaviour_(behaviour),
          cells_(static_cast<std::size_t>(size.rows * size.columns)) {}

    void Feed(std::string_view bytes) {
        glyphs_written_ = 0;
        const std::string wire = Driven(bytes);
        for (std::size_t i = 0; i < wire.size();) i = Step(wire, i);
    }

    // What a program that ran in between may have left: any picture, pen and cursor.
    void Scribble(std::mt19937& random) {
        for (Shown& cell : cells_) cell = {"?", 3, 5, true, true};
        pen_ = {"", static_cast<int>(random() % 16), static_cast<int>(random() % 8), random() % 2 == 0, false};
        row_ = static_cast<int>(random() % static_cast<unsigned>(size_.rows));
        column_ = static_cast<int>(random() % static_cast<unsigned>(size_.columns + 1));
        visible_ = random() % 2 == 0;
        last_glyph_.reset();
    }

    const Shown& At(int row, int column) const {
        return cells_[static_cast<std::size_t>(row * size_.columns + column)];
    }
    int GlyphsWritten() const { return glyphs_written_; }
    int WrittenCells() const {
        return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](const Shown& c) { return c.written; }));
    }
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
        if (b == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == 'D' || bytes[i + 1] == 'M')) {
            last_glyph_.reset();
            if (column_ >= size_.columns) ADD_FAILURE() << "index from the pending-wrap place";
            const int row = row_ + (bytes[i + 1] == 'D' ? 1 : -1);
            if (row < 0 || row >= size_.rows) ADD_FAILURE() << "an index that would scroll";
            row_ = std::clamp(row, 0, size_.rows - 1);
            return i + 2;
        }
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
        if (!number.empty() || !parameters.empty()) parameters.push_back(number.empty() ? 0 : std::stoi(number));
        const bool space = j < bytes.size() && bytes[j] == ' ';
        if (space) ++j;
        if (j >= bytes.size()) {
            ADD_FAILURE() << "cut sequence";
            return j;
        }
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
        for (int n = 0; n < count && column_ < size_.columns; ++n) Put(*glyph);
        last_glyph_.reset();
    }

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
            if (!parameters.empty() && parameters != std::vector<int>{0}) ADD_FAILURE() << "erasing other than to the end";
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
            if (p == 0)
                pen_ = {};
            else if (p >= 30 && p <= 37)
                pen_.foreground = kPcColour[p - 30];
            else if (p >= 90 && p <= 97)
                pen_.foreground = 8 + kPcColour[p - 90];
            else if (p >= 40 && p <= 47)
                pen_.background = kPcColour[p - 40];
            else if (p == 5 || p == 25)
                pen_.blink = p == 5;
            else
                ADD_FAILURE() << "unexpected SGR " << p;
        }
    }

    Size size_;
    bool utf8_;
    Behaviour behaviour_;
    std::vector<Shown> cells_;
    Shown pen_;
    int row_ = 0;
    int column_ = 0;
    std::optional<bool> visible_;
    int shape_ = 0;
    int glyphs_written_ = 0;
    std::optional<std::string> last_glyph_;  // the glyph written last, until anything else comes
};

std::string Glyph(std::uint8_t ch, bool utf8) {
    return utf8 ? std::string(Cp437GlyphUtf8(ch)) : std::string(1, Cp437GlyphAscii(ch));
}

// The first difference between the terminal and the painted cells of the frame, or "".
std::string Difference(const ReplayTerminal& terminal, const Frame& frame, Size size, bool utf8) {
    std::ostringstream out;
    for (int row = 0; row < std::min(size.rows, kRows); ++row) {
        for (int column = 0; column < std::min(size.columns, kColumns); ++column) {
            const int i = row * kColumns + column;
            if (!frame.painted[i]) continue;
            const Cell& cell = frame.cells[i];
            const ReplayTerminal::Shown& shown = terminal.At(row, column);
            const int attr = shown.foreground + 16 * shown.background + (shown.blink ? 0x80 : 0);
            // A blank shows only its background.
            const int mask = Glyph(cell.ch, utf8) == " " ? 0x70 : 0xFF;
            if (shown.glyph != Glyph(cell.ch, utf8) || shown.foreground < 0 || shown.background < 0 ||
                (attr & mask) != (cell.attr & mask)) {
                out << "row " << row + 1 << " column " << column + 1 << ": shows \"" << shown.glyph << "\" fg "
                    << shown.foreground << " bg " << shown.background << (shown.blink ? " blink" : "")
                    << ", frame has " << int{cell.ch} << " attr " << int{cell.attr};
                return out.str();
            }
        }
    }
    if (frame.cursor_visible) {
        const int row = std::clamp(frame.cursor_row, 1, std::min(size.rows, kRows)) - 1;
        const int column = std::clamp(frame.cursor_column, 1, std::min(size.columns, kColumns)) - 1;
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

void PaintAll(Frame& frame, std::uint8_t ch, std::uint8_t attr) {
    for (Cell& cell : frame.cells) cell = {ch, attr};
    frame.painted.set();
}

void PaintRandomly(Frame& frame, std::mt19937& random, int cells, bool painted = true) {
    for (int n = 0; n < cells; ++n) {
        const auto i = static_cast<std::size_t>(random() % kCells);
        frame.cells[i] = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
        frame.painted[i] = painted;
    }
}

constexpr Size kFullSize{kRows, kColumns};

std::string Rendered(Renderer& renderer, const Frame& frame, Size size = kFullSize) {
    std::string out;
    renderer.Render(frame, size, out);
    return out;
}

std::size_t Count(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// The parameters of the first SGR sequence in the bytes.
std::vector<int> FirstSgr(const std::string& bytes) {
    for (auto at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
        const auto end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || bytes[end] != 'm') continue;
        std::vector<int> parameters;
        std::istringstream in(bytes.substr(at + 2, end - at - 2));
        for (std::string number; std::getline(in, number, ';');) parameters.push_back(std::stoi(number));
        return parameters;
    }
    return {};
}

// A reset, then both colours, then perhaps blink: nothing left to the terminal's defaults.
bool StartsFromTheDefaults(const std::vector<int>& sgr) {
    const auto in = [](int value, int low, int high) { return value >= low && value <= high; };
    return (sgr.size() == 3 || (sgr.size() == 4 && sgr[3] == 5)) && sgr[0] == 0 &&
           (in(sgr[1], 30, 37) || in(sgr[1], 90, 97)) && in(sgr[2], 40, 47);
}

// ---- First picture ----

TEST(RendererTest, FirstRenderSendsEveryPaintedCellInExplicitColoursAndNothingElse) {
    std::mt19937 random(7);
    Frame frame;
    PaintRandomly(frame, random, 600);
    Renderer renderer(true);
    const std::string out = Rendered(renderer, frame);
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(out);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
    EXPECT_EQ(terminal.WrittenCells(), static_cast<int>(frame.painted.count()));
    EXPECT_EQ(terminal.GlyphsWritten(), static_cast<int>(frame.painted.count()));

    EXPECT_TRUE(StartsFromTheDefaults(FirstSgr(out))) << testing::PrintToString(FirstSgr(out));
}

TEST(RendererTest, NothingPaintedSendsNoCells) {
    Frame frame;
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(Rendered(renderer, frame));
    EXPECT_EQ(terminal.WrittenCells(), 0);
}

// ---- Only what changed ----

TEST(RendererTest, ASecondIdenticalRenderSendsNothing) {
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "cursor shown" : "cursor hidden");
        Frame frame;
        PaintAll(frame, 'a', 0x1F);
        frame.cursor_visible = visible;
        frame.cursor_row = 12;
        frame.cursor_column = 81;
        Renderer renderer(true);
        Rendered(renderer, frame);
        EXPECT_EQ(Rendered(renderer, frame), "");
    }
}

TEST(RendererTest, AOneCellChangeSendsOnlyThatCell) {
    Frame frame;
    PaintAll(frame, 'a', 0x1F);
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(Rendered(renderer, frame));
    frame.at(10, 40) = {'Z', 0x4E};
    const std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_EQ(Count(out, "Z"), 1u);
    EXPECT_EQ(terminal.GlyphsWritten(), 1);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
}

TEST(RendererTest, AfterForgetEveryPaintedCellIsSentAgain) {
    std::mt19937 random(11);
    Frame frame;
    PaintRandomly(frame, random, 900);
    Renderer renderer(true);
    Rendered(renderer, frame);
    renderer.Forget();
    // A terminal that knows nothing of the first picture.
    ReplayTerminal terminal(kFullSize, true);
    terminal.Feed(Rendered(renderer, frame));
    EXPECT_EQ(terminal.GlyphsWritten(), static_cast<int>(frame.painted.count()));
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");
}

// ---- Smaller and larger terminals ----

struct SizeCase {
    Size size;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.size.rows << "x" << c.size.columns; }

class ClippingTest : public testing::TestWithParam<SizeCase> {};

TEST_P(ClippingTest, SendsOnlyWhatFitsAndNeverWraps) {
    const Size size = GetParam().size;
    Frame frame;
    PaintAll(frame, 0xDB, 0x4E);
    frame.cursor_visible = true;
    frame.cursor_row = 25;
    frame.cursor_column = 81;
    Renderer renderer(true);
    ReplayTerminal terminal(size, true);
    terminal.Feed(Rendered(renderer, frame, size));
    EXPECT_EQ(Difference(terminal, frame, size, true), "");
    EXPECT_EQ(terminal.WrittenCells(), std::min(size.rows, kRows) * std::min(size.columns, kColumns));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClippingTest,
                         testing::Values(SizeCase{{25, 80}}, SizeCase{{10, 30}}, SizeCase{{1, 1}}, SizeCase{{24, 80}},
                                         SizeCase{{25, 79}}, SizeCase{{50, 132}}));

// ---- The cursor ----

TEST(RendererTest, TheCursorIsHiddenAndShownAsTheFrameSays) {
    Frame frame;
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_EQ(out, "\x1b[?25l");

    frame.cursor_visible = true;
    frame.cursor_row = 5;
    frame.cursor_column = 7;
    out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(Difference(terminal, frame, kFullSize, true), "");

    frame.cursor_visible = false;
    EXPECT_EQ(Rendered(renderer, frame), "\x1b[?25l");
}

TEST(RendererTest, TheCursorIsHiddenWhileCellsArePainted) {
    Frame frame;
    frame.cursor_visible = true;
    Renderer renderer(true);
    Rendered(renderer, frame);
    frame.at(3, 3) = {'Q', 0x07};
    frame.painted.set(2 * kColumns + 2);
    const std::string out = Rendered(renderer, frame);
    const auto hide = out.find("\x1b[?25l"), glyph = out.find('Q'), show = out.rfind("\x1b[?25h");
    ASSERT_NE(hide, std::string::npos);
    ASSERT_NE(show, std::string::npos);
    EXPECT_LT(hide, glyph);
    EXPECT_GT(show, glyph);
}

struct ShapeCase {
    CursorShape shape;
    std::string sequence;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << testing::PrintToString(c.sequence); }

class CursorShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(CursorShapeTest, IsSentOnceAndPutBackOnRelease) {
    Frame frame;
    frame.cursor_visible = true;
    frame.cursor_shape = GetParam().shape;
    Renderer renderer(true);
    ReplayTerminal terminal(kFullSize, true);
    std::string out = Rendered(renderer, frame);
    terminal.Feed(out);
    EXPECT_EQ(Count(out, GetParam().sequence), 1u);
    EXPECT_EQ(Count(Rendered(renderer, frame), " q"), 0u);
    out.clear();
    renderer.Release(out);
    terminal.Feed(out);
    EXPECT_EQ(terminal.CursorShapeNumber(), 0);
    EXPECT_EQ(Count(out, "\x1b[0 q"), 1u);
    EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
    EXPECT_EQ(terminal.CursorVisible(), true);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CursorShapeTest,
                         testing::Values(ShapeCase{CursorShape::Underline, "\x1b[3 q"},
                                         ShapeCase{CursorShape::Block, "\x1b[1 q"}));

TEST(RendererTest, ReleaseLeavesAnUnchangedShapeAlone) {
    Frame frame;
    Renderer renderer(true);
    Rendered(renderer, frame);
    std::string out;
    renderer.Release(out);
    EXPECT_EQ(Count(out, " q"), 0u);
    EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);

    // A shape changed and changed back is the terminal's own again.
    Renderer changed_back(true);
    frame.cursor_shape = CursorShape::Block;
    Rendered(changed_back, frame);
    frame.cursor_shape = CursorShape::Default;
    EXPECT_EQ(Count(Rendered(changed_back, frame), "\x1b[0 q"), 1u);
    out.clear();
    changed_back.Release(out);
    EXPECT_EQ(Count(out, " q"), 0u);
}

// ---- Terminals without UTF-8 ----

TEST(RendererTest, WithoutUtf8OnlyPrintableAsciiGlyphsAreSent) {
    Frame frame;
    for (int i = 0; i < kCells; ++i)
        frame.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 256), 0x07};
    frame.painted.set();
    Renderer renderer(false);
    ReplayTerminal terminal(kFullSize, false);
    terminal.Feed(Rendered(renderer, frame));
    EXPECT_EQ(Difference(terminal, frame, kFullSize, false), "");
}

// ---- Random pictures and changes ----

// Cursor positions include the pending place, column 81.
void MoveCursorRandomly(Frame& frame, std::mt19937& random) {
    frame.cursor_row = 1 + static_cast<int>(random() % kRows);
    frame.cursor_column = 1 + static_cast<int>(random() % (kColumns + 1));
    frame.cursor_visible = random() % 2 == 0;
    frame.cursor_shape = static_cast<CursorShape>(random() % 3);
}

// What the cells beyond the 80x25 area show.
std::vector<std::string> Outside(const ReplayTerminal& terminal, Size size) {
    std::vector<std::string> shown;
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            if (row < kRows && column < kColumns) continue;
            const ReplayTerminal::Shown& cell = terminal.At(row, column);
            shown.push_back(cell.glyph + "/" + std::to_string(cell.background) + (cell.written ? "+" : ""));
        }
    }
    return shown;
}

// What the renderer is told about the terminal, and what the terminal does.
struct TerminalCase {
    const char* name;
    Capabilities capabilities;
    bool repeats;
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.name; }

constexpr TerminalCase kTerminals[] = {
    {"plain", {}, false},
    {"erasing", {true, true, RowStart::CarriageReturnLineFeed}, false},
    {"erasing to the end only", {true, false, RowStart::CarriageReturnLineFeed}, false},
    {"erasing, repeating", {true, true, RowStart::CarriageReturnLineFeed}, true},
    {"repeating, line feeds completed", {false, false, RowStart::LineFeed}, true},
    {"erasing, carriage returns turned into line feeds", {true, true, RowStart::AbsoluteMove}, false},
};

// A renderer for the terminal, with REP on where the probe finds it.
Renderer RendererFor(const TerminalCase& terminal, bool utf8, ReplayTerminal& replay) {
    Renderer renderer(utf8, terminal.capabilities);
    std::string probe;
    renderer.AppendRepeatProbe(probe);
    replay.Feed(probe);
    renderer.TakeRepeatProbeAnswer(replay.CursorReport());
    EXPECT_EQ(renderer.Repeats(), terminal.repeats);
    return renderer;
}

Behaviour BehaviourOf(const TerminalCase& terminal) { return {terminal.repeats, terminal.capabilities.row_start}; }

class TerminalTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalTest, RandomChangesAlwaysLeaveTheTerminalShowingTheFrame) {
    std::mt19937 random(20240607);
    const Size sizes[] = {kFullSize, {30, 100}, {12, 40}, {25, 64}, {20, 80}};
    for (const bool utf8 : {true, false}) {
        for (const Size size : sizes) {
            SCOPED_TRACE(testing::Message() << size.rows << "x" << size.columns << (utf8 ? " UTF-8" : " ASCII"));
            Frame frame;
            ReplayTerminal terminal(size, utf8, BehaviourOf(GetParam()));
            Renderer renderer = RendererFor(GetParam(), utf8, terminal);
            PaintRandomly(frame, random, 1500);
            for (int step = 0; step < 40; ++step) {
                SCOPED_TRACE(testing::Message() << "step " << step);
                const std::vector<std::string> outside = Outside(terminal, size);
                terminal.Feed(Rendered(renderer, frame, size));
                ASSERT_EQ(Difference(terminal, frame, size, utf8), "");
                ASSERT_EQ(Outside(terminal, size), outside) << "a cell outside the 80x25 area changed";
                switch (random() % 8) {
                case 0:
                    // A command ran: it may have left anything on the terminal.
                    terminal.Scribble(random);
                    frame.painted.reset();
                    renderer.Forget();
                    PaintRandomly(frame, random, static_cast<int>(random() % 300));
                    break;
                case 1:
                    // Runs of the same colour, as text is written.
                    for (int n = 0; n < 80; ++n) {
                        const auto i = static_cast<std::size_t>((step * 37 + n) % kCells);
                        frame.cells[i] = {static_cast<std::uint8_t>('A' + n % 26), 0x1E};
                        frame.painted.set(i);
                    }
                    break;
                case 2:
                    // Runs of one glyph and of blanks, as boxes and backdrops are drawn.
                    for (int n = 0, start = static_cast<int>(random() % kCells); n < 120; ++n) {
                        const auto i = static_cast<std::size_t>((start + n) % kCells);
                        frame.cells[i] = {n % 40 < 25 ? std::uint8_t{176} : std::uint8_t{' '},
                                          static_cast<std::uint8_t>(0x10 * (n / 40) + 9)};
                        frame.painted.set(i);
                    }
                    break;
                default:
                    PaintRandomly(frame, random, static_cast<int>(random() % 60));
                    break;
                }
                MoveCursorRandomly(frame, random);
            }
        }
    }
}

// Row 5: a glyph, 30 blanks in blue, a glyph, then blanks in blue to the end.
Frame BlankRuns() {
    Frame frame;
    for (int column = 1; column <= kColumns; ++column) frame.at(5, column) = {' ', 0x17};
    frame.at(5, 1) = {'A', 0x1F};
    frame.at(5, 32) = {'B', 0x1F};
    frame.painted.set();
    for (int i = 0; i < kCells; ++i)
        if (i / kColumns != 4) frame.painted.reset(static_cast<std::size_t>(i));
    return frame;
}

TEST_P(TerminalTest, BlankRunsAreErasedOrRepeatedOnlyWhereTheTerminalDoesIt) {
    const TerminalCase& terminal = GetParam();
    for (const Size size : {kFullSize, Size{25, 132}}) {
        SCOPED_TRACE(testing::Message() << size.columns << " columns");
        ReplayTerminal replay(size, true, BehaviourOf(terminal));
        Renderer renderer = RendererFor(terminal, true, replay);
        const Frame frame = BlankRuns();
        const std::string out = Rendered(renderer, frame, size);
        replay.Feed(out);
        EXPECT_EQ(Difference(replay, frame, size, true), "");
        const Capabilities& can = terminal.capabilities;
        EXPECT_EQ(Count(out, "X") > 0, can.erase && can.erase_characters && size.columns > kColumns) << out;
        // Erasing to the end of the row only where the row ends at the terminal's edge.
        EXPECT_EQ(Count(out, "\x1b[K") + Count(out, "\x1b[J") > 0, can.erase && size.columns == kColumns) << out;
        if (!terminal.repeats || !can.erase) {
            EXPECT_EQ(Count(out, "b") > 0, terminal.repeats) << out;
        }
        // Blanks are written only where nothing shorter is allowed.
        const bool erases_inside = can.erase && (can.erase_characters || size.columns == kColumns);
        EXPECT_EQ(out.find(std::string(30, ' ')) != std::string::npos, !erases_inside && !terminal.repeats) << out;
    }
}

TEST_P(TerminalTest, RowsFollowEachOtherWithoutCursorPositions) {
    const TerminalCase& terminal = GetParam();
    Frame frame;
    for (int row = 1; row <= 6; ++row)
        for (int column = 1; column <= kColumns; ++column) frame.at(row, column) = {static_cast<std::uint8_t>('0' + row), 0x1E};
    for (int i = 0; i < 6 * kColumns; ++i) frame.painted.set(static_cast<std::size_t>(i));
    ReplayTerminal replay(kFullSize, true, BehaviourOf(terminal));
    Renderer renderer = RendererFor(terminal, true, replay);
    const std::string out = Rendered(renderer, frame);
    replay.Feed(out);
    EXPECT_EQ(Difference(replay, frame, kFullSize, true), "");
    // One cursor position, to the first row: after the probe the cursor is anywhere.
    switch (terminal.capabilities.row_start) {
    case RowStart::CarriageReturnLineFeed:
        EXPECT_EQ(Count(out, "\r\n"), 5u) << out;
        EXPECT_EQ(Count(out, "H"), 1u) << out;
        break;
    case RowStart::LineFeed:
        // The driver adds the carriage return: sending one too would double it.
        EXPECT_EQ(Count(out, "\n"), 5u) << out;
        EXPECT_EQ(Count(out, "\r\n"), 0u) << out;
        EXPECT_EQ(Count(out, "H"), 1u) << out;
        break;
    case RowStart::AbsoluteMove:
        EXPECT_EQ(Count(out, "\r"), 0u) << out;
        EXPECT_EQ(Count(out, "\n"), 0u) << out;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTest, testing::ValuesIn(kTerminals));

TEST(RendererTest, ABlankNeverChangesTheForeground) {
    Frame frame;
    frame.at(3, 1) = {'A', 0x1F};
    for (int column = 2; column <= 6; ++column) frame.at(3, column) = {' ', 0x14};
    for (int column = 1; column <= 6; ++column) frame.painted.set(2 * kColumns + column - 1);
    Renderer renderer(true);
    const std::string out = Rendered(renderer, frame);
    // White on blue for the glyph, and nothing more for the blanks in blue.
    EXPECT_EQ(Count(out, "m"), 1u) << out;
    EXPECT_NE(out.find("A     "), std::string::npos) << out;
    // A blank whose foreground alone changes looks the same: nothing goes out.
    for (int column = 2; column <= 6; ++column) frame.at(3, column).attr = 0x9E;
    EXPECT_EQ(Rendered(renderer, frame), "");
}

struct ProbeCase {
    const char* name;
    std::pair<int, int> answer;
    bool repeats;
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class RepeatProbeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(RepeatProbeTest, RepeatsOnlyWhereTheCursorMovedFourColumns) {
    Renderer renderer(true);
    std::string probe;
    renderer.AppendRepeatProbe(probe);
    EXPECT_EQ(probe, "\x1b[H\x1b[0;94;40m\xe2\x96\x91\x1b[3b");
    renderer.TakeRepeatProbeAnswer(GetParam().answer);
    EXPECT_EQ(renderer.Repeats(), GetParam().repeats);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RepeatProbeTest,
    testing::Values(ProbeCase{"moved four", std::pair{1, 5}, true}, ProbeCase{"moved one", std::pair{1, 2}, false},
                    ProbeCase{"moved three", std::pair{1, 4}, false},
                    ProbeCase{"wrapped", std::pair{2, 1}, false}, ProbeCase{"another row", std::pair{2, 5}, false}));

TEST(RendererTest, NoRepeatsUntilTheProbeIsAnswered) { EXPECT_FALSE(Renderer(true).Repeats()); }

// The answer comes after the first frame has gone out, whatever the probe left.
TEST(RendererTest, TheFrameAfterTheProbeCoversWhatItWrote) {
    for (const bool repeats : {true, false}) {
        SCOPED_TRACE(repeats ? "with REP" : "without REP");
        Frame frame;
        for (int column = 1; column <= kColumns; ++column) frame.at(1, column) = {176, 0x09};
        for (int column = 0; column < kColumns; ++column) frame.painted.set(static_cast<std::size_t>(column));
        ReplayTerminal replay(kFullSize, true, {repeats, RowStart::CarriageReturnLineFeed});
        Renderer renderer(true);
        std::string probe;
        renderer.AppendRepeatProbe(probe);
        replay.Feed(probe);
        replay.Feed(Rendered(renderer, frame));
        renderer.TakeRepeatProbeAnswer(replay.CursorReport());
        EXPECT_EQ(Difference(replay, frame, kFullSize, true), "");
    }
}

}  // namespace
}  // namespace terminal::vt
