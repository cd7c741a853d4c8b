#pragma once
// The command-line options, answered before the terminal is touched.
#include <cstdio>
#include <optional>

namespace cli {

// What the options set for the run.
struct Settings {
    bool mouse = true;  // --no-mouse: no clicks asked for or read
};

// Answers -h/--help or -V/--version on `out`, or refuses any other
// argument on standard error, and gives the exit status; gives nothing when
// the menu is to start. Options count in the order given, as GNU getopt
// takes them: the first is answered wherever it stands, after an argument
// that is no option too, and "--" ends the options. None is bundled. Puts
// the settings for the run in `settings`.
std::optional<int> AnswerOptions(int argc, const char* const argv[], std::FILE* out, Settings& settings);

}  // namespace cli
