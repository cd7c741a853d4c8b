#include "console/command.h"

#include "terminal/cp437.h"

namespace console {

std::string CommandLine::Text() const {
    std::string text = program;
    for (const std::string& argument : arguments) text += ' ' + argument;
    return text;
}

namespace {

std::string ShellQuoted(const std::string& argument) {
    std::string quoted = "'";
    for (char ch : argument) {
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted += ch;
    }
    return quoted + "'";
}

}  // namespace

std::string CommandLine::ShellText(bool utf8) const {
    std::string text = program;
    for (const std::string& argument : arguments) {
        // The same file for every tool, and never an option.
        const std::string name = argument.starts_with('-') ? "./" + argument : argument;
        text += ' ' + ShellQuoted(utf8 ? terminal::Cp437ToUtf8(name) : name);
    }
    return text;
}

std::string FindInterpreter(const std::vector<std::string>& environment) {
    constexpr std::string_view kName = "COMSPEC=";
    for (const std::string& entry : environment)
        if (entry.starts_with(kName)) return entry.substr(kName.size());
    return "/bin/sh";
}

}  // namespace console
