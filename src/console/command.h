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
    // The arguments as the program gets them: one that begins with "-" or
    // "+" goes as "./" and the argument, the same file and never an option.
    std::vector<std::string> PassedArguments() const;
};

// The longest command line the interpreter takes.
inline constexpr std::size_t kLongestCommandLine = 124;

}  // namespace console
