#pragma once
// The modes the launcher switches on in the terminal while it reads keys
// (the mouse reports, the keyboard protocol pushed), and what the terminal
// is given around each command, at a stop and at the end, from what its
// answers told.
#include <string>

#include "terminal/vt/questions.h"

namespace terminal::vt {

class TerminalModes {
public:
    // mouse: mouse reports are asked for with the questions, and given back
    // and taken again with the keyboard protocol.
    TerminalModes(bool mouse, const Questions& told) : mouse_wanted_(mouse), told_(told) {}

    // With the questions: the mouse reports on.
    void Start(std::string& out);
    // The terminal has the keyboard protocol: escape codes for every key pushed.
    void PushKeyboardProtocol(std::string& out);
    // Escape codes for every key are on: an ESC always begins a sequence.
    bool KeysUnambiguous() const { return pushed_; }

    // Before a command, and at the end: what the launcher switched on, switched off.
    void HandOver(std::string& out);
    // After it: what it may have left on put back, and the launcher's own on again.
    void TakeBack(std::string& out);
    // After a stop and continue: what the stop gave back, on again.
    void Resume(std::string& out);
    // What a crash or a stop from outside writes, as things stand now.
    std::string GivenBackAtOnce() const;

private:
    void MouseOn(std::string& out);

    const bool mouse_wanted_;
    const Questions& told_;
    bool mouse_ = false;  // asked for
    bool mouse_on_ = false;
    bool pushed_ = false;
};

}  // namespace terminal::vt
