#pragma once
// Which command interpreter runs the tools.
#include <string>

namespace terminal::windows {

struct Interpreter {
    std::wstring named;  // as COMSPEC names it, for a message
    std::wstring path;   // what to start; empty where there is none
};

// COMSPEC, whose name Windows compares without case, without the quotes
// some installers put around its path; a name without a folder is looked
// for on PATH. Without COMSPEC, the system's own cmd.exe.
Interpreter FindInterpreter();

// Where a name without a folder is on the search path `path`: in the first
// of its absolute folders that holds it, with ".exe" added to a name
// without an extension, as CreateProcess would; empty where none does.
// Never the current folder, nor an empty or relative entry, which name it.
std::wstring FindOnPath(const std::wstring& name, const std::wstring& path);

}  // namespace terminal::windows
