#pragma once
// What the tools of every platform take for an option instead of a name.
#include <string>

namespace terminal {

// An argument that begins with "-" or "+", which a tool takes for an option
// or, as vim and less take "+", for a command, goes as "./" and the
// argument: the same file, and neither.
inline std::string NeverAnOption(const std::string& argument) {
    return argument.starts_with('-') || argument.starts_with('+') ? "./" + argument : argument;
}

}  // namespace terminal
