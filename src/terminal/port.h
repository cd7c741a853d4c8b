#pragma once
// The one interface through which the console reaches the terminal and the
// operating system: frames go out, key events come in, tools run. Each
// platform's port owns its encoding: terminals that speak bytes (VtPort),
// the Windows console's cells and key records; tests use a scripted fake.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/frame.h"
#include "terminal/keys.h"

namespace terminal {

// How showing a frame or waiting for a key ended.
enum class Outcome {
    Done,        // the frame is shown, or a key came
    Timeout,     // the time limit ran out with no key
    Terminated,  // a terminating signal arrived: give the terminal back and end by it
    Ended,       // end of input, or the terminal is gone
    Failed,      // the output failed otherwise
};

struct Result {
    Outcome outcome = Outcome::Done;
    std::string error;  // for Failed: the system's words for it
};

enum class RunStatus {
    Finished,     // the command ran to its end, whatever its result
    NoMemory,     // the interpreter could not be started for want of memory
    CannotStart,  // the interpreter could not be started for another reason
    Terminated,   // a terminating signal arrived while it ran
};

// How running a command ended; for an interpreter that could not be
// started, which one as named, the system's words for why, and where the
// name came from ("COMSPEC", "default"), where the platform says.
struct RunResult {
    RunResult(RunStatus status = RunStatus::Finished, std::string interpreter = {}, std::string error = {},
              std::string named_by = {})
        : status(status), interpreter(std::move(interpreter)), error(std::move(error)), named_by(std::move(named_by)) {}

    RunStatus status;
    std::string interpreter;
    std::string error;
    std::string named_by;
};

class Port {
public:
    virtual ~Port() = default;

    // Brings the terminal's picture up to the frame, at the top left of its
    // window and clipped to it, with the bell first if it was rung. The
    // frame must stay alive: where the window changes while a key is
    // awaited, the port paints it again by itself.
    virtual Result Show(const Frame& frame) = 0;
    // One bell with the next Show, however often it rings meanwhile.
    virtual void Bell() = 0;

    // The next key, waiting at most timeout_ms for it (negative: for ever;
    // 0: only a key typed already).
    virtual Result NextKey(KeyEvent& key, int timeout_ms) = 0;
    // The key the next NextKey gives, left for it, where one has come in
    // already: nothing is waited for or read.
    virtual std::optional<KeyEvent> PeekKey() = 0;
    virtual void DiscardTypeahead() = 0;

    // Keyboard and screen are both the terminal.
    virtual bool Interactive() const = 0;

    // A typed name may hold the character: the command interpreter can be
    // given it as data, and a file name can hold it.
    virtual bool NameHolds(std::uint8_t ch) const = 0;

    // Runs the tool, the program with its arguments, through the command
    // interpreter, each argument reaching it as exactly one argument, and
    // waits for it.
    // An argument that the platform's tools would take for an option or a
    // switch goes as the same path written so that none does ("-rf" as
    // "./-rf", NeverAnOption; obmenu.exe also "/Q" as "\Q").
    // The terminal is the tool's until it ends, in its modes as found at
    // start; afterwards nothing on it is trusted.
    virtual RunResult RunTool(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Where the last tool left the cursor (row, column within the
    // picture), where the terminal could tell.
    virtual std::optional<std::pair<int, int>> CursorPosition() const = 0;

    // Shows the frame a last time and gives the terminal back: its own
    // colours and cursor shape, the cursor shown, its modes as found.
    virtual Result Release(const Frame& frame) = 0;

    // Writes a line of its own on standard error.
    virtual void Complain(std::string_view line) = 0;
};

}  // namespace terminal
