#include "terminal/windows/console_as_found.h"

#include <algorithm>

namespace terminal::windows {
namespace {

SHORT Columns(const SMALL_RECT& window) { return static_cast<SHORT>(window.Right - window.Left + 1); }
SHORT Rows(const SMALL_RECT& window) { return static_cast<SHORT>(window.Bottom - window.Top + 1); }

}  // namespace

ConsoleAsFound::ConsoleAsFound(HANDLE out)
    : out_(out), input_code_page_(GetConsoleCP()), output_code_page_(GetConsoleOutputCP()) {
    known_ = GetConsoleScreenBufferInfo(out_, &found_);
}

void ConsoleAsFound::PutBack() {
    if (GetConsoleCP() != input_code_page_) SetConsoleCP(input_code_page_);
    if (GetConsoleOutputCP() != output_code_page_) SetConsoleOutputCP(output_code_page_);
    if (!known_) return;
    PutBackSize();
    SetConsoleTextAttribute(out_, found_.wAttributes);
}

// The window can be no bigger than the buffer: first as small as both
// sizes allow, then the buffer as found, then the window as found where the
// tool left it, as far as the buffer lets it stand there.
void ConsoleAsFound::PutBackSize() {
    CONSOLE_SCREEN_BUFFER_INFO now{};
    if (!GetConsoleScreenBufferInfo(out_, &now)) return;
    const SHORT columns = Columns(found_.srWindow), rows = Rows(found_.srWindow);
    if (now.dwSize.X == found_.dwSize.X && now.dwSize.Y == found_.dwSize.Y && Columns(now.srWindow) == columns &&
        Rows(now.srWindow) == rows)
        return;
    const SMALL_RECT smaller{now.srWindow.Left, now.srWindow.Top,
                             static_cast<SHORT>(now.srWindow.Left + std::min(columns, Columns(now.srWindow)) - 1),
                             static_cast<SHORT>(now.srWindow.Top + std::min(rows, Rows(now.srWindow)) - 1)};
    SetConsoleWindowInfo(out_, TRUE, &smaller);
    if (!SetConsoleScreenBufferSize(out_, found_.dwSize)) return;
    const auto left = static_cast<SHORT>(std::clamp<int>(now.srWindow.Left, 0, found_.dwSize.X - columns));
    const auto top = static_cast<SHORT>(std::clamp<int>(now.srWindow.Top, 0, found_.dwSize.Y - rows));
    const SMALL_RECT window{left, top, static_cast<SHORT>(left + columns - 1), static_cast<SHORT>(top + rows - 1)};
    SetConsoleWindowInfo(out_, TRUE, &window);
}

}  // namespace terminal::windows
