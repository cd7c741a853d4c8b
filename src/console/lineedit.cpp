/*
 * Edits one line in place, from the cell where the cursor stood at construction. Read shows the
 * cursor, waits for a key and hands it to Handle, until Enter ends the loop or an exception leaves
 * it. The text is in line_, and cursor_ is an index into it. Cells are worked out from an index
 * and the start position, so scrolling has to move start_row_ along, and a change to line_ is
 * followed by Redraw.
 */
#include "console/lineedit.h"

#include <algorithm>

#include "console/failure.h"

namespace console {

using terminal::CursorShape;
using terminal::KeyCode;
using terminal::KeyEvent;
using terminal::kTextAreaRows;

namespace {

constexpr int kTabStop = 8;

// Letters and digits, the accented letters of code page 437 among them.
bool InWord(unsigned char ch) {
    // Codes 155 to 159 are currency signs and end a word. The unsigned parameter matters: a plain
    // char above 127 may be negative.
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
           (ch >= 128 && ch <= 154) || (ch >= 160 && ch <= 165);
}

}  // namespace

LineEditor::LineEditor(Screen& screen, Keyboard& keyboard, terminal::Port& port)
    : screen_(screen), keyboard_(keyboard), port_(port) {
    // From the pending position after column 80 the line starts on the next row.
    if (screen_.Column() > terminal::kColumns) screen_.LineEnd();
    start_row_ = screen_.Row();
    start_column_ = screen_.Column();
}

// A character the port refuses for a name falls through Handle to the bell.
bool LineEditor::Typeable(const KeyEvent& key) const {
    return key.kind == KeyEvent::Kind::Character && !key.alt && key.ch >= 32 && key.ch != terminal::kDelete &&
           port_.NameHolds(key.ch);
}

// Indexes count from 0, columns from 1. With the start in column 78, index 2 gives (77 + 2) / 80 =
// 0, still the start row, and index 3 gives 1, the next row.
int LineEditor::RowOf(std::size_t index) const {
    return start_row_ + static_cast<int>((start_column_ - 1 + index) / terminal::kColumns);
}

int LineEditor::ColumnOf(std::size_t index) const {
    return 1 + static_cast<int>((start_column_ - 1 + index) % terminal::kColumns);
}

// Text that runs past row 24 scrolls the text area up, as output does.
void LineEditor::KeepOnScreen(std::size_t index) {
    // Ends when the line's start reaches row 1, so a longer line runs on below the text area. A
    // start already below that area scrolls nothing.
    while (RowOf(index) > kTextAreaRows && start_row_ > 1 && start_row_ <= kTextAreaRows) {
        screen_.ScrollTextArea();
        --start_row_;
    }
}

void LineEditor::ShowCursor() {
    // The cursor may stand one cell past the text, so this can scroll although the text itself
    // fits.
    KeepOnScreen(cursor_);
    screen_.PlaceCursor(std::min(RowOf(cursor_), terminal::kRows), ColumnOf(cursor_));
    screen_.ShowCursor(true, insert_ ? CursorShape::Block : CursorShape::Underline);
}

// Cells between the new end and old_length are blanked. When "ABCD" becomes "ABD", a redraw from 2
// writes D and then a blank at 3.
void LineEditor::Redraw(std::size_t from, std::size_t old_length) {
    const std::size_t end = std::max(line_.size(), old_length);
    if (end > 0) KeepOnScreen(end - 1);
    for (std::size_t i = from; i < end; ++i) {
        if (RowOf(i) > terminal::kRows) break;
        screen_.PlaceCursor(RowOf(i), ColumnOf(i));
        screen_.PutChar(i < line_.size() ? static_cast<unsigned char>(line_[i]) : ' ');
    }
}

void LineEditor::Erase(std::size_t from, std::size_t count) {
    const std::size_t old_length = line_.size();
    line_.erase(from, count);
    Redraw(from, old_length);
}

// The group goes in whole or not at all. When overtyping, only what passes the end adds length: 5
// characters at index 8 of a 10-character line give max(10, 13) = 13.
void LineEditor::Place(const std::string& group) {
    const std::size_t length = insert_ ? line_.size() + group.size() : std::max(line_.size(), cursor_ + group.size());
    if (length > kLongestLine) {
        port_.Bell();
        return;
    }
    if (insert_)
        line_.insert(cursor_, group);
    else
        line_.replace(cursor_, std::min(group.size(), line_.size() - cursor_), group);
    // The line never shrinks here, so its new length serves as the old one.
    Redraw(cursor_, line_.size());
    cursor_ += group.size();
}

// Characters that were typed ahead go in together, as one group.
void LineEditor::TypeGroup(unsigned char first) {
    std::string group(1, static_cast<char>(first));
    // A key is peeked at first and taken only when it joins the group; any other stays queued for
    // Read.
    for (auto next = keyboard_.PeekTyped(); next && Typeable(*next) && group.size() < kLargestGroup;
         next = keyboard_.PeekTyped()) {
        group += static_cast<char>(next->ch);
        keyboard_.NextIfTyped();
    }
    Place(group);
}

// ShowCursor is called for its scrolling and placing, so that what is written next follows the
// text.
void LineEditor::Finish() {
    cursor_ = line_.size();
    ShowCursor();
    screen_.ShowCursor(false);
}

void LineEditor::Break() {
    Finish();
    keyboard_.DiscardTypeahead();
    for (char ch : std::string_view("*Break*")) screen_.PutChar(static_cast<unsigned char>(ch));
    throw console::Break{};
}

// The name's cells run from its first to the end of the row its end is
// on; what stands before it on its first row is the prompt's.
std::optional<std::size_t> LineEditor::IndexAt(int row, int column) const {
    if (row < start_row_ || row > RowOf(line_.size())) return std::nullopt;
    // With the start at row 5, column 10, a click at row 6, column 3 gives 80 + 3 - 10 = 73. A
    // negative index lies in the prompt.
    const int index = (row - start_row_) * terminal::kColumns + column - start_column_;
    if (index < 0) return std::nullopt;
    return std::min(static_cast<std::size_t>(index), line_.size());
}

// A click pressed and released on the name puts the cursor on the
// character where it was released, or at the line's end past it; like the
// cursor keys, it ends insert mode.
void LineEditor::MoveToClick(const KeyEvent& click) {
    const std::optional<std::size_t> index = IndexAt(click.row, click.column);
    if (!index || !IndexAt(click.pressed_row, click.pressed_column)) return;
    cursor_ = *index;
    insert_ = false;
}

// True only when the line is finished.
bool LineEditor::Handle(const KeyEvent& key) {
    if (key.kind == KeyEvent::Kind::Click) {
        MoveToClick(key);
        return false;
    }
    if (Typeable(key)) {
        TypeGroup(key.ch);
        return false;
    }
    if (key.kind == KeyEvent::Kind::Special) return HandleSpecial(key);
    if (key.kind != KeyEvent::Kind::Character || key.alt) {
        port_.Bell();
        return false;
    }
    switch (key.ch) {
    case terminal::kEnter:
    case terminal::kLineFeed:
        insert_ = false;
        // Must come before the placing below, since it moves the cursor itself and may scroll,
        // which changes start_row_.
        Finish();
        // A line that fills its last row to column 80 ends there, pending.
        if (!line_.empty() && ColumnOf(line_.size()) == 1)
            screen_.PlaceCursor(RowOf(line_.size() - 1), terminal::kColumns + 1);
        screen_.LineEnd();
        return true;
    // Break throws, so control does not run into the next case.
    case terminal::kCtrlC: Break();
    case terminal::kBackspace:
        // At the start of the line, Backspace takes the first character instead.
        if (cursor_ > 0)
            Erase(--cursor_, 1);
        else if (!line_.empty())
            Erase(0, 1);
        return false;
    case terminal::kEscape:
        insert_ = false;
        cursor_ = 0;
        Erase(0, line_.size());
        return false;
    // Stops count from the start of the line, not of the row: at index 5 this places 3 blanks, at
    // index 8 it places 8. When overtyping, they replace text.
    case terminal::kTab: Place(std::string(kTabStop - cursor_ % kTabStop, ' ')); return false;
    default: port_.Bell(); return false;
    }
}

void LineEditor::ToggleInsert() { insert_ = !insert_; }

void LineEditor::DeleteUnder() {
    if (cursor_ < line_.size()) Erase(cursor_, 1);
}

void LineEditor::ToStart() { cursor_ = 0; }

void LineEditor::ToEnd() { cursor_ = line_.size(); }

void LineEditor::EraseToEnd() { Erase(cursor_, line_.size() - cursor_); }

void LineEditor::Left() {
    if (cursor_ > 0) --cursor_;
}

// At the end this lengthens the line by a blank, or rings the bell when it is full.
void LineEditor::Right() {
    if (cursor_ < line_.size())
        ++cursor_;
    else
        Place(" ");
}

// In "AB CD", going from the end stops at 3, then at 0.
void LineEditor::WordLeft() {
    while (cursor_ > 0 && !InWord(line_[cursor_ - 1])) --cursor_;
    while (cursor_ > 0 && InWord(line_[cursor_ - 1])) --cursor_;
}

// In "AB CD", going from the start stops at 3, then at the end, 5.
void LineEditor::WordRight() {
    while (cursor_ < line_.size() && InWord(line_[cursor_])) ++cursor_;
    while (cursor_ < line_.size() && !InWord(line_[cursor_])) ++cursor_;
}

bool LineEditor::HandleSpecial(const KeyEvent& key) {
    struct Edit {
        KeyCode code;
        bool ctrl;
        bool ends_insert;
        void (LineEditor::*apply)();
    };
    // Code and ctrl must both match, so a pair not listed, such as Ctrl-Home, rings the bell.
    static constexpr Edit kEdits[] = {
        {KeyCode::Insert, false, false, &LineEditor::ToggleInsert},
        {KeyCode::Delete, false, false, &LineEditor::DeleteUnder},
        {KeyCode::Home, false, true, &LineEditor::ToStart},
        {KeyCode::End, false, true, &LineEditor::ToEnd},
        {KeyCode::End, true, true, &LineEditor::EraseToEnd},
        {KeyCode::Left, false, true, &LineEditor::Left},
        {KeyCode::Left, true, true, &LineEditor::WordLeft},
        {KeyCode::Right, false, true, &LineEditor::Right},
        {KeyCode::Right, true, true, &LineEditor::WordRight},
    };
    if (key.code == KeyCode::Function) return false;
    // Tested before Alt and the table, so it works with any modifier; it throws.
    if (key.code == KeyCode::Break) Break();
    if (!key.alt) {
        for (const Edit& edit : kEdits) {
            if (edit.code != key.code || edit.ctrl != key.ctrl) continue;
            // Cleared before the edit runs, so the blank that Right places at the end is
            // overtyped, not inserted.
            if (edit.ends_insert) insert_ = false;
            (this->*edit.apply)();
            return false;
        }
    }
    port_.Bell();
    return false;
}

std::string LineEditor::Read() {
    for (;;) {
        ShowCursor();
        const KeyEvent key = keyboard_.Next();
        screen_.ShowCursor(false);
        if (Handle(key)) return line_;
    }
}

}  // namespace console
