#pragma once
// The ways a console operation ends the program. Failures are thrown up to
// the program's entry, which reports them once.
#include <source_location>
#include <string>

namespace console {

// A failing statement: its message and where it stands in the source.
struct Failure {
    std::string message;
    std::source_location where;
};

// Ctrl-C or Ctrl-Break in the line editor.
struct Break {};

// End of input, or the terminal gone.
struct InputEnded {};

// A terminating signal arrived.
struct Terminated {};

// EndProgram: the program is over and the terminal already restored.
struct ProgramEnd {
    int status;
};

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOutOfMemory = "Out of memory";

}  // namespace console
