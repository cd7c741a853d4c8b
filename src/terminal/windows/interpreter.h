#pragma once
// Which command interpreter runs the tools.
#include <string>

namespace terminal::windows {

// COMSPEC, whose name Windows compares without case, without the quotes
// some installers put around its path; without it, the system's own
// cmd.exe. Empty when there is no system folder.
std::wstring FindInterpreter();

}  // namespace terminal::windows
