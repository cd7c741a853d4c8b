#include "terminal/windows/interpreter.h"

#include <windows.h>

namespace terminal::windows {
namespace {

// Without COMSPEC, the system's own cmd.exe: one searched for could be any
// cmd.exe in the current folder.
std::wstring SystemInterpreter() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length) + L"\\cmd.exe";
}

}  // namespace

std::wstring FindInterpreter() {
    const DWORD length = GetEnvironmentVariableW(L"COMSPEC", nullptr, 0);
    if (length == 0) return SystemInterpreter();
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(L"COMSPEC", value.data(), length));
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace terminal::windows
