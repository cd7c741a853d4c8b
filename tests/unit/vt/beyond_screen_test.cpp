/*
 * Checks that the part of a window beyond the picture's cells is erased in the terminal's default
 * colours, and when that happens. The first half feeds the bytes of EraseBeyondScreen to a small
 * model of a terminal window and then looks at every cell. The second half drives a Renderer
 * through frames and searches its output for an erase. The renderer carries state from one Render
 * to the next, so the order of Render, Forget and WindowChanged within a test is what is being
 * tested.
 */
#include "terminal/vt/beyond_screen.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/vt/renderer.h"

namespace terminal::vt {
namespace {

// A window whose every cell shows something the program did not write,
// in colours the program set: it carries out the cursor moves, erases and
// colour resets it is sent, and reports anything else.
class Window {
public:
    enum class Shown { Leftover, ErasedInDefaults, ErasedInColour };

    // Every cell starts as Leftover, so a cell the erase misses can be told from one it reached.
    explicit Window(Size size)
        : size_(size), cells_(static_cast<std::size_t>(size.rows * size.columns), Shown::Leftover) {}

    // Splits the bytes into control sequences and performs them in order, stopping at the first
    // malformed one. For ESC [ 26;1H the scan ends at the H, index 6, so Perform gets H with
    // "26;1" and the next sequence starts at index 7.
    void Feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes.substr(i, 2) != "\x1b[") {
                ADD_FAILURE() << "not a control sequence at byte " << i;
                return;
            }
            std::size_t end = i + 2;
            // The cast is needed because isdigit is undefined for negative char values.
            while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
                ++end;
            if (end >= bytes.size()) {
                ADD_FAILURE() << "cut sequence";
                return;
            }
            Perform(bytes[end], std::string(bytes.substr(i + 2, end - i - 2)));
            i = end + 1;
        }
    }

    // Row and column count from 0 here, unlike in the sequences.
    Shown At(int row, int column) const { return cells_[static_cast<std::size_t>(row * size_.columns + column)]; }

private:
    void Perform(char final, const std::string& parameters) {
        // Gives the parameter at the index, or the fallback where it is absent, empty or 0. For
        // ";97;44" the values are 0, 97 and 44, so index 0 yields the fallback and index 1 yields
        // 97.
        const auto number = [&](std::size_t index, int fallback) {
            std::vector<int> values;
            std::size_t from = 0;
            for (std::size_t at; (at = parameters.find(';', from)) != std::string::npos; from = at + 1)
                values.push_back(at == from ? 0 : std::stoi(parameters.substr(from, at - from)));
            if (from < parameters.size()) values.push_back(std::stoi(parameters.substr(from)));
            return index < values.size() && values[index] != 0 ? values[index] : fallback;
        };
        switch (final) {
        case 'm':
            // An empty or zero parameter is the reset to default colours, which must come before
            // an erase for its cells to count as ErasedInDefaults.
            if (number(0, 0) != 0) ADD_FAILURE() << "colours set for an erase";
            defaults_ = true;
            break;
        case 'H':
            // The sequence counts from 1 and the fields from 0; without parameters the cursor goes
            // to the top left.
            row_ = number(0, 1) - 1;
            column_ = number(1, 1) - 1;
            if (row_ >= size_.rows || column_ >= size_.columns) ADD_FAILURE() << "cursor moved off the window";
            break;
        case 'B':
            // A real terminal would hold the cursor on its last row, and the next erase would hit
            // the same row again, so the move is reported.
            if (row_ + 1 >= size_.rows) ADD_FAILURE() << "cursor moved down from the last row";
            ++row_;
            break;
        case 'K':
            if (!parameters.empty()) ADD_FAILURE() << "not an erase to the end of the line";
            // Runs from the cursor up to the start of the next row, leaving the cursor in place:
            // at row 0, column 80 of a 120-column window it covers cells 80 to 119.
            Erase(row_ * size_.columns + column_, (row_ + 1) * size_.columns);
            break;
        case 'J':
            if (!parameters.empty()) ADD_FAILURE() << "not an erase to the end of the window";
            // Takes the rest of the cursor's row as well as all rows below it.
            Erase(row_ * size_.columns + column_, size_.rows * size_.columns);
            break;
        default: ADD_FAILURE() << "unexpected sequence ending in " << final;
        }
    }

    // The end is exclusive. The colours in force at this moment decide the mark, and a later erase
    // overwrites an earlier one.
    void Erase(int from, int to) {
        for (int i = from; i < to; ++i)
            cells_[static_cast<std::size_t>(i)] = defaults_ ? Shown::ErasedInDefaults : Shown::ErasedInColour;
    }

    Size size_;
    std::vector<Shown> cells_;
    // False until a reset arrives, as the program's colours are taken to be still set.
    bool defaults_ = false;
    int row_ = 0;
    int column_ = 0;
};

class EraseBeyondScreenTest : public testing::TestWithParam<Size> {};

TEST_P(EraseBeyondScreenTest, ErasesEveryCellBeyondTheCellsInTheTerminalsColoursAndNoneOfThem) {
    const Size size = GetParam();
    std::string out;
    const bool erased = EraseBeyondScreen(size, out);
    // One side larger than the picture is enough, even if the other is smaller; otherwise nothing
    // may be written.
    EXPECT_EQ(erased, size.rows > kRows || size.columns > kColumns);
    EXPECT_EQ(erased, !out.empty());
    Window window(size);
    window.Feed(out);
    for (int row = 0; row < size.rows; ++row) {
        for (int column = 0; column < size.columns; ++column) {
            const bool outside = row >= kRows || column >= kColumns;
            EXPECT_EQ(window.At(row, column), outside ? Window::Shown::ErasedInDefaults : Window::Shown::Leftover)
                << "row " << row + 1 << " column " << column + 1;
        }
    }
}

// The first two sizes fit and need no erase. The others reach beyond on both sides, by a single
// column or row, only to the right, or only below. The generator names each case by its size, such
// as 35x120.
INSTANTIATE_TEST_SUITE_P(Sizes, EraseBeyondScreenTest,
                         testing::Values(Size{25, 80}, Size{24, 70}, Size{35, 120}, Size{25, 81}, Size{26, 80},
                                         Size{10, 132}, Size{60, 40}),
                         [](const auto& info) {
                             return std::to_string(info.param.rows) + "x" + std::to_string(info.param.columns);
                         });

// ---- When the renderer sends it ----

constexpr Size kBigWindow{35, 120};

// Takes a bare erase to the end of the line as the sign, which suits a window wider than the
// picture.
bool Erases(const std::string& out) { return out.find("\x1b[K") != std::string::npos; }

// Returns the bytes of this one render alone; what the renderer remembers carries over to the next
// call.
std::string Rendered(Renderer& renderer, const Frame& frame, Size size = kBigWindow) {
    std::string out;
    renderer.Render(frame, size, out);
    return out;
}

// A fully painted blank picture in white on blue. A changed clears count is how the tests tell the
// renderer that the screen was cleared again.
Frame Cleared(std::uint32_t clears) {
    Frame frame;
    for (Cell& cell : frame.cells) cell = {' ', 0x1F};
    frame.painted.set();
    frame.clears = clears;
    return frame;
}

TEST(RendererOutsideTest, OnlyAClearOfTheScreenErasesBeyondTheCells) {
    Renderer renderer(true);
    Frame frame = Cleared(0);
    EXPECT_FALSE(Erases(Rendered(renderer, frame)));
    // Forgetting makes the renderer start afresh, but without a clear that must not touch what
    // lies beyond the cells.
    renderer.Forget();
    EXPECT_FALSE(Erases(Rendered(renderer, frame)));
    frame.clears = 1;
    EXPECT_TRUE(Erases(Rendered(renderer, frame)));
}

TEST(RendererOutsideTest, OnceErasedItStaysSoUntilTheTerminalIsForgotten) {
    Renderer renderer(true);
    EXPECT_TRUE(Erases(Rendered(renderer, Cleared(1))));
    // The count rises to 2, a new clear, yet the area is still blank from the first.
    EXPECT_FALSE(Erases(Rendered(renderer, Cleared(2))));
    renderer.Forget();
    EXPECT_TRUE(Erases(Rendered(renderer, Cleared(3))));
}

TEST(RendererOutsideTest, AWindowThatFitsIsNotErasedAfterwardsEither) {
    Renderer renderer(true);
    EXPECT_FALSE(Erases(Rendered(renderer, Cleared(1), {kRows, kColumns})));
    EXPECT_FALSE(Erases(Rendered(renderer, Cleared(2), {kRows, kColumns})));
}

// What the terminal brings back beyond the cells when the window changes
// size: erased where the window was blank there, left where it never was,
// or was someone else's.
struct WindowChangeCase {
    const char* name;
    Size before;
    bool cleared;  // before the change, the screen was cleared
    bool forgot;   // and then someone else wrote to the terminal
    bool erased;   // the picture after the change erases beyond the cells
};

void PrintTo(const WindowChangeCase& c, std::ostream* out) { *out << c.name; }

class WindowChangeTest : public testing::TestWithParam<WindowChangeCase> {};

TEST_P(WindowChangeTest, ErasesBeyondTheCellsAgainWhereTheyWereBlank) {
    const WindowChangeCase& c = GetParam();
    Renderer renderer(true);
    // The same frame is rendered each time, so its count never changes and an erase after the
    // first render cannot come from a new clear.
    const Frame frame = Cleared(c.cleared ? 1 : 0);
    Rendered(renderer, frame, c.before);
    if (c.forgot) renderer.Forget();
    // Called after Forget, so that the last case shows the lost knowledge winning over the window
    // change.
    renderer.WindowChanged();
    EXPECT_EQ(Erases(Rendered(renderer, frame)), c.erased);
    // Once.
    EXPECT_FALSE(Erases(Rendered(renderer, frame)));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WindowChangeTest,
    testing::Values(WindowChangeCase{"erased there before", kBigWindow, true, false, true},
                    WindowChangeCase{"grown from a window with nothing beyond", {15, 60}, true, false, true},
                    WindowChangeCase{"never cleared", kBigWindow, false, false, false},
                    WindowChangeCase{"written by someone else since", kBigWindow, true, true, false}));

TEST(RendererOutsideTest, TheCellsAfterTheEraseGetTheirColoursAndPlaceAfresh) {
    // First the pen is white on blue and the cursor at the top left.
    Renderer renderer(true);
    Frame before;
    // The same colour as the cleared cells, so a renderer that trusted its old pen would send no
    // colour for them.
    before.at(1, 1) = {'A', 0x1F};
    before.painted.set(0);
    before.cursor_visible = true;
    Rendered(renderer, before);
    // The erase moves the cursor and resets the pen: the cells cannot rely on either.
    const std::string out = Rendered(renderer, Cleared(1));
    // Starts at the last erase to the end of the window; if there is none, substr throws and the
    // test fails.
    const std::string after = out.substr(out.rfind("\x1b[J"));
    const auto first_cell = after.find(' ');
    ASSERT_NE(first_cell, std::string::npos);
    // A missing sequence fails here too, since find then gives npos, the largest value.
    EXPECT_LT(after.find("\x1b[H"), first_cell);
    EXPECT_LT(after.find("\x1b[;97;44m"), first_cell);
}

}  // namespace
}  // namespace terminal::vt
