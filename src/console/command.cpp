/*
 * Joins the program and its arguments with single blanks, quoting nothing.
 */
#include "console/command.h"

namespace console {

std::string CommandLine::Text() const {
    std::string text = program;
    for (const std::string& argument : arguments) text += ' ' + argument;
    return text;
}

}  // namespace console
