#pragma once
// A tool's command line as a POSIX shell is to run it.
#include <string>
#include <vector>

namespace terminal::posix {

// What follows "-c": the program, then each argument single-quoted, so that
// it reaches the program as exactly one argument, exactly as typed, with its
// CP437 characters in UTF-8 when `utf8`.
std::string QuotedCommandLine(const std::string& program, const std::vector<std::string>& arguments, bool utf8);

}  // namespace terminal::posix
