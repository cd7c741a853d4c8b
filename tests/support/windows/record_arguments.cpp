// A stand-in tool for Windows: appends a line with its name, then each of
// its arguments on a line of its own, in UTF-8, to the file that
// OBMENU_RECORD names, and its command line as it was given to the file that
// OBMENU_COMMAND_LINES names. Its name is that of the copy that runs.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

std::wstring Name(const wchar_t* path) {
    std::wstring name = path;
    if (const auto slash = name.find_last_of(L"\\/"); slash != std::wstring::npos) name.erase(0, slash + 1);
    if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos) name.erase(dot);
    return name;
}

bool Append(const wchar_t* variable, const std::string& lines) {
    const wchar_t* log = _wgetenv(variable);
    if (log == nullptr) return false;
    std::FILE* out = _wfopen(log, L"ab");
    if (out == nullptr) return false;
    const bool written = std::fputs(lines.c_str(), out) >= 0;
    return std::fclose(out) == 0 && written;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::string call = "=== " + Utf8(Name(argv[0]).c_str()) + "\n";
    for (int i = 1; i < argc; ++i) call += Utf8(argv[i]) + "\n";
    const bool recorded = Append(L"OBMENU_RECORD", call);
    return recorded && Append(L"OBMENU_COMMAND_LINES", Utf8(GetCommandLineW()) + "\n") ? 0 : 2;
}
