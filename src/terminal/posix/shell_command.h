#pragma once
// A tool's command line as a POSIX shell is to run it.
#include <string>
#include <vector>

namespace terminal::posix {

// The program, then each argument single-quoted, so that it reaches the
// program as exactly one argument, exactly as typed, with its CP437
// characters in UTF-8 when `utf8`.
std::string ShellText(const std::string& program, const std::vector<std::string>& arguments, bool utf8);

// The command interpreter and where its name came from.
struct NamedInterpreter {
    std::string program;
    std::string named_by;  // "COMSPEC" or "default"
};

// The interpreter: the value of the first environment entry that begins
// with "COMSPEC=", else, or where that value is empty, the system's shell.
NamedInterpreter FindInterpreter(const std::vector<std::string>& environment);

}  // namespace terminal::posix
