#include "terminal/vt/questions.h"

#include <utility>

#include "terminal/vt/key_decoder.h"
#include "terminal/vt/modes.h"

namespace terminal::vt {
namespace {

constexpr std::string_view kKeyboardQuestion = "\x1b[?u";
constexpr int kSynchronizedMode = 2026;
constexpr std::string_view kSynchronizedQuestion = "\x1b[?2026$p";
// DECRQSS for DECSCUSR.
constexpr std::string_view kCursorStyleQuestion = "\x1bP$q q\x1b\\";
// DECRQM's answers that say the terminal knows the mode: set, or reset.
constexpr int kModeSet = 1;
constexpr int kModeReset = 2;

}  // namespace

// The probe comes after the other questions: a terminal that misreads one
// may move the cursor or reset the colours (st reads CSI ? u as restoring
// the cursor), and the probe sets both.
void Questions::Ask(const Frame& frame, Renderer& renderer, std::string& out) {
    out += kKeyboardQuestion;
    out += kSynchronizedQuestion;
    if (ask_cursor_style_) out += kCursorStyleQuestion;
    mouse_ = mouse_wanted_;
    MouseOn(out);
    renderer.AppendRepeatProbe(frame, KeyDecoder::kCursorPositionQuestion, out);
    awaiting_ = {true, true, ask_cursor_style_, true};
}

// The cursor report answers the last question: whatever comes after it
// answers none, and a terminal's answer typed or pasted later switches
// nothing.
void Questions::Take(const Answer& answer, Renderer& renderer, std::string& out) {
    if (const auto* cursor = std::get_if<CursorPositionReport>(&answer)) {
        if (!awaiting_.cursor) return;
        renderer.TakeRepeatProbeAnswer({cursor->row, cursor->column});
        awaiting_ = {};
    } else if (const auto* keyboard = std::get_if<KeyboardProtocolReport>(&answer)) {
        if (!std::exchange(awaiting_.keyboard, false)) return;
        keyboard_protocol_ = true;
        keyboard_flags_found_ = keyboard->flags;
        Push(out);
    } else if (const auto* mode = std::get_if<ModeReport>(&answer)) {
        if (mode->mode != kSynchronizedMode || !std::exchange(awaiting_.synchronized, false)) return;
        synchronized_ = mode->value == kModeSet || mode->value == kModeReset;
    } else if (const auto* style = std::get_if<CursorStyleReport>(&answer)) {
        if (!std::exchange(awaiting_.cursor_style, false)) return;
        cursor_shape_found_ = "\x1b[" + std::to_string(style->style) + " q";
        renderer.SetOwnCursorShape(cursor_shape_found_);
    }
}

void Questions::Push(std::string& out) {
    out += kKeyboardPush;
    pushed_ = true;
}

void Questions::MouseOn(std::string& out) {
    if (!mouse_) return;
    out += kMouseOn;
    mouse_on_ = true;
}

void Questions::HandOver(std::string& out) {
    if (mouse_on_) out += kMouseOff;
    mouse_on_ = false;
    if (!pushed_) return;
    out += kKeyboardPop;
    pushed_ = false;
}

void Questions::TakeBack(std::string& out) {
    out += kModesAfterCommand;
    out += cursor_shape_found_;
    if (synchronized_) out += kSynchronizedEnd;
    MouseOn(out);
    if (!keyboard_protocol_) return;
    out += kKeyboardPopAll;
    if (keyboard_flags_found_ != 0) out += "\x1b[=" + std::to_string(keyboard_flags_found_) + "u";
    Push(out);
}

// The stop gave back what was pushed, and the mouse.
void Questions::Resume(std::string& out) {
    if (pushed_) out += kKeyboardPush;
    if (mouse_on_) out += kMouseOn;
}

std::string Questions::GivenBackAtOnce() const {
    std::string bytes;
    if (synchronized_) bytes += kSynchronizedEnd;
    if (pushed_) bytes += kKeyboardPop;
    if (mouse_on_) bytes += kMouseOff;
    bytes += kGivenBackAtOnce;
    bytes += cursor_shape_found_;
    return bytes;
}

}  // namespace terminal::vt
