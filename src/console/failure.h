#pragma once
// The ways a console operation ends the program. Failures are thrown up to
// the program's entry, which reports them once.
#include <string>

namespace console {

// Where a statement stands in the source.
struct Location {
    const char* file;
    unsigned line;
};

// As a default argument: the place of the call.
constexpr Location Here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) { return {file, line}; }

// A failing statement: its message and where it stands, and what went
// wrong in words of today, for standard error once the terminal is given
// back (empty: nothing is said).
struct Failure {
    std::string message;
    Location where;
    std::string complaint = {};
};

// Ctrl-C or Ctrl-Break in the line editor.
struct Break {};

// End of input, or the terminal gone.
struct InputEnded {};

// A terminating signal arrived.
struct Terminated {};

// The screen could not be written, for another reason than the terminal
// going away: the system's words for it.
struct WriteFailed {
    std::string error;
};

// EndProgram: the program is over.
struct ProgramEnd {
    int status;
};

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOutOfMemory = "Out of memory";

}  // namespace console
