#include "terminal/posix/terminfo.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include <term.h>

namespace terminal::posix {
namespace {

// Only the terminfo entry itself: no curses screen is set up.
void ReadErase(vt::Capabilities& capabilities) {
    int found = 0;
    setupterm(nullptr, STDOUT_FILENO, &found);
    if (found != 1) return;
    capabilities.erase = tigetflag("bce") > 0;
    const char* erase_characters = tigetstr("ech");
    capabilities.erase_characters = erase_characters != nullptr && erase_characters != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
}

vt::RowStart RowStartOf(const termios& modes) {
    if ((modes.c_oflag & OPOST) == 0) return vt::RowStart::CarriageReturnLineFeed;
    if ((modes.c_oflag & OCRNL) != 0) return vt::RowStart::AbsoluteMove;
    if ((modes.c_oflag & ONLCR) != 0) return vt::RowStart::LineFeed;
    return vt::RowStart::CarriageReturnLineFeed;
}

// The Linux console's entries are named linux, with or without a variant.
bool LinuxConsole() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::string_view(term).starts_with("linux");
}

}  // namespace

vt::Capabilities LookUpCapabilities() {
    vt::Capabilities capabilities;
    ReadErase(capabilities);
    if (termios modes{}; tcgetattr(STDOUT_FILENO, &modes) == 0) capabilities.row_start = RowStartOf(modes);
    capabilities.bright_is_bold = LinuxConsole();
    return capabilities;
}

}  // namespace terminal::posix
