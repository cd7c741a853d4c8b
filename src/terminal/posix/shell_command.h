#pragma once
// A tool's command line as a POSIX shell is to run it.
#include <string>
#include <vector>

namespace terminal::posix {

// The program, then each argument single-quoted, so that it reaches the
// program as exactly one argument, exactly as typed, with its CP437
// characters in UTF-8 when `utf8`.
std::string ShellText(const std::string& program, const std::vector<std::string>& arguments, bool utf8);

// The interpreter: the first environment entry that begins with "COMSPEC=",
// else the system's shell.
std::string FindInterpreter(const std::vector<std::string>& environment);

}  // namespace terminal::posix
