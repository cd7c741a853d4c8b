#pragma once
// Running the command interpreter as the job of a command.
#include <string>
#include <vector>

#include "terminal/port.h"

namespace terminal::posix {

// Starts the program with the signal dispositions and mask the launcher
// inherited, and waits as long as anything of its job reads the keyboard;
// a terminating signal meanwhile ends the whole job. A program that cannot
// be started is named in the result, with the reason.
RunResult RunJob(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace terminal::posix
