// ReadLine on any keys, typed ahead or arriving after pauses, line after
// line until the input ends or Ctrl-C breaks off.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "console/console.h"
#include "console/lineedit.h"
#include "scripted_port.h"
#include "terminal/vt/renderer.h"

namespace {

using fuzz::Require;
using terminal::kColumns;
using terminal::KeyCode;
using terminal::KeyEvent;
using terminal::kRows;
using terminal::kTextAreaRows;

// A few lines show that each starts afresh where the last one left the
// cursor; more only cost time.
constexpr int kMostLines = 4;
// The screen starts blank in light grey on black; the editor's colours are
// never these, so the cells it wrote can be told from the rest.
constexpr std::uint8_t kUntouched = 0x07;

struct Position {
    int row, column;
};

// The returned line stands on the screen from its start, in the editor's
// colours, wrapping at column 80; after it only blanks, erased or untouched.
// Text past row 24 scrolls the text area up, so where it starts now follows
// from where Enter left the cursor: column 1 of the row after the one that
// holds the line's last character. A line on row 25 cannot scroll and is
// cut at the screen's end.
void RequireEcho(const console::Screen& screen, const std::string& line, Position start, std::uint8_t attr) {
    Require(line.size() <= console::LineEditor::kLongestLine, "at most 255 characters");
    Require(screen.Column() == 1, "Enter ends the line");
    const bool bottom_row = start.row == kRows;
    if (!bottom_row) {
        const std::size_t last = line.empty() ? 0 : line.size() - 1;
        const auto rows_below_start = static_cast<int>((start.column - 1 + last) / kColumns);
        const int scrolled_row = screen.Row() - 1 - rows_below_start;
        Require(scrolled_row >= 1 && scrolled_row <= start.row, "line scrolled up, if at all");
        start.row = scrolled_row;
    }
    // The line's cells follow each other in the frame, row after row.
    const auto first = static_cast<std::size_t>((start.row - 1) * kColumns + start.column - 1);
    const auto end = std::min(first + console::LineEditor::kLongestLine,
                              static_cast<std::size_t>((bottom_row ? kRows : kTextAreaRows) * kColumns));
    const terminal::Cell* cells = screen.CurrentFrame().cells.data();
    for (std::size_t at = first; at < end; ++at) {
        const std::size_t i = at - first;
        if (i < line.size())
            Require(cells[at].ch == static_cast<unsigned char>(line[i]) && cells[at].attr == attr, "echo of the line");
        else
            Require(cells[at].ch == ' ' && (cells[at].attr == attr || cells[at].attr == kUntouched),
                    "nothing after the line");
    }
}

// Without UTF-8 every glyph has a printable ASCII stand-in.
void RequireAscii(std::string_view bytes) {
    for (const char byte : bytes) Require(static_cast<unsigned char>(byte) < 0x80, "ASCII only");
}

// Mostly characters; now and then a key of another kind, or a pause.
void TypeAKey(FuzzedDataProvider& input, testing_support::ScriptedPort& port) {
    switch (input.ConsumeIntegralInRange(0, 15)) {
    case 0: port.Pause(); return;
    case 1: port.Type(KeyEvent::NotInCodePage()); return;
    case 2: port.Type(KeyEvent::Char(input.ConsumeIntegral<std::uint8_t>(), true)); return;
    case 3: {
        const auto code = static_cast<KeyCode>(
            input.ConsumeIntegralInRange(static_cast<int>(KeyCode::Up), static_cast<int>(KeyCode::Function)));
        KeyEvent key = KeyEvent::Key(code, input.ConsumeBool(), input.ConsumeBool(), input.ConsumeBool());
        if (code == KeyCode::Function) key.function = input.ConsumeIntegralInRange<std::uint8_t>(1, 20);
        port.Type(key);
        return;
    }
    default: port.Type(KeyEvent::Char(input.ConsumeIntegral<std::uint8_t>()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    testing_support::ScriptedPort port;
    // The last picture is rendered once, at a size of any kind.
    const bool utf8 = input.ConsumeBool();
    const terminal::Size picture_size{input.ConsumeIntegralInRange(1, kRows + 1),
                                      input.ConsumeIntegralInRange(1, kColumns + 1)};
    Position start{input.ConsumeIntegralInRange(1, kRows), input.ConsumeIntegralInRange(1, kColumns)};
    const int foreground = input.ConsumeIntegralInRange(0, 31);
    const int background = input.ConsumeIntegralInRange(0, 15);
    if (console::AttributeOf(foreground, background) == kUntouched) return -1;
    while (input.remaining_bytes() > 0) TypeAKey(input, port);
    // A last Enter mostly ends the last line, so that most runs end without
    // the cost of an exception; the others end at InputEnded.
    port.Type("\r");

    console::Console console(port);
    console.MoveCursor(start.row, start.column);
    console.SetColor(foreground, background);
    for (int lines = 0; lines < kMostLines; ++lines) {
        std::string line;
        try {
            line = console.ReadLine();
        } catch (const console::InputEnded&) {
            break;
        } catch (const console::Break&) {
            break;
        }
        fuzz::RequireCursorOnScreen(console.ScreenModel());
        RequireEcho(console.ScreenModel(), line, start, console.ScreenModel().Attribute());
        start = {console.ScreenModel().Row(), 1};
        // The Enter read last is the one added above: all input is used.
        if (port.KeysLeft().empty()) break;
    }
    fuzz::RequireCursorOnScreen(console.ScreenModel());
    terminal::vt::Renderer renderer(utf8);
    std::string picture;
    renderer.Render(console.ScreenModel().CurrentFrame(), picture_size, picture);
    if (!utf8) RequireAscii(picture);
    return 0;
}
