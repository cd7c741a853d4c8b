#include "console/console.h"

#include <algorithm>

#include "console/lineedit.h"

namespace console {

Console::Console(terminal::Port& port) : port_(port), display_(port, screen_), keyboard_(port, display_) {}

std::string Console::ReadLine() { return LineEditor(screen_, keyboard_, display_, port_).Read(); }

void Console::RunCommand(const CommandLine& command, Location where) {
    if (command.Text().size() > kLongestCommandLine) throw Failure{kIllegalFunctionCall, where};

    screen_.ShowCursor(true);
    display_.Flush();
    const terminal::RunStatus status = port_.Run(command.program, command.PassedArguments());
    screen_.ShowCursor(false);

    // What the command wrote stays on the terminal until the program paints over it.
    screen_.ForgetPainted();
    if (status == terminal::RunStatus::Terminated) throw Terminated{};
    if (const auto position = port_.CursorPosition())
        screen_.PlaceCursor(std::min(position->first, terminal::kRows), std::min(position->second, terminal::kColumns));
    if (status == terminal::RunStatus::NoMemory) throw Failure{kOutOfMemory, where};
    if (status == terminal::RunStatus::CannotStart) throw Failure{kIllegalFunctionCall, where};
}

}  // namespace console
