/*
 * Chooses the command interpreter from the environment. FindInterpreter takes a COMSPEC value that
 * has a folder as it stands, sends a bare name through FindOnPath, and turns to the system
 * directory when the variable is missing or empty. Only the PATH search checks that the file
 * exists, and an empty path in the result means nothing was found to start.
 */
#include "terminal/windows/interpreter.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <optional>

namespace terminal::windows {
namespace {

std::optional<std::wstring> Variable(const wchar_t* name) {
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring value(length, L'\0');
    // The first call counts the terminating null, the second does not: "abc" gives 4, then 3, and
    // the resize drops the null.
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

std::wstring Unquoted(std::wstring text) {
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') return text.substr(1, text.size() - 2);
    return text;
}

// Without COMSPEC, the system's own cmd.exe: one searched for could be any
// cmd.exe in the current folder.
std::wstring SystemInterpreter() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length) + L"\\cmd.exe";
}

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// "C:\..." or "\\server\...": not the current folder or a drive's.
bool IsAbsolute(const std::wstring& folder) {
    if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) return true;
    return folder.size() >= 3 && std::iswalpha(folder[0]) && folder[1] == L':' && IsSeparator(folder[2]);
}

// The colon counts as well, so "C:cmd.exe" is not looked for on PATH.
bool HasFolder(const std::wstring& name) { return name.find_first_of(L"\\/:") != std::wstring::npos; }

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring FindOnPath(const std::wstring& name, const std::wstring& path) {
    const std::wstring file = name.find(L'.') == std::wstring::npos ? name + L".exe" : name;
    for (std::size_t start = 0; start <= path.size();) {
        // Capped because npos + 1 would wrap to 0 and restart the search. For "C:\a;D:\b" the
        // entries start at 0 and 5; the last ends at 9, and start = 10 ends the loop.
        const std::size_t end = std::min(path.find(L';', start), path.size());
        std::wstring folder = Unquoted(path.substr(start, end - start));
        start = end + 1;
        if (!IsAbsolute(folder)) continue;
        // IsAbsolute has passed at least two characters, so back() has one to read.
        if (!IsSeparator(folder.back())) folder += L'\\';
        if (IsFile(folder + file)) return folder + file;
    }
    return {};
}

Interpreter FindInterpreter() {
    const std::optional<std::wstring> comspec = Variable(L"COMSPEC");
    if (!comspec || comspec->empty()) return {L"cmd.exe", SystemInterpreter()};  // set but empty, as if unset
    const std::wstring named = Unquoted(*comspec);
    if (HasFolder(named)) return {named, named};
    return {named, FindOnPath(named, Variable(L"PATH").value_or(L""))};
}

}  // namespace terminal::windows
