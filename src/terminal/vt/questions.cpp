#include "terminal/vt/questions.h"

#include "terminal/vt/key_decoder.h"
#include "terminal/vt/modes.h"

namespace terminal::vt {
namespace {

constexpr std::string_view kKeyboardQuestion = "\x1b[?u";
constexpr int kSynchronizedMode = 2026;
constexpr std::string_view kSynchronizedQuestion = "\x1b[?2026$p";
// DECRQM's answers that say the terminal knows the mode: set, or reset.
constexpr int kModeSet = 1;
constexpr int kModeReset = 2;

}  // namespace

// The probe comes after the other questions: a terminal that misreads one
// may move the cursor or reset the colours (st reads CSI ? u as restoring
// the cursor), and the probe sets both.
void Questions::Ask(Renderer& renderer, std::string& out) {
    out += kKeyboardQuestion;
    out += kSynchronizedQuestion;
    mouse_ = mouse_wanted_;
    MouseOn(out);
    renderer.AppendRepeatProbe(KeyDecoder::kCursorPositionQuestion, out);
    awaiting_ = true;
}

void Questions::Take(const KeyEvent& answer, Renderer& renderer, std::string& out) {
    switch (answer.kind) {
    case KeyEvent::Kind::CursorReport:
        renderer.TakeRepeatProbeAnswer({answer.row, answer.column});
        awaiting_ = false;
        break;
    case KeyEvent::Kind::KeyboardProtocolReport:
        if (keyboard_protocol_) break;
        keyboard_protocol_ = true;
        keyboard_flags_found_ = answer.keyboard_flags;
        Push(out);
        break;
    case KeyEvent::Kind::ModeReport:
        if (answer.mode == kSynchronizedMode)
            synchronized_ = answer.mode_value == kModeSet || answer.mode_value == kModeReset;
        break;
    default: break;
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
    return bytes;
}

}  // namespace terminal::vt
