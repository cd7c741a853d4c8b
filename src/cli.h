#pragma once
// The command-line options, answered before the terminal is touched.
#include <cstdio>
#include <optional>

namespace cli {

// Answers the first --help or --version after the program name on `out`
// and gives the exit status; gives nothing when the menu is to start.
// Every other argument is ignored.
std::optional<int> AnswerOptions(int argc, const char* const argv[], std::FILE* out);

}  // namespace cli
