#include "terminal/vt/questions.h"

#include <utility>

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

void Questions::Ask(std::string& out) {
    out += kKeyboardQuestion;
    out += kSynchronizedQuestion;
    if (ask_cursor_style_) out += kCursorStyleQuestion;
    awaiting_ = {true, true, ask_cursor_style_, true};
}

// The cursor report answers the last question: whatever comes after it
// answers none, and a terminal's answer typed or pasted later tells nothing.
Questions::Learned Questions::Take(const Answer& answer) {
    if (std::holds_alternative<CursorPositionReport>(answer)) {
        if (!awaiting_.cursor) return Learned::Nothing;
        awaiting_ = {};
        return Learned::CursorPosition;
    }
    if (const auto* keyboard = std::get_if<KeyboardProtocolReport>(&answer)) {
        if (!std::exchange(awaiting_.keyboard, false)) return Learned::Nothing;
        keyboard_protocol_ = true;
        keyboard_flags_found_ = keyboard->flags;
        return Learned::KeyboardProtocol;
    }
    if (const auto* mode = std::get_if<ModeReport>(&answer)) {
        if (mode->mode != kSynchronizedMode || !std::exchange(awaiting_.synchronized, false)) return Learned::Nothing;
        synchronized_ = mode->value == kModeSet || mode->value == kModeReset;
        return Learned::Synchronized;
    }
    const auto& style = std::get<CursorStyleReport>(answer);
    if (!std::exchange(awaiting_.cursor_style, false)) return Learned::Nothing;
    cursor_shape_found_ = "\x1b[" + std::to_string(style.style) + " q";
    return Learned::CursorShape;
}

}  // namespace terminal::vt
