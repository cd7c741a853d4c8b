#pragma once
// A key's bytes as the terminal's own description (terminfo) gives them.
#include <string>

#include "terminal/keys.h"

namespace terminal::vt {

struct KeyString {
    std::string bytes;
    KeyEvent key;
};

}  // namespace terminal::vt
