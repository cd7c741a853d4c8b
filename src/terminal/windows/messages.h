#pragma once
// The launcher's lines for standard error, and the system's words in them:
// UTF-8 within the program, the console's own characters where they go out.
#include <windows.h>

#include <string>
#include <string_view>

namespace terminal::windows {

std::string Utf8(const std::wstring& text);

// The system's words for an error, in the user's language, without the
// line end and full stop it ends them with.
std::string Described(DWORD error);

// Writes the UTF-8 line and a line end: to a console as its characters,
// to a file or a pipe in the console's output code page.
void WriteLine(HANDLE handle, std::string_view line);

}  // namespace terminal::windows
