#include "terminal/windows/windows_port.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "terminal/windows/cell_output.h"
#include "terminal/windows/command_line.h"
#include "terminal/windows/console_as_found.h"
#include "terminal/windows/control_events.h"
#include "terminal/windows/interpreter.h"
#include "terminal/windows/key_records.h"
#include "terminal/windows/messages.h"
#include "terminal/windows/spawn.h"

namespace terminal::windows {
namespace {

constexpr DWORD kRecordsAtOnce = 64;

bool IsConsole(HANDLE handle, unsigned long& mode) {
    DWORD found = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &found)) return false;
    mode = found;
    return true;
}

int Left(ULONGLONG deadline, int timeout_ms) {
    if (timeout_ms < 0) return -1;
    const ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<int>(deadline - now);
}

}  // namespace

WindowsPort::WindowsPort(bool mouse)
    : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)), mouse_(mouse) {
    if (!IsConsole(in_, found_input_mode_) || !IsConsole(out_, found_output_mode_))
        throw std::runtime_error("standard input and output must be the console");
    // Every wait for a key or a tool wakes on it too.
    if (Control().wake == nullptr)
        throw std::runtime_error("cannot create an event to wait on: " + Described(Control().wake_error));
    found_console_ = std::make_unique<ConsoleAsFound>(out_);
    // Bells ring, and where the console reads escape sequences the cursor
    // shape is one.
    raw_output_mode_ = found_output_mode_ | ENABLE_PROCESSED_OUTPUT;
    const DWORD with_sequences = raw_output_mode_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    const bool sequences = ConsoleReadsSequences() && SetConsoleMode(out_, with_sequences);
    if (sequences) raw_output_mode_ = with_sequences;
    output_ = std::make_unique<CellOutput>(out_, sequences);
    SetConsoleCtrlHandler(OnControl, TRUE);
    EnterRawMode();
}

WindowsPort::~WindowsPort() { RestoreModes(); }

// Keys arrive one by one, unechoed, as key records (not as the escape
// sequences an earlier program may have asked for); Ctrl-C is a key like
// any other, and a change of the window's size is an event; so is a click,
// with quick edit off, which would take it for a selection. The output mode
// is ours again too, whatever a command left.
void WindowsPort::EnterRawMode() {
    const DWORD raw = found_input_mode_ & ~DWORD{ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                 ENABLE_VIRTUAL_TERMINAL_INPUT};
    const DWORD quick_edit = mouse_ ? ENABLE_QUICK_EDIT_MODE : 0;
    const DWORD mouse = mouse_ ? ENABLE_EXTENDED_FLAGS | ENABLE_MOUSE_INPUT : 0;
    SetConsoleMode(in_, (raw & ~quick_edit) | mouse | ENABLE_WINDOW_INPUT);
    SetConsoleMode(out_, raw_output_mode_);
}

// Without ENABLE_EXTENDED_FLAGS the console did not say whether quick edit
// was on, and putting that mode back would leave it as the menu had it, off:
// it is given back on, as Windows has it by default.
void WindowsPort::RestoreModes() {
    const bool untold = mouse_ && (found_input_mode_ & ENABLE_EXTENDED_FLAGS) == 0;
    SetConsoleMode(in_,
                   untold ? found_input_mode_ | ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE : found_input_mode_);
    SetConsoleMode(out_, found_output_mode_);
}

// What no Windows file name holds, but for the separators of a path; a
// double quote would also end the quotes that keep a name from cmd.exe.
bool WindowsPort::NameHolds(std::uint8_t ch) const {
    return std::string_view("\"<>|?*").find(static_cast<char>(ch)) == std::string_view::npos;
}

Result WindowsPort::Show(const Frame& frame) {
    if (Control().terminating) return {Outcome::Terminated, {}};
    shown_ = frame;
    if (bell_) {
        bell_ = false;
        DWORD written = 0;
        WriteConsoleW(out_, L"\a", 1, &written, nullptr);
    }
    if (output_->Show(frame)) return {};
    return {Outcome::Ended, {}};
}

bool WindowsPort::TakeInput() {
    {
        ControlEvents& control = Control();
        std::lock_guard lock(control.mutex);
        for (const KeyEvent& key : control.keys) queue_.Add(key);
        control.keys.clear();
    }
    for (;;) {
        DWORD available = 0;
        if (!GetNumberOfConsoleInputEvents(in_, &available)) return false;
        if (available == 0) return true;
        INPUT_RECORD records[kRecordsAtOnce];
        DWORD read = 0;
        if (!ReadConsoleInputW(in_, records, std::min(available, kRecordsAtOnce), &read)) return false;
        for (DWORD i = 0; i < read; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && shown_) {
                output_->Forget();
                output_->Show(*shown_);
            }
            if (record.EventType == MOUSE_EVENT && mouse_ && shown_) {
                if (const auto button = ButtonOf(record.Event.MouseEvent, buttons_held_)) TakeButton(*button);
            }
            if (record.EventType != KEY_EVENT) continue;
            if (const auto key = KeyOf(record.Event.KeyEvent))
                queue_.Add(*key, std::max<WORD>(record.Event.KeyEvent.wRepeatCount, 1));
        }
    }
}

void WindowsPort::TakeButton(const KeyEvent& button) {
    if (const std::optional<KeyEvent> click = button_.Take(button.kind, output_->InPicture(button, *shown_)))
        queue_.Add(*click);
}

Result WindowsPort::NextKey(KeyEvent& key, int timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(timeout_ms, 0));
    HANDLE waits[2] = {in_, Control().wake};
    for (;;) {
        if (Control().terminating) return {Outcome::Terminated, {}};
        if (!TakeInput()) return {Outcome::Ended, {}};
        if (const std::optional<KeyEvent> next = queue_.Next()) {
            key = *next;
            return {};
        }
        const int left = Left(deadline, timeout_ms);
        if (left == 0) return {Outcome::Timeout, {}};
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, left < 0 ? INFINITE : static_cast<DWORD>(left));
        if (woken == WAIT_FAILED) return {Outcome::Ended, {}};
    }
}

std::optional<KeyEvent> WindowsPort::PeekKey() {
    TakeInput();
    return queue_.Peek();
}

void WindowsPort::DiscardTypeahead() {
    TakeInput();
    queue_.Discard();
}

RunResult WindowsPort::RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    const Interpreter interpreter = FindInterpreter();
    if (interpreter.path.empty())
        return {RunStatus::CannotStart, Utf8(interpreter.named), Described(ERROR_FILE_NOT_FOUND)};
    // No AutoRun command of the registry runs first (it may change the
    // folder), and no delayed expansion switched on there reads a name's '!'s.
    const std::wstring command_line =
        L"\"" + interpreter.path + L"\" /D /V:OFF /c " + QuotedCommandLine(program, arguments);

    RestoreModes();
    // The buttons are the command's until it ends: what it leaves held is no press of ours.
    buttons_held_ = 0;
    button_.Forget();
    Control().CommandStarts();
    DWORD error = 0;
    const RunStatus result = RunInterpreter(command_line, Control().wake, Control().terminating, error);
    Control().CommandEnded();
    found_console_->PutBack();
    EnterRawMode();
    // What the command wrote stays on the console until the program paints over it.
    output_->Forget();
    cursor_after_command_ = output_->CursorPosition();
    if (result == RunStatus::Finished || result == RunStatus::Terminated) return result;
    return {result, Utf8(interpreter.named), Described(error)};
}

Result WindowsPort::Release(const Frame& frame) {
    const bool shown = output_->Show(frame);
    output_->Release();
    found_console_->PutBack();
    RestoreModes();
    // An end the launcher means, not its console's closing, leaves what the
    // tools started running; that a closed console would have ended only
    // their interpreter is said once, at the end.
    if (!Control().terminating) {
        LeaveToolsRunning();
        if (const DWORD error = WhyToolsRanOutsideTheJob(); error != ERROR_SUCCESS)
            Complain("obmenu: the tools ran outside a job of their own (" + Described(error) +
                     "): a closed console would have ended their interpreter alone, not what it started");
    }
    SetEvent(Control().released);
    return shown ? Result{} : Result{Outcome::Ended, {}};
}

void WindowsPort::Complain(std::string_view line) { WriteLine(GetStdHandle(STD_ERROR_HANDLE), line); }

void WindowsPort::EndTerminated() { ExitProcess(kStatusTerminated); }

}  // namespace terminal::windows
