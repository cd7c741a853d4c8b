#include "terminal/vt/protocol_keys.h"

#include <array>
#include <optional>
#include <string_view>

#include "terminal/vt/legacy_keys.h"

namespace terminal::vt {
namespace {

constexpr int kModifyOtherKeys = 27;  // CSI 27;modifiers;code ~

// The Private Use Area numbers of the keys that are no characters.
constexpr int kFirstFunctional = 57344;  // kitty's first numbers for Esc, Enter, Tab, Backspace
constexpr int kFirstEditing = 57348;     // Insert .. End
constexpr int kFirstFunctionKey = 57364;
constexpr int kFunctionKeys = 20;    // F1..F20; the protocol goes on to F35, a PC to F12
constexpr int kFirstKeypad = 57399;  // KP_0 .. KP_SEPARATOR
constexpr int kFirstKeypadEditing = 57417;
constexpr int kLastFunctional = 57454;  // the modifier keys end it

bool IsFunctional(int code) { return code >= kFirstFunctional && code <= kLastFunctional; }

bool IsControl(char32_t c) { return c < 0x20 || (c >= kDelete && c < 0xA0); }

// The legacy Ctrl mapping: @, the letters and [ \ ] ^ _ to the C0 codes,
// and the keys that stand in for them; other keys stay as they are.
std::optional<char32_t> ControlCode(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= '@' && c <= '_') return c - '@';
    switch (c) {
    case ' ':
    case '2': return 0;
    case '3': return kEscape;
    case '4': return 28;
    case '5': return 29;
    case '6':
    case '~': return 30;
    case '7':
    case '/': return 31;
    case '8':
    case '?': return kDelete;
    default: return std::nullopt;
    }
}

char32_t SwapCase(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    return c;
}

struct TypedCode {
    char32_t code = 0;
    // The protocol's alternate keys (0 when not sent): the shifted key, and
    // the key of a PC-101 layout in the same place.
    char32_t shifted = 0;
    char32_t base = 0;
    // The protocol sends a key's unshifted character; modifyOtherKeys the
    // character typed.
    bool unshifted = false;
};

std::optional<KeyEvent> TypedKey(const TypedCode& typed, Modifiers modifiers, bool utf8) {
    if (typed.code == kTab && modifiers.shift)
        return KeyEvent::Key(KeyCode::BackTab, false, modifiers.alt, modifiers.ctrl);
    // Enter, Tab, Esc and Backspace: Ctrl and Shift leave them what they are.
    if (IsControl(typed.code)) {
        const auto key = CharacterKey(typed.code, utf8);
        return key ? std::optional(WithModifiers(*key, modifiers)) : std::nullopt;
    }
    char32_t c = typed.code;
    if (typed.unshifted) {
        if (modifiers.shift) c = typed.shifted != 0 ? typed.shifted : (c >= 'a' && c <= 'z' ? SwapCase(c) : c);
        if (modifiers.caps_lock) c = SwapCase(c);
    }
    if (modifiers.ctrl) {
        for (const char32_t key : {c, typed.code, typed.base}) {
            if (const auto control = ControlCode(key)) {
                c = *control;
                break;
            }
        }
    }
    const auto key = CharacterKey(c, utf8);
    return key ? std::optional(WithModifiers(*key, modifiers)) : std::nullopt;
}

std::optional<KeyEvent> FunctionalKey(int code, Modifiers modifiers, bool utf8) {
    static constexpr std::string_view kControls = "\x1b\r\t\x7f";
    static constexpr std::array<KeyCode, 10> kEditing = {
        KeyCode::Insert, KeyCode::Delete, KeyCode::Left,     KeyCode::Right, KeyCode::Up,
        KeyCode::Down,   KeyCode::PageUp, KeyCode::PageDown, KeyCode::Home,  KeyCode::End};
    static constexpr std::string_view kKeypad = "0123456789./*-+\r=,";
    static constexpr std::array<KeyCode, 11> kKeypadEditing = {
        KeyCode::Left, KeyCode::Right, KeyCode::Up,     KeyCode::Down,   KeyCode::PageUp, KeyCode::PageDown,
        KeyCode::Home, KeyCode::End,   KeyCode::Insert, KeyCode::Delete, KeyCode::Begin};
    const auto in = [code](int first, std::size_t count) {
        return code >= first && code < first + static_cast<int>(count);
    };
    if (in(kFirstFunctional, kControls.size())) {
        return TypedKey({.code = static_cast<unsigned char>(kControls[code - kFirstFunctional])}, modifiers, utf8);
    }
    if (in(kFirstEditing, kEditing.size()))
        return WithModifiers(KeyEvent::Key(kEditing[code - kFirstEditing]), modifiers);
    if (in(kFirstFunctionKey, kFunctionKeys))
        return WithModifiers(KeyEvent::Fn(code - kFirstFunctionKey + 1), modifiers);
    if (in(kFirstKeypad, kKeypad.size())) {
        return WithModifiers(KeyEvent::Char(static_cast<std::uint8_t>(kKeypad[code - kFirstKeypad])), modifiers);
    }
    if (in(kFirstKeypadEditing, kKeypadEditing.size())) {
        return WithModifiers(KeyEvent::Key(kKeypadEditing[code - kFirstKeypadEditing]), modifiers);
    }
    // The lock keys, Print Screen, Pause, Menu, the media keys, the
    // modifier keys pressed alone.
    return std::nullopt;
}

// The characters of the text sent with a key; text holds no control characters.
std::vector<KeyEvent> TextKeys(const Parameters& parameters, Modifiers modifiers, bool utf8) {
    std::vector<KeyEvent> keys;
    for (std::size_t i = 0; i < parameters.ValueCount(2); ++i) {
        const auto c = static_cast<char32_t>(parameters.Value(2, i));
        if (IsControl(c)) continue;
        if (const auto key = CharacterKey(c, utf8)) keys.push_back(WithModifiers(*key, modifiers));
    }
    return keys;
}

std::vector<KeyEvent> Keys(std::optional<KeyEvent> key) { return key ? std::vector{*key} : std::vector<KeyEvent>{}; }

}  // namespace

bool IsProtocolKey(const Parameters& parameters, unsigned char final) {
    if (!parameters.Plain()) return false;
    if (final == 'u') return true;
    const bool modify_other_keys = parameters[0] == kModifyOtherKeys && parameters.Count() == 3;
    return final == '~' && (modify_other_keys || IsFunctional(parameters[0]));
}

std::vector<KeyEvent> ProtocolKeys(const Parameters& parameters, unsigned char final, bool utf8) {
    if (final == '~' && parameters[0] == kModifyOtherKeys) {
        if (!parameters.Within({1, 1, 1})) return {};
        return Keys(TypedKey({.code = static_cast<char32_t>(parameters[2])}, FromParameter(parameters[1]), utf8));
    }
    if (!parameters.Within({3, 2, Parameters::kMaxValues}) || !PressOrRepeat(parameters)) return {};
    const Modifiers modifiers = FromParameter(parameters[1]);
    const int code = parameters[0];
    if (IsFunctional(code)) return Keys(FunctionalKey(code, modifiers, utf8));
    // Ctrl makes no text; a terminal that sent some would give the key without Ctrl.
    if (parameters.Value(2, 0) != 0 && !modifiers.ctrl) return TextKeys(parameters, modifiers, utf8);
    const auto value = [&](std::size_t index) { return static_cast<char32_t>(parameters.Value(0, index)); };
    return Keys(
        TypedKey({.code = value(0), .shifted = value(1), .base = value(2), .unshifted = true}, modifiers, utf8));
}

}  // namespace terminal::vt
