// The screen model driven by a little program read from the input: colours
// and positions in and out of range, texts of any length, numbers.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "check.h"
#include "console/failure.h"
#include "console/screen.h"

namespace {

using console::Screen;
using fuzz::Require;
using terminal::kColumns;
using terminal::kRows;

// Texts of 256 characters and more start on a new row unless the cursor is in column 1.
constexpr std::size_t kLongText = 256;
constexpr std::size_t kLongestText = kLongText + 40;
// Each failure costs an exception, by far the dearest step here; a few per
// run show all there is to see.
constexpr int kMostFailures = 4;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// A value in the range or next to it, where mistakes are made.
int Around(FuzzedDataProvider& input, int low, int high) { return input.ConsumeIntegralInRange(low - 1, high + 1); }

// Cells are two bytes with no padding: comparing them as memory is the quick way.
bool SameScreen(const Screen& a, const Screen& b) {
    const terminal::Frame& x = a.CurrentFrame();
    const terminal::Frame& y = b.CurrentFrame();
    return std::memcmp(x.cells.data(), y.cells.data(), sizeof x.cells) == 0 && x.painted == y.painted &&
           x.cursor_row == y.cursor_row && x.cursor_column == y.cursor_column && x.cursor_visible == y.cursor_visible &&
           x.cursor_shape == y.cursor_shape && a.Attribute() == b.Attribute();
}

class Program {
public:
    explicit Program(FuzzedDataProvider& input) : input_(input) {}

    void Step() {
        switch (input_.ConsumeIntegralInRange(0, 6)) {
        case 0: SetColor(false); break;
        case 1: SetColor(true); break;
        case 2: MoveCursor(); break;
        case 3: WriteText(); break;
        case 4:
            screen_.WriteLine(Text());
            Require(screen_.Column() == 1, "line ended");
            break;
        case 5:
            screen_.WriteNumber(std::bit_cast<double>(input_.ConsumeIntegral<std::uint64_t>()));
            Require(screen_.Column() == 1, "line ended");
            break;
        default: ClearScreen(); break;
        }
        fuzz::RequireCursorOnScreen(screen_);
    }

private:
    // Runs a call that fails exactly when `fails`, and then has changed nothing.
    template <typename Call>
    void Expect(bool fails, Call call) {
        if (fails && failures_left_-- <= 0) return;
        const std::optional<Screen> before = fails ? std::optional<Screen>(screen_) : std::nullopt;
        try {
            call();
        } catch (const console::Failure& failure) {
            Require(fails && failure.message == console::kIllegalFunctionCall, "failure only out of range");
            Require(SameScreen(*before, screen_), "a failed call changes nothing");
            return;
        }
        Require(!fails, "out of range is a failure");
    }

    // A value left out keeps its colour number, and a failed call changes
    // neither.
    void SetColor(bool with_background) {
        const int foreground = Around(input_, 0, 31);
        const std::optional<int> background = with_background ? std::optional(Around(input_, 0, 15)) : std::nullopt;
        const bool fails = !InRange(foreground, 0, 31) || !InRange(background.value_or(0), 0, 15);
        Expect(fails, [&] { screen_.SetColor(foreground, background); });
        if (fails) return;
        background_ = background.value_or(background_);
        Require(screen_.Attribute() == console::AttributeOf(foreground, background_), "colours set");
    }

    void MoveCursor() {
        const int row = Around(input_, 1, kRows);
        const int column = Around(input_, 1, kColumns);
        const bool fails = !InRange(row, 1, kRows) || !InRange(column, 1, kColumns);
        Expect(fails, [&] { screen_.MoveCursor(row, column); });
        if (!fails) Require(screen_.Row() == row && screen_.Column() == column, "cursor moved");
    }

    // Mostly up to a row, where the rule about the rest of the row bites;
    // now and then around 256 characters, where the rule about long texts does.
    std::string Text() {
        const bool long_text = input_.ConsumeIntegralInRange(0, 3) == 0;
        const auto length = long_text ? input_.ConsumeIntegralInRange<std::size_t>(kLongText - 6, kLongestText)
                                      : input_.ConsumeIntegralInRange<std::size_t>(0, kColumns + 1);
        std::string text = input_.ConsumeBytesAsString(length);
        text.resize(length, '#');
        return text;
    }

    // The last character written stands just before the cursor.
    void WriteText() {
        const std::string text = Text();
        screen_.WriteText(text);
        if (text.empty()) return;
        Require(screen_.Column() >= 2, "cursor after the text");
        const terminal::Cell& last = screen_.CurrentFrame().at(screen_.Row(), screen_.Column() - 1);
        Require(last.ch == static_cast<unsigned char>(text.back()) && last.attr == screen_.Attribute(), "text written");
    }

    // A clear paints all 2000 cells, as dear as thousands of characters, and
    // a second one shows nothing the first does not.
    void ClearScreen() {
        if (cleared_) return;
        cleared_ = true;
        screen_.ClearScreen();
        Require(screen_.Row() == 1 && screen_.Column() == 1, "cursor home");
        std::array<terminal::Cell, terminal::kCells> blank;
        blank.fill({' ', screen_.Attribute()});
        Require(std::memcmp(blank.data(), screen_.CurrentFrame().cells.data(), sizeof blank) == 0, "blank screen");
    }

    FuzzedDataProvider& input_;
    Screen screen_;
    int background_ = 0;
    int failures_left_ = kMostFailures;
    bool cleared_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Program program(input);
    while (input.remaining_bytes() > 0) program.Step();
    return 0;
}
