/*
 * Converts text between UTF-16 and narrow encodings, words system errors, and writes lines out.
 * WriteLine widens its UTF-8 line first, then hands it to a console as UTF-16 or narrows it again
 * for a file or pipe. Both converters call the system twice, once for the length and once to fill
 * the string.
 */
#include "terminal/windows/messages.h"

#include <algorithm>

namespace terminal::windows {
namespace {

std::wstring Wide(std::string_view text) {
    const int narrow = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), narrow, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), narrow, wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text, UINT code_page) {
    const int wide = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(code_page, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(code_page, 0, text.data(), wide, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace

std::string Utf8(const std::wstring& text) { return Narrow(text, CP_UTF8); }

std::string Described(DWORD error) {
    wchar_t* text = nullptr;
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // The system allocates the buffer and stores its address in text, hence the cast and the
    // LocalFree below. On failure text stays null and the result is empty.
    const DWORD length = FormatMessageW(kFlags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (text == nullptr) return {};
    std::wstring described(text, length);
    LocalFree(text);
    // "Access is denied.\r\n" loses the line feed, the carriage return, then the full stop.
    while (!described.empty() && (described.back() == L'\n' || described.back() == L'\r' || described.back() == L'.'))
        described.pop_back();
    return Utf8(described);
}

void WriteLine(HANDLE handle, std::string_view line) {
    const std::wstring text = Wide(line) + L"\r\n";
    DWORD mode = 0, written = 0;
    // The call succeeds only on a console handle, which WriteConsoleW needs; the mode itself is
    // not used.
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = Narrow(text, GetConsoleOutputCP());
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace terminal::windows
