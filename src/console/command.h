#pragma once
// A command line for the command interpreter: a program and its arguments.
#include <string>
#include <vector>

namespace console {

struct CommandLine {
    std::string program;
    std::vector<std::string> arguments;

    // The line as it is shown and measured: the pieces joined by blanks.
    std::string Text() const;
    // The line for a POSIX shell: each argument single-quoted, so that it
    // reaches the program as exactly one argument, exactly as typed, with
    // its CP437 characters in UTF-8 when `utf8`; one that begins with "-"
    // goes as "./" and the argument, the same file.
    std::string ShellText(bool utf8) const;
};

// The longest command line the interpreter takes.
inline constexpr std::size_t kLongestCommandLine = 124;

// The interpreter: the first environment entry that begins with "COMSPEC=",
// else the system's shell.
std::string FindInterpreter(const std::vector<std::string>& environment);

}  // namespace console
