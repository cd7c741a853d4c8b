#pragma once
// A tool's command line as cmd.exe is to run it, with names kept as data.
#include <string>
#include <utility>
#include <vector>

namespace terminal::windows {

struct CmdLine {
    // What follows "/c ": the program, then each argument as a quoted
    // reference to a variable of its own.
    std::wstring text;
    // The variables to set for the command: name, value.
    std::vector<std::pair<std::wstring, std::wstring>> variables;
};

// cmd.exe expands a variable only once and reads nothing inside double
// quotes as an operator, so no character of a CP437 argument (but a
// double quote, which no file name holds) can make it run anything else.
CmdLine ForCmd(const std::string& program, const std::vector<std::string>& arguments);

// CP437 text as Windows' UTF-16, control bytes as they are.
std::wstring Cp437ToWide(const std::string& text);

}  // namespace terminal::windows
