#include "console/console.h"

#include <algorithm>

#include "console/lineedit.h"
#include "terminal/handover.h"

namespace console {

Console::Console(terminal::Port& port) : port_(port), display_(port, screen_), keyboard_(port, display_) {}

void Console::ProbeTerminal() {
    if (!port_.Interactive()) return;
    display_.SendRepeatProbe();
    display_.TakeRepeatProbeAnswer(keyboard_.AskCursorPosition());
}

std::string Console::ReadLine() { return LineEditor(screen_, keyboard_, display_).Read(); }

void Console::RunCommand(const CommandLine& command, Location where) {
    if (command.Text().size() > kLongestCommandLine) throw Failure{kIllegalFunctionCall, where};
    const std::string interpreter = FindInterpreter(port_.Environment());

    screen_.ShowCursor(true);
    display_.Flush();
    const terminal::RunStatus status = port_.Run(interpreter, {"-c", command.ShellText(port_.Utf8())});
    screen_.ShowCursor(false);

    // What the command wrote stays on the terminal until the program paints over it.
    screen_.ForgetPainted();
    display_.Forget();
    const bool terminated = status == terminal::RunStatus::Terminated;
    if (!terminated && port_.Interactive()) {
        if (auto position = keyboard_.AskCursorPosition())
            screen_.PlaceCursor(std::min(position->first, terminal::kRows),
                                std::min(position->second, terminal::kColumns));
    }
    // Asked first: putting back what the command left switched on moves the cursor.
    display_.Send(terminal::kModesAfterCommand);
    if (terminated) throw Terminated{};
    if (status == terminal::RunStatus::NoMemory) throw Failure{kOutOfMemory, where};
    if (status == terminal::RunStatus::CannotStart) throw Failure{kIllegalFunctionCall, where};
}

}  // namespace console
