/*
 * Builds a shell command line in which single quotes keep every character of an argument from
 * special meaning; the program goes in unquoted.
 */
#include "terminal/posix/command_line.h"

#include "terminal/cp437.h"

namespace terminal::posix {
namespace {

std::string ShellQuoted(const std::string& argument) {
    std::string quoted = "'";
    for (char ch : argument) {
        // It's becomes 'It'\''s': close, escaped quote, reopen.
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}

}  // namespace

std::string QuotedCommandLine(const std::string& program, const std::vector<std::string>& arguments, bool utf8) {
    std::string line = program;
    for (const std::string& argument : arguments) line += ' ' + ShellQuoted(utf8 ? Cp437ToUtf8(argument) : argument);
    return line;
}

}  // namespace terminal::posix
