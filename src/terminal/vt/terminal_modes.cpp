/*
 * Appends the bytes that switch mouse reports and the keyboard protocol on and off, while pushed_
 * and mouse_on_ record what is on and so has to be undone.
 */
#include "terminal/vt/terminal_modes.h"

#include "terminal/vt/modes.h"

namespace terminal::vt {

void TerminalModes::Start(std::string& out) {
    // Until this runs, MouseOn writes nothing, even from TakeBack.
    mouse_ = mouse_wanted_;
    MouseOn(out);
}

void TerminalModes::PushKeyboardProtocol(std::string& out) {
    out += kKeyboardPush;
    pushed_ = true;
}

void TerminalModes::MouseOn(std::string& out) {
    if (!mouse_) return;
    out += kMouseOn;
    mouse_on_ = true;
}

void TerminalModes::HandOver(std::string& out) {
    if (mouse_on_) out += kMouseOff;
    // mouse_ stays set, so TakeBack can switch the reports on again.
    mouse_on_ = false;
    if (!pushed_) return;
    out += kKeyboardPop;
    pushed_ = false;
}

void TerminalModes::TakeBack(std::string& out) {
    out += kModesAfterCommand;
    out += told_.CursorShapeFound();
    if (told_.Synchronized()) out += kSynchronizedEnd;
    MouseOn(out);
    if (!told_.KeyboardProtocol()) return;
    out += kKeyboardPopAll;
    // Set before the push, so that HandOver's pop returns to them: flags of 5 give CSI = 5 u.
    if (told_.KeyboardFlagsFound() != 0) out += "\x1b[=" + std::to_string(told_.KeyboardFlagsFound()) + "u";
    PushKeyboardProtocol(out);
}

// The stop gave back what was pushed, and the mouse.
void TerminalModes::Resume(std::string& out) {
    if (pushed_) out += kKeyboardPush;
    if (mouse_on_) out += kMouseOn;
}

// Leaves pushed_ and mouse_on_ untouched, as Resume goes by them afterwards.
std::string TerminalModes::GivenBackAtOnce() const {
    std::string bytes;
    if (told_.Synchronized()) bytes += kSynchronizedEnd;
    if (pushed_) bytes += kKeyboardPop;
    if (mouse_on_) bytes += kMouseOff;
    bytes += kGivenBackAtOnce;
    bytes += told_.CursorShapeFound();
    return bytes;
}

}  // namespace terminal::vt
