#pragma once
// The PC console services the launcher is written against: screen, keys,
// line input, commands, program end and the failure report.
#include <functional>
#include <string>
#include <string_view>

#include "console/command.h"
#include "console/failure.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "terminal/port.h"

namespace console {

// How EndProgram ends: the process at once, or by returning from Run.
enum class Ending { Process, Run };

class Console {
public:
    explicit Console(terminal::Port& port, Ending ending = Ending::Run);

    // The places SetClickKey set go with the screen.
    void ClearScreen() {
        screen_.ClearScreen();
        keyboard_.ForgetClickKeys();
    }
    void SetColor(int foreground, Location where = Here()) { screen_.SetColor(foreground, std::nullopt, where); }
    void SetColor(int foreground, int background, Location where = Here()) {
        screen_.SetColor(foreground, background, where);
    }
    void MoveCursor(int row, int column, Location where = Here()) { screen_.MoveCursor(row, column, where); }
    void WriteText(std::string_view text) { screen_.WriteText(text); }
    void WriteLine(std::string_view text) { screen_.WriteLine(text); }
    void WriteNumber(double value) { screen_.WriteNumber(value); }

    std::string ReadKey() { return keyboard_.ReadKey(); }
    // Until the screen is next cleared, a click on the row from the first
    // column to the last is the key for ReadKey.
    void SetClickKey(int row, int first_column, int last_column, std::string_view key) {
        keyboard_.SetClickKey(row, first_column, last_column, key);
    }
    std::string ReadLine();
    void RunCommand(const CommandLine& command, Location where = Here());

    // Ends the program with the status, the terminal given back. Ending the
    // process at once spares the unwinding of the stack and the pages it
    // would touch, nothing being left to release.
    [[noreturn]] void EndProgram(int status = 0);

    // Runs the program to its end and gives its exit status: a failure
    // ends in the failure report (and its complaint on standard error once
    // the terminal is given back), Break in its own, the end of input as
    // EndProgram does, and a failed write in a complaint on standard error.
    // Terminated is left to the caller, which ends by the signal.
    int Run(const std::function<void()>& program);

    // For a terminating signal or an escaping exception: only the terminal
    // given back. Gives what its write met.
    terminal::Result Abandon();

    const Screen& ScreenModel() const { return screen_; }

private:
    void ReportFailure(const Failure& failure);
    void HitAnyKey();
    // Row 25 blanked, the cursor shown, the terminal given back.
    int Close(int status);
    // The program and its own end (the failure report, Break): the status.
    int Conclude(const std::function<void()>& program);

    terminal::Port& port_;
    Ending ending_;
    Screen screen_;
    Keyboard keyboard_;
    std::string complaint_;  // of the failure reported, said once the terminal is given back
};

}  // namespace console
