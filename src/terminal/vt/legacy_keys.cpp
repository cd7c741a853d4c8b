/*
 * Turns sequences already split into a final byte and Parameters into key events. Ss3Key,
 * NumberedKey and LetterKey check the shape of the parameters, look up the key, and lay the
 * modifiers over it; StKey looks up number and final together in a table. No result means that the
 * family has no such key, so a caller can ask another. The families disagree on some finals (CSI P
 * is F1 to LetterKey and Delete to StKey), so the order of asking matters.
 */
#include "terminal/vt/legacy_keys.h"

#include <array>
#include <string_view>

#include "terminal/cp437.h"

namespace terminal::vt {
namespace {

enum ModifierBit : int { kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8, kHyper = 16, kProtocolMeta = 32, kCapsLock = 64 };

constexpr int kRelease = 3;
constexpr char32_t kLastCharacter = 0x10FFFF;

// The index follows the finals A to D and is not checked here; callers test the range first.
KeyEvent Arrow(unsigned char index, Modifiers modifiers = {}) {
    static constexpr std::array<KeyCode, 4> kArrows = {KeyCode::Up, KeyCode::Down, KeyCode::Right, KeyCode::Left};
    return KeyEvent::Key(kArrows[index], modifiers.shift, modifiers.alt, modifiers.ctrl);
}

// Finals that CSI and SS3 share.
std::optional<KeyEvent> CommonFinal(unsigned char final) {
    if (final >= 'A' && final <= 'D') return Arrow(final - 'A');
    if (final >= 'P' && final <= 'S') return KeyEvent::Fn(final - 'P' + 1);
    switch (final) {
    case 'H': return KeyEvent::Key(KeyCode::Home);
    case 'F': return KeyEvent::Key(KeyCode::End);
    case 'E': return KeyEvent::Key(KeyCode::Begin);
    default: return std::nullopt;
    }
}

std::optional<KeyEvent> CsiFinal(unsigned char final) {
    if (auto event = CommonFinal(final)) return event;
    if (final >= 'a' && final <= 'd') return Arrow(final - 'a', {.shift = true});
    switch (final) {
    case 'G': return KeyEvent::Key(KeyCode::Begin);
    case 'Z': return KeyEvent::Key(KeyCode::BackTab);
    default: return std::nullopt;
    }
}

std::optional<KeyEvent> Ss3Final(unsigned char final) {
    // One character for each final from 'j' to 'y', so the order matters: 'j' is '*', 'p' is '0'
    // and 'y' is '9'.
    static constexpr std::string_view kKeypad = "*+,-./0123456789";  // j..y
    if (auto event = CommonFinal(final)) return event;
    if (final >= 'a' && final <= 'd') return Arrow(final - 'a', {.ctrl = true});
    if (final >= 'j' && final <= 'y') return KeyEvent::Char(static_cast<std::uint8_t>(kKeypad[final - 'j']));
    if (final == 'M') return KeyEvent::Char(kEnter);
    return std::nullopt;
}

std::optional<KeyEvent> KeyOfNumber(int number) {
    switch (number) {
    case 1:
    case 7: return KeyEvent::Key(KeyCode::Home);
    case 2: return KeyEvent::Key(KeyCode::Insert);
    case 3: return KeyEvent::Key(KeyCode::Delete);
    case 4:
    case 8: return KeyEvent::Key(KeyCode::End);
    case 5: return KeyEvent::Key(KeyCode::PageUp);
    case 6: return KeyEvent::Key(KeyCode::PageDown);
    default: break;
    }
    struct FunctionRun {
        int first_number;
        int first_key;
        int count;
    };
    // The numbers skip 16, 22, 27 and 30.
    static constexpr std::array<FunctionRun, 5> kRuns = {
        {{11, 1, 5}, {17, 6, 5}, {23, 11, 4}, {28, 15, 2}, {31, 17, 4}}};
    for (const FunctionRun& run : kRuns) {
        if (number >= run.first_number && number < run.first_number + run.count) {
            return KeyEvent::Fn(run.first_key + number - run.first_number);
        }
    }
    return std::nullopt;
}

// What rxvt's endings add.
Modifiers OfEnding(unsigned char final) {
    switch (final) {
    case '$': return {.shift = true};
    case '^': return {.ctrl = true};
    case '@': return {.shift = true, .ctrl = true};
    default: return {};
    }
}

}  // namespace

// A parameter left out reads as 0 and means no modifiers, as 1 does. 6 leaves the bits 5, Shift
// and Ctrl; 65 leaves 64, Caps Lock alone. Num Lock's bit is ignored.
Modifiers FromParameter(int parameter) {
    if (parameter <= 1) return {};
    const int bits = parameter - 1;
    return {.shift = (bits & kShift) != 0,
            .alt = (bits & (kAlt | kMeta | kHyper | kProtocolMeta)) != 0,
            .ctrl = (bits & kCtrl) != 0,
            .caps_lock = (bits & kCapsLock) != 0};
}

// Modifiers are added and none is taken away, so the Shift that CSI a already carries survives a
// parameter without it. Caps Lock is not passed on to the event.
KeyEvent WithModifiers(KeyEvent event, Modifiers modifiers) {
    event.alt = event.alt || modifiers.alt;
    if (event.kind == KeyEvent::Kind::Special) {
        event.shift = event.shift || modifiers.shift;
        event.ctrl = event.ctrl || modifiers.ctrl;
    }
    return event;
}

std::optional<KeyEvent> CharacterKey(char32_t character, bool utf8) {
    // ScanUtf8 yields nothing above the last character, but a number in a sequence's parameters
    // can be larger.
    if (character == 0 || character > kLastCharacter) return std::nullopt;
    if (character == kDelete) return KeyEvent::Char(kBackspace);
    if (character < 0x80) return KeyEvent::Char(static_cast<std::uint8_t>(character));
    const auto code = utf8 ? Cp437FromCodePoint(character) : std::nullopt;
    return code ? KeyEvent::Char(*code) : KeyEvent::NotInCodePage();
}

bool PressOrRepeat(const Parameters& parameters) {
    // The event type is the second value of the second field. Left out it reads as 0 and counts as
    // a press; CSI 1;5:3 A gives 3, a release.
    const int event = parameters.Value(1, 1);
    return event >= 0 && event < kRelease;
}

std::optional<KeyEvent> Ss3Key(const Parameters& parameters, unsigned char final) {
    if (!parameters.Plain() || !parameters.Within({1, 1})) return std::nullopt;
    const auto key = Ss3Final(final);
    if (!key) return std::nullopt;
    const std::size_t count = parameters.Count();
    // The modifier is the last field, which covers both forms: SS3 5 P and SS3 1;5 P are each
    // Ctrl-F1.
    return WithModifiers(*key, FromParameter(count == 0 ? 0 : parameters[count - 1]));
}

bool EndsNumberedKey(unsigned char final) { return final == '~' || final == '$' || final == '^' || final == '@'; }

// The final byte must already have passed EndsNumberedKey, since any other would count like '~'.
// CSI 3;5~ and rxvt's CSI 3^ both give Ctrl-Delete, one through the parameter and one through the
// ending.
std::optional<KeyEvent> NumberedKey(const Parameters& parameters, unsigned char final) {
    if (parameters.Count() == 0 || !parameters.Within({1, 2}) || !PressOrRepeat(parameters)) return std::nullopt;
    const auto key = KeyOfNumber(parameters[0]);
    if (!key) return std::nullopt;
    return WithModifiers(WithModifiers(*key, OfEnding(final)), FromParameter(parameters[1]));
}

std::optional<KeyEvent> LetterKey(const Parameters& parameters, unsigned char final) {
    const std::size_t count = parameters.Count();
    // With two fields the first may only be 0 or 1, a placeholder rather than a key number. A
    // single field is the modifier itself.
    if (!parameters.Within({1, 2}) || (count == 2 && parameters[0] > 1) || !PressOrRepeat(parameters)) {
        return std::nullopt;
    }
    const auto key = CsiFinal(final);
    if (!key) return std::nullopt;
    return WithModifiers(*key, FromParameter(parameters[count == 2 ? 1 : 0]));
}

std::optional<KeyEvent> StKey(const Parameters& parameters, unsigned char final) {
    struct Form {
        int number;  // 0 when left out
        unsigned char final;
        KeyEvent key;
    };
    // Number and final together pick the key: CSI 2 J is Shift-Home, while CSI J is Ctrl-End. The
    // flags after the key code are Shift, Alt and Ctrl, in that order.
    static const std::array<Form, 8> kForms = {{
        {4, 'h', KeyEvent::Key(KeyCode::Insert)},
        {4, 'l', KeyEvent::Key(KeyCode::Insert, true)},
        {0, 'L', KeyEvent::Key(KeyCode::Insert, false, false, true)},
        {0, 'P', KeyEvent::Key(KeyCode::Delete)},
        {2, 'K', KeyEvent::Key(KeyCode::Delete, true)},
        {2, 'J', KeyEvent::Key(KeyCode::Home, true)},
        {0, 'J', KeyEvent::Key(KeyCode::End, false, false, true)},
        {0, 'K', KeyEvent::Key(KeyCode::End, true)},
    }};
    if (!parameters.Within({1})) return std::nullopt;
    for (const Form& form : kForms) {
        if (form.final == final && form.number == parameters[0]) return form.key;
    }
    return std::nullopt;
}

// Valid just after the second '[': these same letters are arrows and Begin to CommonFinal.
// ScanSequence counts that '[' as a final byte, so the letter has to be read separately.
std::optional<KeyEvent> LinuxFunctionKey(unsigned char final) {
    if (final >= 'A' && final <= 'E') return KeyEvent::Fn(final - 'A' + 1);
    return std::nullopt;
}

}  // namespace terminal::vt
