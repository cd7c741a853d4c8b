#pragma once
// The keys of the older sequence families, all known at once whatever TERM
// says: xterm (normal and application cursor mode, with modifier
// parameters), VT220, the Linux console, rxvt and st; tmux and screen send
// xterm's.
#include <optional>

#include "terminal/keys.h"
#include "terminal/vt/key_grammar.h"

namespace terminal::vt {

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool caps_lock = false;
};

// A modifier parameter, 1 + a set of bits: xterm's 1 Shift, 2 Alt, 4 Ctrl,
// 8 Meta; the keyboard protocol's 8 Super, 16 Hyper, 32 Meta, 64 Caps Lock,
// 128 Num Lock. A PC keyboard has no modifier beyond Shift, Ctrl and Alt:
// the others count as Alt.
Modifiers FromParameter(int parameter);

// Characters carry only Alt; Shift and Ctrl are already in the code.
KeyEvent WithModifiers(KeyEvent event, Modifiers modifiers);

// A typed character: ASCII as it is (DEL is Backspace, NUL no key), beyond
// it its code page code where the locale is UTF-8. Under any other locale
// such a character is not in the code page: the screen could only show a
// stand-in for it, and a tool would get another byte.
std::optional<KeyEvent> CharacterKey(char32_t character, bool utf8);

// The keyboard protocol's event type, after the modifiers (CSI 1;5:3 A):
// a press or a repeat is a key, a release is not.
bool PressOrRepeat(const Parameters& parameters);

// SS3 X, and old xterm's SS3 m X (also SS3 1;m X).
std::optional<KeyEvent> Ss3Key(const Parameters& parameters, unsigned char final);

// The VT220 numbers of CSI n ~, and rxvt's CSI n $, ^ and @.
bool EndsNumberedKey(unsigned char final);
std::optional<KeyEvent> NumberedKey(const Parameters& parameters, unsigned char final);

// xterm's CSI X and CSI 1;m X, and the older CSI m X (CSI 5 D for Ctrl-Left).
std::optional<KeyEvent> LetterKey(const Parameters& parameters, unsigned char final);

// st's editing keys in its numeric keypad mode, which it keeps unless a
// program asks: CSI 4 h for Insert, CSI P for Delete, CSI J for Ctrl-End.
std::optional<KeyEvent> StKey(const Parameters& parameters, unsigned char final);
// Alone, with nothing after it: CSI M, which begins a mouse report too.
inline KeyEvent StCtrlDelete() { return KeyEvent::Key(KeyCode::Delete, false, false, true); }

// The Linux console's F1..F5: ESC [ [ A..E.
std::optional<KeyEvent> LinuxFunctionKey(unsigned char final);

}  // namespace terminal::vt
