#include "terminal/posix/terminfo.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include <term.h>

namespace terminal::posix {
namespace {

// TERM's terminfo entry, loaded for as long as this lives.
class Entry {
public:
    // Given a place for the error code, setupterm returns on failure instead of printing a message
    // and exiting; only 1 means a usable entry.
    Entry() {
        int found = 0;
        setupterm(nullptr, STDOUT_FILENO, &found);
        loaded_ = found == 1;
    }
    ~Entry() {
        if (loaded_) del_curterm(cur_term);
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    bool Loaded() const { return loaded_; }
    // tigetflag gives 0 for an absent flag and -1 for a name that is no boolean capability, so
    // both read as false.
    bool Flag(const char* name) const { return tigetflag(name) > 0; }
    // The string capability, or null where the entry has none.
    const char* String(const char* name) const {
        const char* value = tigetstr(name);
        return value == reinterpret_cast<char*>(-1) ? nullptr : value;
    }

private:
    bool loaded_ = false;
};

// Without OPOST the other output flags have no effect, so it is tested first. OCRNL comes before
// ONLCR because it turns a carriage return into a line feed, whatever ONLCR does with line feeds.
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

// GNU screen names its windows in STY; without it, a TERM of screen's own
// outside tmux (which sets TMUX, and once took screen's entries too).
bool GnuScreen() {
    if (std::getenv("STY") != nullptr) return true;
    const char* term = std::getenv("TERM");
    return term != nullptr && std::string_view(term).starts_with("screen") && std::getenv("TMUX") == nullptr;
}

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
    {"kUP", KeyCode::Up},     {"kDN", KeyCode::Down},   {"kLFT", KeyCode::Left},   {"kRIT", KeyCode::Right},
    {"kHOM", KeyCode::Home},  {"kEND", KeyCode::End},   {"kPRV", KeyCode::PageUp}, {"kNXT", KeyCode::PageDown},
    {"kIC", KeyCode::Insert}, {"kDC", KeyCode::Delete},
};
constexpr int kFirstModifier = 3;  // Alt; 2 is Shift, the name alone
constexpr int kLastModifier = 8;   // Shift, Alt and Ctrl
constexpr int kFunctionKeys = 12;

std::vector<NamedKey> NamedKeys() {
    std::vector<NamedKey> keys = {
        {"kcuu1", KeyEvent::Key(KeyCode::Up)},     {"kcud1", KeyEvent::Key(KeyCode::Down)},
        {"kcuf1", KeyEvent::Key(KeyCode::Right)},  {"kcub1", KeyEvent::Key(KeyCode::Left)},
        {"khome", KeyEvent::Key(KeyCode::Home)},   {"kend", KeyEvent::Key(KeyCode::End)},
        {"kpp", KeyEvent::Key(KeyCode::PageUp)},   {"knp", KeyEvent::Key(KeyCode::PageDown)},
        {"kich1", KeyEvent::Key(KeyCode::Insert)}, {"kdch1", KeyEvent::Key(KeyCode::Delete)},
        {"kcbt", KeyEvent::Key(KeyCode::BackTab)}, {"kent", KeyEvent::Char(kEnter)},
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

TerminalDescription LookUpTerminal() {
    TerminalDescription terminal;
    vt::Capabilities& capabilities = terminal.capabilities;
    if (termios modes{}; tcgetattr(STDOUT_FILENO, &modes) == 0) capabilities.row_start = RowStartOf(modes);
    capabilities.bright_is_bold = LinuxConsole();
    capabilities.passes_control_strings_on = capabilities.holds_esc_while_mouse_reports = GnuScreen();
    const Entry entry;
    if (!entry.Loaded()) return terminal;
    terminal.moves_cursor = entry.String("cup") != nullptr;
    capabilities.erase = entry.Flag("bce");
    capabilities.erase_characters = entry.String("ech") != nullptr;
    for (const NamedKey& named : NamedKeys()) {
        const char* bytes = entry.String(named.capability.c_str());
        if (bytes != nullptr && *bytes != '\0') terminal.key_strings.push_back({bytes, named.key});
    }
    return terminal;
}

}  // namespace terminal::posix
