// A stand-in tool for Windows: appends a line with its name, then each of
// its arguments on a line of its own, in UTF-8, to the file that
// OBMENU_RECORD names. Its name is that of the copy that runs.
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const wchar_t* log = _wgetenv(L"OBMENU_RECORD");
    if (log == nullptr) return 2;
    std::FILE* out = _wfopen(log, L"ab");
    if (out == nullptr) return 2;
    std::fprintf(out, "=== %s\n", Utf8(Name(argv[0]).c_str()).c_str());
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", Utf8(argv[i]).c_str());
    return std::fclose(out) == 0 ? 0 : 2;
}
