#pragma once
// A tool's command line as cmd.exe is to run it, with names kept as data.
#include <string>
#include <vector>

namespace terminal::windows {

// What follows "/c ": the program, then each argument. One with neither a
// blank nor a character that cmd.exe or a batch file's arguments read goes
// as it is; any other in double quotes, in which cmd.exe reads no operator,
// with every '%' between the quotes, where it begins no variable. No
// argument may hold a double quote (no file name does). A leading '-' or
// '+' goes after "./", and a leading '/' as '\', the same path, which no
// tool takes for an option or a switch. The program's C
// runtime reads each as one argument, as it was given.
std::wstring QuotedCommandLine(const std::string& program, const std::vector<std::string>& arguments);

// CP437 text as Windows' UTF-16, control bytes as they are.
std::wstring Cp437ToWide(const std::string& text);

}  // namespace terminal::windows
