// DrawBox on any descriptor, from any cursor position, in any colours.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "check.h"
#include "console/console.h"
#include "console/convert.h"
#include "launcher/launcher.h"
#include "scripted_port.h"

namespace {

using fuzz::Require;
using terminal::kTextAreaRows;

constexpr std::size_t kLongestDescriptor = 16;

struct Box {
    int top, left, bottom, right;
};

// The box a descriptor asks for, when it passes the row and column tests.
std::optional<Box> Accepted(const std::string& descriptor) {
    const auto field = [&descriptor](std::size_t at) {
        return console::StringToNumber(at < descriptor.size() ? std::string_view(descriptor).substr(at, 2) : "");
    };
    const double top = field(0), left = field(2), bottom = field(4), right = field(6);
    if (top < 1 || top >= bottom || bottom > kTextAreaRows || left < 1 || left >= right || right > terminal::kColumns)
        return std::nullopt;
    const auto whole = [](double value) { return static_cast<int>(std::lround(value)); };
    return Box{whole(top), whole(left), whole(bottom), whole(right)};
}

// The cursor anywhere, the pending column included.
void PlaceCursor(console::Console& console, FuzzedDataProvider& input) {
    const int row = input.ConsumeIntegralInRange(1, terminal::kRows);
    const int column = input.ConsumeIntegralInRange(1, terminal::kColumns + 1);
    console.MoveCursor(row, std::min(column, terminal::kColumns));
    if (column > terminal::kColumns) console.WriteText("*");
}

// A drawn box: blank inside, the style character all round unless it is a
// line style, and the cursor below it. A bottom row of 24 scrolls the box up.
void RequireDrawn(const console::Screen& screen, const Box& box, const std::string& style) {
    const int shift = box.bottom == kTextAreaRows ? 1 : 0;
    Require(screen.Row() == box.bottom + 1 - shift && screen.Column() == 1, "cursor below the box");
    const terminal::Frame& frame = screen.CurrentFrame();
    const auto cell_is = [&](int row, int column, unsigned char ch) {
        if (row - shift < 1) return;
        const terminal::Cell& cell = frame.at(row - shift, column);
        Require(cell.ch == ch && cell.attr == screen.Attribute(), "box cell");
    };
    // Without a style there are no side borders: the blanks start at the left column.
    const int first_blank = style.empty() ? box.left : box.left + 1;
    const int blanks = box.right - box.left - 1;
    for (int row = box.top + 1; row < box.bottom; ++row) {
        for (int column = first_blank; column < first_blank + blanks; ++column) cell_is(row, column, ' ');
    }
    if (style.empty() || style == "1" || style == "2") return;
    const auto border = static_cast<unsigned char>(style[0]);
    for (int column = box.left; column <= box.right; ++column) {
        cell_is(box.top, column, border);
        cell_is(box.bottom, column, border);
    }
    for (int row = box.top; row <= box.bottom; ++row) {
        cell_is(row, box.left, border);
        cell_is(row, box.right, border);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    testing_support::ScriptedPort port;
    console::Console console(port);
    launcher::Launcher launcher(console);
    const int foreground = input.ConsumeIntegralInRange(0, 31);
    const int background = input.ConsumeIntegralInRange(0, 15);
    console.SetColor(foreground, background);
    PlaceCursor(console, input);
    launcher.box_spec = input.ConsumeBytesAsString(kLongestDescriptor);

    try {
        launcher.DrawBox();
    } catch (const console::Failure&) {
        fuzz::RequireCursorOnScreen(console.ScreenModel());
        return 0;
    }
    const console::Screen& screen = console.ScreenModel();
    fuzz::RequireCursorOnScreen(screen);
    // A box and the diagnostics of a rejected descriptor both end with a line end.
    Require(screen.Column() == 1, "cursor at the start of a line");
    if (const auto box = Accepted(launcher.box_spec))
        RequireDrawn(screen, *box, launcher.box_spec.substr(std::min<std::size_t>(8, launcher.box_spec.size()), 1));
    return 0;
}
