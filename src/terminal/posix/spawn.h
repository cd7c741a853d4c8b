#pragma once
// Running the command interpreter as the job of a command.
#include <string>
#include <vector>

#include "terminal/port.h"
#include "terminal/posix/interpreter.h"

namespace terminal::posix {

// Starts the interpreter with the arguments and the signal dispositions and
// mask the launcher inherited, and waits as long as anything of its job
// reads the keyboard; a terminating signal meanwhile ends the whole job. An
// interpreter that cannot be started is named in the result, with the
// reason and where its name came from.
RunResult RunInterpreter(const Interpreter& interpreter, const std::vector<std::string>& arguments);

}  // namespace terminal::posix
