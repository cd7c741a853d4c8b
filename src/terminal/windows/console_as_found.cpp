#include "terminal/windows/console_as_found.h"

#include <algorithm>
#include <iterator>

namespace terminal::windows {
namespace {

SHORT Columns(const SMALL_RECT& window) { return static_cast<SHORT>(window.Right - window.Left + 1); }
SHORT Rows(const SMALL_RECT& window) { return static_cast<SHORT>(window.Bottom - window.Top + 1); }

CONSOLE_SCREEN_BUFFER_INFOEX ColoursOf(HANDLE out, bool& known) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    known = GetConsoleScreenBufferInfoEx(out, &info);
    return info;
}

// The longest title the console keeps.
constexpr DWORD kLongestTitle = 32 * 1024;

std::wstring Title(bool& known) {
    std::wstring title(kLongestTitle, L'\0');
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetConsoleTitleW(title.data(), kLongestTitle);
    known = length > 0 || GetLastError() == ERROR_SUCCESS;
    title.resize(length);
    return title;
}

}  // namespace

ConsoleAsFound::ConsoleAsFound(HANDLE out)
    : out_(out), input_code_page_(GetConsoleCP()), output_code_page_(GetConsoleOutputCP()) {
    known_ = GetConsoleScreenBufferInfo(out_, &found_);
    found_colours_ = ColoursOf(out_, colours_known_);
    title_ = Title(title_known_);
}

void ConsoleAsFound::PutBack() {
    if (GetConsoleCP() != input_code_page_) SetConsoleCP(input_code_page_);
    if (GetConsoleOutputCP() != output_code_page_) SetConsoleOutputCP(output_code_page_);
    if (title_known_) {
        bool known = false;
        if (Title(known) != title_) SetConsoleTitleW(title_.c_str());
    }
    if (!known_) return;
    PutBackColourTable();
    PutBackSize();
    SetConsoleTextAttribute(out_, found_.wAttributes);
}

// The whole of the buffer's state is set with its colours: the rest as it
// stands now, and the size put right after it.
void ConsoleAsFound::PutBackColourTable() {
    bool known = false;
    CONSOLE_SCREEN_BUFFER_INFOEX now = ColoursOf(out_, known);
    if (!colours_known_ || !known ||
        std::equal(std::begin(now.ColorTable), std::end(now.ColorTable), std::begin(found_colours_.ColorTable)))
        return;
    std::copy(std::begin(found_colours_.ColorTable), std::end(found_colours_.ColorTable), std::begin(now.ColorTable));
    SetConsoleScreenBufferInfoEx(out_, &now);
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
