#pragma once
// The 25x80 screen model: cells, current colours, cursor and the rules by
// which text is written and rows 1-24 scroll.
#include <optional>
#include <string_view>

#include "console/failure.h"
#include "terminal/frame.h"

namespace console {

class Screen {
public:
    Screen();

    void ClearScreen();
    void SetColor(std::optional<int> foreground, std::optional<int> background, Location where = Here());
    void MoveCursor(int row, int column, Location where = Here());
    void WriteText(std::string_view text);
    void WriteLine(std::string_view text);
    void WriteNumber(double value);

    // One character at the cursor, with no line-end-first rule.
    void PutChar(unsigned char ch);
    void LineEnd();
    // Moves rows 1-24 up one and blanks row 24 in the current attribute.
    void ScrollTextArea();

    // Puts the cursor somewhere a caller already knows is on the screen.
    void PlaceCursor(int row, int column);
    void ShowCursor(bool visible, terminal::CursorShape shape = terminal::CursorShape::Default);
    // Someone else wrote to the terminal: no cell is the program's any more.
    void ForgetPainted() { frame_.painted.reset(); }
    void BlankRow(int row, std::uint8_t attr);

    std::uint8_t Attribute() const { return attr_; }
    int Row() const { return frame_.cursor_row; }
    int Column() const { return frame_.cursor_column; }
    const terminal::Frame& CurrentFrame() const { return frame_; }

private:
    void Put(int row, int column, unsigned char ch, std::uint8_t attr);

    terminal::Frame frame_;
    int foreground_ = 7;
    int background_ = 0;
    std::uint8_t attr_ = 0x07;
};

// The PC attribute byte of a colour pair.
std::uint8_t AttributeOf(int foreground, int background);

}  // namespace console
