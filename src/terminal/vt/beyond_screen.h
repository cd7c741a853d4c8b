#pragma once
// What a terminal window bigger than the 80x25 cells holds beyond them.
#include <string>

#include "terminal/frame.h"

namespace terminal::vt {

// Appends what erases the window of `size` outside the 80x25 cells, in the
// terminal's own colours, and tells whether there was anything to erase.
// The colours are left at the terminal's own and the cursor outside the cells.
bool EraseBeyondScreen(Size size, std::string& out);

}  // namespace terminal::vt
