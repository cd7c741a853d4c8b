/*
 * Runs commands on the terminal that the screen model is shown on, and reads each line through a
 * LineEditor made for that one call. RunCommand checks the length before it touches anything,
 * shows the model, lets the tool run, and then brings the model back in step before a failed start
 * is thrown.
 */
#include "console/console.h"

#include <algorithm>
#include <string>

#include "console/display.h"
#include "console/lineedit.h"

namespace console {

Console::Console(terminal::Port& port, Ending ending) : port_(port), ending_(ending), keyboard_(port, screen_) {}

std::string Console::ReadLine() { return LineEditor(screen_, keyboard_, port_).Read(); }

namespace {

std::string CannotStart(const terminal::RunResult& run) {
    std::string complaint = "cannot start the command interpreter";
    if (!run.interpreter.empty()) complaint += " \"" + run.interpreter + '"';
    if (!run.named_by.empty()) complaint += " (" + run.named_by + ')';
    if (!run.error.empty()) complaint += ": " + run.error;
    return complaint;
}

}  // namespace

void Console::RunCommand(const CommandLine& command, Location where) {
    if (command.Text().size() > kLongestCommandLine)
        throw Failure{kIllegalFunctionCall, where,
                      "the command line is longer than " + std::to_string(kLongestCommandLine) + " characters"};

    screen_.ShowCursor(true);
    Show(port_, screen_);
    const terminal::RunResult run = port_.RunTool(command.program, command.arguments);
    screen_.ShowCursor(false);

    // What the command wrote stays on the terminal until the program paints over it.
    screen_.ForgetPainted();
    // Thrown before the port is asked for anything more.
    if (run.status == terminal::RunStatus::Terminated) throw Terminated{};
    // Taken over even when the start failed, so that later text goes where the terminal's cursor
    // stands, capped at the model's last row and column.
    if (const auto position = port_.CursorPosition())
        screen_.PlaceCursor(std::min(position->first, terminal::kRows), std::min(position->second, terminal::kColumns));
    if (run.status == terminal::RunStatus::NoMemory) throw Failure{kOutOfMemory, where, CannotStart(run)};
    if (run.status == terminal::RunStatus::CannotStart) throw Failure{kIllegalFunctionCall, where, CannotStart(run)};
}

}  // namespace console
