#pragma once
// The Windows console: cells written with the console API, keys read as key
// records, commands run through %COMSPEC% in the same console.
#include <memory>
#include <optional>

#include "terminal/first_button.h"
#include "terminal/key_queue.h"
#include "terminal/port.h"

namespace terminal::windows {

class CellOutput;
class ConsoleAsFound;

class WindowsPort final : public Port {
public:
    // Throws std::runtime_error when standard input and output are not both
    // the console. mouse: clicks are asked for and read.
    explicit WindowsPort(bool mouse);
    ~WindowsPort() override;
    WindowsPort(const WindowsPort&) = delete;
    WindowsPort& operator=(const WindowsPort&) = delete;

    Result Show(const Frame& frame) override;
    void Bell() override { bell_ = true; }
    Result NextKey(KeyEvent& key, int timeout_ms) override;
    std::optional<KeyEvent> PeekKey() override;
    void DiscardTypeahead() override;
    bool Interactive() const override { return true; }
    bool NameHolds(std::uint8_t ch) const override;
    RunResult RunTool(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<std::pair<int, int>> CursorPosition() const override { return cursor_after_command_; }
    Result Release(const Frame& frame) override;
    void Complain(std::string_view line) override;

    // Ends the process after the console was closed or the system shut down.
    [[noreturn]] void EndTerminated();

private:
    void EnterRawMode();
    void RestoreModes();
    // Moves the keys the console has, and those the control handler queued,
    // to the queue; false when the console cannot be read.
    bool TakeInput();
    // The first button at the buffer's cell: its press kept, its release a click.
    void TakeButton(const KeyEvent& button);

    void* in_;
    void* out_;
    bool mouse_;
    unsigned long buttons_held_ = 0;
    unsigned long found_input_mode_ = 0;
    unsigned long found_output_mode_ = 0;
    unsigned long raw_output_mode_ = 0;
    std::unique_ptr<ConsoleAsFound> found_console_;
    std::unique_ptr<CellOutput> output_;
    // The last frame shown, as it was then: the console builds the next one
    // in its own frame meanwhile, and a repaint shows none half built.
    std::optional<Frame> shown_;
    bool bell_ = false;
    KeyQueue queue_;
    FirstButton button_;
    std::optional<std::pair<int, int>> cursor_after_command_;
};

}  // namespace terminal::windows
