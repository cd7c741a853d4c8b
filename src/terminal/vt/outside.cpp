#include "terminal/vt/outside.h"

#include <algorithm>

namespace terminal::vt {

static_assert(kRows == 25 && kColumns == 80, "the sequences below name row 26 and column 81");

bool EraseOutside(Size size, std::string& out) {
    const bool wider = size.columns > kColumns;
    const bool taller = size.rows > kRows;
    if (!wider && !taller) return false;
    out += "\x1b[0m";
    if (wider) {
        // From column 81 to the right edge, row after row: down never scrolls.
        out += "\x1b[1;81H\x1b[K";
        for (int row = 2; row <= std::min(size.rows, kRows); ++row) out += "\x1b[B\x1b[K";
    }
    if (taller) out += "\x1b[26H\x1b[J";
    return true;
}

}  // namespace terminal::vt
