#include "terminal/posix/terminfo.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include <term.h>

#include <string>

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

namespace {

using terminal::KeyCode;
using terminal::KeyEvent;

struct NamedKey {
    std::string capability;
    KeyEvent key;
};

// The modified cursor and editing keys: the standard name for Shift, and
// the extended names of xterm's entries with its modifier parameter after
// them (kLFT5 for Ctrl-Left).
struct ModifiedKey {
    const char* capability;
    KeyCode code;
};
constexpr ModifiedKey kModifiedKeys[] = {
    {"kUP", KeyCode::Up},     {"kDN", KeyCode::Down},   {"kLFT", KeyCode::Left},     {"kRIT", KeyCode::Right},
    {"kHOM", KeyCode::Home},  {"kEND", KeyCode::End},   {"kPRV", KeyCode::PageUp},   {"kNXT", KeyCode::PageDown},
    {"kIC", KeyCode::Insert}, {"kDC", KeyCode::Delete},
};
constexpr int kFirstModifier = 3;  // Alt; 2 is Shift, the name alone
constexpr int kLastModifier = 8;   // Shift, Alt and Ctrl
constexpr int kFunctionKeys = 12;

std::vector<NamedKey> NamedKeys() {
    std::vector<NamedKey> keys = {
        {"kcuu1", KeyEvent::Key(KeyCode::Up)},       {"kcud1", KeyEvent::Key(KeyCode::Down)},
        {"kcuf1", KeyEvent::Key(KeyCode::Right)},    {"kcub1", KeyEvent::Key(KeyCode::Left)},
        {"khome", KeyEvent::Key(KeyCode::Home)},     {"kend", KeyEvent::Key(KeyCode::End)},
        {"kpp", KeyEvent::Key(KeyCode::PageUp)},     {"knp", KeyEvent::Key(KeyCode::PageDown)},
        {"kich1", KeyEvent::Key(KeyCode::Insert)},   {"kdch1", KeyEvent::Key(KeyCode::Delete)},
        {"kcbt", KeyEvent::Key(KeyCode::BackTab)},   {"kent", KeyEvent::Char(kEnter)},
    };
    for (int number = 1; number <= kFunctionKeys; ++number) {
        keys.push_back({"kf" + std::to_string(number), KeyEvent::Fn(number)});
    }
    for (const ModifiedKey& key : kModifiedKeys) {
        keys.push_back({key.capability, KeyEvent::Key(key.code, true)});
        for (int modifier = kFirstModifier; modifier <= kLastModifier; ++modifier) {
            const int bits = modifier - 1;
            keys.push_back({key.capability + std::to_string(modifier),
                            KeyEvent::Key(key.code, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0)});
        }
    }
    return keys;
}

}  // namespace

std::vector<vt::KeyString> LookUpKeyStrings() {
    int found = 0;
    setupterm(nullptr, STDOUT_FILENO, &found);
    if (found != 1) return {};
    std::vector<vt::KeyString> strings;
    for (const NamedKey& named : NamedKeys()) {
        const char* bytes = tigetstr(named.capability.c_str());
        if (bytes != nullptr && bytes != reinterpret_cast<char*>(-1) && *bytes != '\0') strings.push_back({bytes, named.key});
    }
    del_curterm(cur_term);
    return strings;
}

}  // namespace terminal::posix
