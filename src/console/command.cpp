/*
 * Gives one command two forms: the line shown and measured, and the arguments as passed.
 */
#include "console/command.h"

namespace console {

std::string CommandLine::Text() const {
    std::string text = program;
    for (const std::string& argument : arguments) text += ' ' + argument;
    return text;
}

std::vector<std::string> CommandLine::PassedArguments() const {
    std::vector<std::string> passed;
    // "-A.OBA" goes as "./-A.OBA", two characters that Text does not count.
    for (const std::string& argument : arguments)
        passed.push_back(argument.starts_with('-') || argument.starts_with('+') ? "./" + argument : argument);
    return passed;
}

}  // namespace console
