#pragma once
// The keys of the progressive keyboard protocol, CSI code[:alternates]
// [;modifiers[:event]][;text] u with the keypad's and the functional keys'
// codes in the Private Use Area, and of xterm's modifyOtherKeys,
// CSI 27;modifiers;code ~ (with formatOtherKeys CSI code;modifiers u).
#include <vector>

#include "terminal/keys.h"
#include "terminal/vt/key_grammar.h"

namespace terminal::vt {

// A CSI sequence of these forms.
bool IsProtocolKey(const Parameters& parameters, unsigned char final);

// What it gives: no key (a release, a lone modifier key), one, or a key for
// each character of the text the terminal sends with a key.
std::vector<KeyEvent> ProtocolKeys(const Parameters& parameters, unsigned char final, bool utf8);

}  // namespace terminal::vt
