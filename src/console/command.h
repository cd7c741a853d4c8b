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
};

// The longest command line the interpreter takes.
inline constexpr std::size_t kLongestCommandLine = 124;

}  // namespace console
