#pragma once
// The line editor behind ReadLine.
#include <cstddef>
#include <optional>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "terminal/keys.h"
#include "terminal/port.h"

namespace console {

class LineEditor {
public:
    static constexpr std::size_t kLongestLine = 255;
    static constexpr std::size_t kLargestGroup = 16;

    LineEditor(Screen& screen, Keyboard& keyboard, terminal::Port& port);

    // Edits a line at the cursor until Enter; throws Break on Ctrl-C.
    std::string Read();

private:
    // A character to be placed in the line.
    bool Typeable(const terminal::KeyEvent& key) const;
    // Handles one key; true when the line is complete.
    bool Handle(const terminal::KeyEvent& key);
    // Cursor, editing and function keys, from a table of keys and edits.
    bool HandleSpecial(const terminal::KeyEvent& key);
    void ToggleInsert();
    void DeleteUnder();
    void ToStart();
    void ToEnd();
    void EraseToEnd();
    void Left();
    void Right();
    void WordLeft();
    void WordRight();
    // The character of the line at the cell, or its end where the cell is past it.
    std::optional<std::size_t> IndexAt(int row, int column) const;
    void MoveToClick(const terminal::KeyEvent& click);
    void Place(const std::string& group);
    void TypeGroup(unsigned char first);
    void Erase(std::size_t from, std::size_t count);
    void Redraw(std::size_t from, std::size_t old_length);
    void Finish();
    [[noreturn]] void Break();

    int RowOf(std::size_t index) const;
    int ColumnOf(std::size_t index) const;
    void KeepOnScreen(std::size_t index);
    void ShowCursor();

    Screen& screen_;
    Keyboard& keyboard_;
    terminal::Port& port_;
    std::string line_;
    std::size_t cursor_ = 0;
    bool insert_ = false;
    int start_row_;
    int start_column_;
};

}  // namespace console
