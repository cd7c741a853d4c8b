#include "terminal/posix/shell_command.h"

#include <string_view>

#include "terminal/cp437.h"

namespace terminal::posix {
namespace {

std::string ShellQuoted(const std::string& argument) {
    std::string quoted = "'";
    for (char ch : argument) {
        // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped one
        // and reopens: it's becomes 'it'\''s'.
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}

}  // namespace

std::string ShellText(const std::string& program, const std::vector<std::string>& arguments, bool utf8) {
    // The program stays unquoted, so the shell still splits and expands it.
    std::string text = program;
    for (const std::string& argument : arguments) text += ' ' + ShellQuoted(utf8 ? Cp437ToUtf8(argument) : argument);
    return text;
}

NamedInterpreter FindInterpreter(const std::vector<std::string>& environment) {
    constexpr std::string_view kName = "COMSPEC=";
    for (const std::string& entry : environment) {
        if (!entry.starts_with(kName)) continue;
        if (entry.size() == kName.size()) break;  // set but empty, as if unset
        return {entry.substr(kName.size()), "COMSPEC"};
    }
    return {"/bin/sh", "default"};
}

}  // namespace terminal::posix
