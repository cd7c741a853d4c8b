// The key encodings of today's terminals beyond the legacy families, the
// terminal's answers to questions, and the key strings of a terminfo entry.
#include "decode_test.h"

namespace terminal::vt::decode_test {
namespace {

// Returns Decoded, the type that holds keys and answers alike, so that one row can list both in
// the order they arrive.
Decoded ProtocolAnswer(int flags) { return KeyboardProtocolReport{flags}; }
// Mode first, then its state, in the order of the bytes: "\x1b[?2026;1$y" is ModeAnswer(2026, 1).
Decoded ModeAnswer(int mode, int value) { return ModeReport{mode, value}; }
// The style is the number before " q" in the answer's body: "\x1bP1$r2 q" gives 2.
Decoded CursorStyleAnswer(int style) { return CursorStyleReport{style}; }

// xterm's modifyOtherKeys: CSI 27;modifiers;code ~, the code being the
// character typed, Shift already applied; with formatOtherKeys CSI code;modifiers u.
const DecodeCase kModifyOtherKeys[] = {
    {"ShiftA", "\x1b[27;2;65~", {Char('A')}},
    {"ShiftX", "\x1b[27;2;88~", {Char('X')}},
    {"CtrlC", "\x1b[27;5;99~", {Char(3)}},
    {"CtrlShiftC", "\x1b[27;6;67~", {Char(3)}},
    {"CtrlA", "\x1b[27;5;97~", {Char(1)}},
    {"AltA", "\x1b[27;3;97~", {Char('a', kAlt)}},
    {"MetaIsAlt", "\x1b[27;9;97~", {Char('a', kAlt)}},
    {"AltShiftA", "\x1b[27;4;65~", {Char('A', kAlt)}},
    {"CtrlAltC", "\x1b[27;7;99~", {Char(3, kAlt)}},
    {"ShiftOne", "\x1b[27;2;33~", {Char('!')}},
    {"ShiftedCharacterAsSent", "\x1b[27;2;47~", {Char('/')}},
    {"ShiftAccented", "\x1b[27;2;201~", {Char(144)}},
    {"NotInCodePage", "\x1b[27;2;20013~", {NotInCodePage()}},
    {"ShiftSpace", "\x1b[27;2;32~", {Char(' ')}},
    {"CtrlEnter", "\x1b[27;5;13~", {Char(13)}},
    {"AltEnter", "\x1b[27;3;13~", {Char(13, kAlt)}},
    {"ShiftTab", "\x1b[27;2;9~", {Key(KeyCode::BackTab)}},
    {"CtrlTab", "\x1b[27;5;9~", {Char(9)}},
    {"CtrlBackspace", "\x1b[27;5;127~", {Char(8)}},
    {"AltBackspace", "\x1b[27;3;127~", {Char(8, kAlt)}},
    {"ShiftEsc", "\x1b[27;2;27~", {kEsc}},
    {"CtrlLeftBracketIsEsc", "\x1b[27;5;91~", {kEsc}},
    {"CtrlQuestionMarkIsBackspace", "\x1b[27;6;63~", {Char(8)}},
    {"CtrlDigitWithoutControlCode", "\x1b[27;5;49~", {Char('1')}},
    {"CtrlTwoIsNul", "\x1b[27;5;50~", {}},
    {"CtrlSpaceIsNul", "\x1b[27;5;32~", {}},
    {"NameInOneGo", "\x1b[27;2;78~ew\x1b[27;2;65~", Text("NewA")},
    {"TwoFieldsAreNoKey", "\x1b[27;5~", {}},
    {"SubParametersAreNoKey", "\x1b[27;5:1;99~", {}},
    {"FormatOtherKeysShiftA", "\x1b[65;2u", {Char('A')}},
    {"FormatOtherKeysCtrlC", "\x1b[99;5u", {Char(3)}},
    {"FormatOtherKeysShiftX", "\x1b[88;2u", {Char('X')}},
};
// Ctrl keeps the low five bits of a letter or bracket, so 99 and 67 both give 3 and 91 gives 27,
// the Esc key. Ctrl with ? stands for DEL and comes out as 8, a result of NUL gives no event, and
// a digit without a control code, such as 1, stays itself. Shift changes only Tab, which becomes
// BackTab, because the code sent is already the shifted one. Alt is the modifier that stays on the
// event. Exactly three plain fields are required: two, or one with a colon in it, give nothing.
INSTANTIATE_TEST_SUITE_P(ModifyOtherKeys, DecodeTest, testing::ValuesIn(kModifyOtherKeys), CaseName);

// The progressive keyboard protocol with flag 1, "disambiguate": Esc and
// the keys with Ctrl or Alt as CSI code;modifiers u (the code unshifted),
// the keypad's keys by their own codes, the functional keys in legacy form.
const DecodeCase kKeyboardProtocol[] = {
    {"CtrlC", "\x1b[99;5u", {Char(3)}},
    {"CtrlShiftC", "\x1b[99;6u", {Char(3)}},
    {"CtrlAltC", "\x1b[99;7u", {Char(3, kAlt)}},
    {"Esc", "\x1b[27u", {kEsc}},
    {"AltEsc", "\x1b[27;3u", {Char(27, kAlt)}},
    {"AltA", "\x1b[97;3u", {Char('a', kAlt)}},
    {"AltShiftA", "\x1b[97;4u", {Char('A', kAlt)}},
    {"SuperIsAlt", "\x1b[97;9u", {Char('a', kAlt)}},
    {"HyperIsAlt", "\x1b[97;17u", {Char('a', kAlt)}},
    {"CtrlI", "\x1b[105;5u", {Char(9)}},
    {"CtrlLeftBracket", "\x1b[91;5u", {kEsc}},
    {"CtrlBackslash", "\x1b[92;5u", {Char(28)}},
    {"CtrlEightIsBackspace", "\x1b[56;5u", {Char(8)}},
    {"CtrlSpaceIsNul", "\x1b[32;5u", {}},
    {"CtrlByTheBaseLayoutKey", "\x1b[1089::99;5u", {Char(3)}},
    {"ShiftEnter", "\x1b[13;2u", {Char(13)}},
    {"CtrlEnter", "\x1b[13;5u", {Char(13)}},
    {"CtrlTab", "\x1b[9;5u", {Char(9)}},
    {"ShiftTab", "\x1b[9;2u", {Key(KeyCode::BackTab)}},
    {"CtrlShiftTab", "\x1b[9;6u", {Key(KeyCode::BackTab, kCtrl)}},
    {"CtrlBackspace", "\x1b[127;5u", {Char(8)}},
    {"AltBackspace", "\x1b[127;3u", {Char(8, kAlt)}},
    {"Up", "\x1b[A", {Key(KeyCode::Up)}},
    {"CtrlUp", "\x1b[1;5A", {Key(KeyCode::Up, kCtrl)}},
    {"Home", "\x1b[H", {Key(KeyCode::Home)}},
    {"Insert", "\x1b[2~", {Key(KeyCode::Insert)}},
    {"F2", "\x1b[Q", {Fn(2)}},
    {"F3", "\x1b[13~", {Fn(3)}},
    {"F4", "\x1b[S", {Fn(4)}},
    {"CtrlF1", "\x1b[1;5P", {Fn(1, kCtrl)}},
    {"Keypad0", "\x1b[57399u", {Char('0')}},
    {"Keypad9", "\x1b[57408u", {Char('9')}},
    {"KeypadDecimal", "\x1b[57409u", {Char('.')}},
    {"KeypadDivide", "\x1b[57410u", {Char('/')}},
    {"KeypadMultiply", "\x1b[57411u", {Char('*')}},
    {"KeypadSubtract", "\x1b[57412u", {Char('-')}},
    {"KeypadAdd", "\x1b[57413u", {Char('+')}},
    {"KeypadEnter", "\x1b[57414u", {Char(13)}},
    {"KeypadEqual", "\x1b[57415u", {Char('=')}},
    {"KeypadSeparator", "\x1b[57416u", {Char(',')}},
    {"AltKeypad5", "\x1b[57404;3u", {Char('5', kAlt)}},
    {"KeypadLeft", "\x1b[57417u", {Key(KeyCode::Left)}},
    {"KeypadRight", "\x1b[57418u", {Key(KeyCode::Right)}},
    {"KeypadUp", "\x1b[57419u", {Key(KeyCode::Up)}},
    {"KeypadDown", "\x1b[57420u", {Key(KeyCode::Down)}},
    {"KeypadPageUp", "\x1b[57421u", {Key(KeyCode::PageUp)}},
    {"KeypadPageDown", "\x1b[57422u", {Key(KeyCode::PageDown)}},
    {"KeypadHome", "\x1b[57423u", {Key(KeyCode::Home)}},
    {"KeypadEnd", "\x1b[57424u", {Key(KeyCode::End)}},
    {"CtrlKeypadEnd", "\x1b[57424;5u", {Key(KeyCode::End, kCtrl)}},
    {"KeypadInsert", "\x1b[57425u", {Key(KeyCode::Insert)}},
    {"KeypadDelete", "\x1b[57426u", {Key(KeyCode::Delete)}},
    {"KeypadBegin", "\x1b[57427u", {Key(KeyCode::Begin)}},
    {"KeypadBeginTilde", "\x1b[57427~", {Key(KeyCode::Begin)}},
    {"F13", "\x1b[57376u", {Fn(13)}},
    {"ShiftF20", "\x1b[57383;2u", {Fn(20, kShift)}},
    {"F21IsNoKey", "\x1b[57384u", {}},
    {"F35IsNoKey", "\x1b[57398u", {}},
    {"EscByItsOwnNumber", "\x1b[57344u", {kEsc}},
    {"ShiftTabByItsOwnNumber", "\x1b[57346;2u", {Key(KeyCode::BackTab)}},
    {"InsertByItsOwnNumber", "\x1b[57348u", {Key(KeyCode::Insert)}},
    {"EndByItsOwnNumber", "\x1b[57357u", {Key(KeyCode::End)}},
    {"CapsLockIsNoKey", "\x1b[57358u", {}},
    {"NumLockIsNoKey", "\x1b[57360u", {}},
    {"PrintScreenIsNoKey", "\x1b[57361u", {}},
    {"PauseIsNoKey", "\x1b[57362u", {}},
    {"MenuIsNoKey", "\x1b[57363u", {}},
    {"MediaPlayIsNoKey", "\x1b[57428u", {}},
    {"MuteVolumeIsNoKey", "\x1b[57440u", {}},
    {"LeftShiftAloneIsNoKey", "\x1b[57441;2u", {}},
    {"RightControlAloneIsNoKey", "\x1b[57448;5u", {}},
    {"Level5ShiftIsNoKey", "\x1b[57454u", {}},
    {"BeyondTheFunctionalKeysIsACharacter", "\x1b[57455u", {NotInCodePage()}},
};
// The code is unshifted, so the decoder applies Shift itself: in "\x1b[97;4u" the 4 is 1 + Shift +
// Alt and a becomes A with kAlt. For Ctrl the third part of the first field, the base layout key,
// counts where given: 1089::99 is a Cyrillic letter on the C key and gives 3. Keypad digits start
// at 57399, so 57404 is 5. Function keys start at 57376 with F13 and end at F20, 57383; the later
// ones give nothing. 57454 is the last number kept for functional keys, and 57455 is read as a
// character.
INSTANTIATE_TEST_SUITE_P(KeyboardProtocol, DecodeTest, testing::ValuesIn(kKeyboardProtocol), CaseName);

// With flag 8, "report all keys as escape codes", text keys come as CSI u
// too, Caps Lock and Num Lock among the modifiers; flag 4 adds the shifted key.
const DecodeCase kAllKeysAsEscapeCodes[] = {
    {"Letter", "\x1b[120u", {Char('x')}},
    {"ShiftLetter", "\x1b[120;2u", {Char('X')}},
    {"Digit", "\x1b[49u", {Char('1')}},
    {"ShiftDigitByTheShiftedKey", "\x1b[49:33;2u", {Char('!')}},
    {"ShiftedKeyOnlyWithShift", "\x1b[49:33u", {Char('1')}},
    {"CapsLockLetter", "\x1b[97;65u", {Char('A')}},
    {"CapsLockShiftLetter", "\x1b[97;66u", {Char('a')}},
    {"CapsLockDigit", "\x1b[49;65u", {Char('1')}},
    {"NumLockLetter", "\x1b[97;129u", {Char('a')}},
    {"CapsLockCtrlC", "\x1b[99;69u", {Char(3)}},
    {"NumLockCtrlC", "\x1b[99;133u", {Char(3)}},
    {"Enter", "\x1b[13u", {Char(13)}},
    {"Tab", "\x1b[9u", {Char(9)}},
    {"Backspace", "\x1b[127u", {Char(8)}},
    {"Space", "\x1b[32u", {Char(' ')}},
    {"Accented", "\x1b[233u", {Char(130)}},
    {"ShiftAccentedByTheShiftedKey", "\x1b[233:201;2u", {Char(144)}},
    {"NotInCodePage", "\x1b[20013u", {NotInCodePage()}},
    {"AccentedOutsideUtf8", "\x1b[233u", {NotInCodePage()}, false},
    {"BeyondUnicodeIsNoKey", "\x1b[1114112u", {}},
    {"CodeZeroAloneIsNoKey", "\x1b[0u", {}},
    {"NameInOneGo", "\x1b[110;2u\x1b[101u\x1b[119u\x1b[13u", Text("New\r")},
};
// Caps Lock adds 64 and Num Lock 128 to the modifiers, so 66 is 1 + Shift + Caps Lock and the two
// cancel out to a small a, while 69 is Caps Lock with Ctrl and still gives 3. Caps Lock works on
// letters only: 49 with 65 stays 1. The shifted key after the colon counts only when Shift is
// held, so 49:33 without it is 1, not an exclamation mark. 1114112 is 0x110000, the first value
// past Unicode, and gives nothing.
INSTANTIATE_TEST_SUITE_P(AllKeysAsEscapeCodes, DecodeTest, testing::ValuesIn(kAllKeysAsEscapeCodes), CaseName);

// Flag 16: the text a key types, as code points after the modifiers.
const DecodeCase kAssociatedText[] = {
    {"ShiftLetter", "\x1b[97;2;65u", {Char('A')}},
    {"TextWinsOverTheKey", "\x1b[97;;229u", {Char(134)}},
    {"TextWithoutAKey", "\x1b[0;;229u", {Char(134)}},
    {"TwoCharacters", "\x1b[0;;97:98u", {Char('a'), Char('b')}},
    {"CombiningMarkIsNotInCodePage", "\x1b[101;;101:769u", {Char('e'), NotInCodePage()}},
    {"CapsLock", "\x1b[97;65;65u", {Char('A')}},
    {"AltKeepsAlt", "\x1b[97;3;97u", {Char('a', kAlt)}},
    {"CtrlGivesTheControlCode", "\x1b[99;5;99u", {Char(3)}},
    {"TextHoldsNoControlCharacters", "\x1b[0;;3:13:155u", {}},
    {"OutsideUtf8", "\x1b[233;1;233u", {NotInCodePage()}, false},
    {"TextThenAKey", "\x1b[0;;97:98ux", {Char('a'), Char('b'), Char('x')}},
};
// The text replaces the character of the key code, and code 0 means there is text but no key. An
// empty second field means no modifiers. One sequence can give several events, and those still to
// come must be handed out before the next bytes are read, as the x in TextThenAKey shows. Alt
// stays on the text, but with Ctrl the control code wins: 99 with 5 gives 3, not c. Control
// characters inside the text (3, 13, 155) are dropped.
INSTANTIATE_TEST_SUITE_P(AssociatedText, DecodeTest, testing::ValuesIn(kAssociatedText), CaseName);

// Flag 2: the event type after the modifiers. A release is never a key; a
// repeat is a press.
const DecodeCase kEventTypes[] = {
    {"Press", "\x1b[97;1:1u", {Char('a')}},
    {"Repeat", "\x1b[97;1:2u", {Char('a')}},
    {"Release", "\x1b[97;1:3u", {}},
    {"CtrlCRelease", "\x1b[99;5:3u", {}},
    {"EnterRelease", "\x1b[13;1:3u", {}},
    {"EscRelease", "\x1b[27;1:3u", {}},
    {"TextRelease", "\x1b[97;2:3;65u", {}},
    {"KeypadEnterRelease", "\x1b[57414;1:3u", {}},
    {"LoneShiftPressAndRelease", "\x1b[57441;2u\x1b[57441;2:3u", {}},
    {"UpRelease", "\x1b[1;1:3A", {}},
    {"CtrlUpRepeat", "\x1b[1;5:2A", {Key(KeyCode::Up, kCtrl)}},
    {"F1Release", "\x1b[1;1:3P", {}},
    {"DeleteRelease", "\x1b[3;1:3~", {}},
    {"InsertPress", "\x1b[2;1:1~", {Key(KeyCode::Insert)}},
    {"F5Repeat", "\x1b[15;1:2~", {Fn(5)}},
    {"UnknownEventIsNoKey", "\x1b[97;1:4u", {}},
    {"TypedWithReleases", "\x1b[97u\x1b[97;1:3u\x1b[98;1:2u\x1b[98;1:3u", Text("ab")},
};
// The type follows the modifiers after a colon: 5:2 is Ctrl, repeated. It has to be read in the
// sequences ending in a letter or ~ as well, or letting go of Up, "\x1b[1;1:3A", would count as a
// second Up. A release drops its associated text too, and a type beyond 3 gives nothing.
INSTANTIATE_TEST_SUITE_P(EventTypes, DecodeTest, testing::ValuesIn(kEventTypes), CaseName);

// st's editing keys in its numeric keypad mode.
const DecodeCase kSt[] = {
    {"Insert", "\x1b[4h", {Key(KeyCode::Insert)}},
    {"ShiftInsert", "\x1b[4l", {Key(KeyCode::Insert, kShift)}},
    {"CtrlInsert", "\x1b[L", {Key(KeyCode::Insert, kCtrl)}},
    {"Delete", "\x1b[P", {Key(KeyCode::Delete)}},
    {"ShiftDelete", "\x1b[2K", {Key(KeyCode::Delete, kShift)}},
    {"CtrlDeleteAlone", "\x1b[M", {Key(KeyCode::Delete, kCtrl)}},
    {"ShiftHome", "\x1b[2J", {Key(KeyCode::Home, kShift)}},
    {"CtrlEnd", "\x1b[J", {Key(KeyCode::End, kCtrl)}},
    {"ShiftEnd", "\x1b[K", {Key(KeyCode::End, kShift)}},
    {"Home", "\x1b[H", {Key(KeyCode::Home)}},
    {"End", "\x1b[4~", {Key(KeyCode::End)}},
    {"ApplicationKeypadDelete", "\x1b[3~", {Key(KeyCode::Delete)}},
    {"F1", "\x1bOP", {Fn(1)}},
    {"ShiftF1", "\x1b[1;2P", {Fn(1, kShift)}},
    {"DeleteThenLetters", "\x1b[Pab", {Key(KeyCode::Delete), Char('a'), Char('b')}},
    {"OtherNumbersAreNoKeys", "\x1b[3h\x1b[1J\x1b[3K", {}},
};
// The number decides along with the letter: J alone is Ctrl-End and 2J Shift-Home, K alone
// Shift-End and 2K Shift-Delete, and other numbers give nothing. "\x1b[M" also begins a mouse
// report, so it is Ctrl-Delete only when the input ends right there. "\x1b[P" has no such second
// reading, and the letters after it are typed.
INSTANTIATE_TEST_SUITE_P(St, DecodeTest, testing::ValuesIn(kSt), CaseName);

// What terminals answer, asked or not, as answers, never keys.
const DecodeCase kAnswers[] = {
    {"KeyboardProtocolFlags", "\x1b[?1u", {ProtocolAnswer(1)}},
    {"KeyboardProtocolOff", "\x1b[?0u", {ProtocolAnswer(0)}},
    {"KeyboardProtocolAllFlags", "\x1b[?31u", {ProtocolAnswer(31)}},
    {"KeyboardProtocolFlagsBeyondTheProtocol", "\x1b[?32u\x1b[?9999999999ux", {Char('x')}},
    {"ModeSet", "\x1b[?2026;1$y", {ModeAnswer(2026, 1)}},
    {"ModeReset", "\x1b[?2026;2$y", {ModeAnswer(2026, 2)}},
    {"ModeUnknown", "\x1b[?2026;0$y", {ModeAnswer(2026, 0)}},
    {"ModeIsNotRxvtShift", "\x1b[?1;2$yx", {ModeAnswer(1, 2), Char('x')}},
    {"CursorPositionUnasked", "\x1b[12;40R", {Report(12, 40)}},
    {"RowOneUnaskedIsShiftF3", "\x1b[1;2R", {Fn(3, kShift)}},
    {"BetweenKeys",
     "a\x1b[?1u\x1b[?2026;2$yb\x1b[24;80Rc",
     {Char('a'), ProtocolAnswer(1), ModeAnswer(2026, 2), Char('b'), Report(24, 80), Char('c')}},
    {"AnsiModeIsNotTaken", "\x1b[4;2$yx", {Char('x')}},
    {"CursorStyle", "\x1bP1$r2 q\x1b\\", {CursorStyleAnswer(2)}},
    {"CursorStyleThenKey", "\x1bP1$r6 q\x1b\\x", {CursorStyleAnswer(6), Char('x')}},
    {"CursorStyleBeyondDecscusr", "\x1bP1$r7 q\x1b\\\x1bP1$r999 q\x1b\\x", {Char('x')}},
    {"CursorStyleNotUnderstood", "\x1bP0$r\x1b\\x", {Char('x')}},
    {"OtherSettingIsNoCursorStyle", "\x1bP1$r0;1m\x1b\\x", {Char('x')}},
    {"CursorStyleWithoutStyle", "\x1bP1$r q\x1b\\x", {Char('x')}},
    {"CursorStyleCutByAKey", "\x1bP1$r2\x1b[Ax", {Key(KeyCode::Up), Char('x')}},
    {"CursorStyleCutAtEnd", "\x1bP1$r2 q", {}},
    {"DeviceAttributesAreNotTaken", "\x1b[?62;22cx", {Char('x')}},
};
// The protocol's flags fill five bits, so 31 is the highest value taken. 32 and a number too large
// for 32 bits are both consumed without an event, and neither may wrap round into the valid range.
// A mode answer needs the question mark: without it "\x1b[4;2$y" gives nothing, and with it the $
// is not the end of an rxvt key. A cursor style needs the 1 before $r, a number no higher than 6
// and the closing ST.
INSTANTIATE_TEST_SUITE_P(Answers, DecodeTest, testing::ValuesIn(kAnswers), CaseName);

// CSI P is the keyboard protocol's F1 once the terminal is known to have
// the protocol, and st's Delete before: an answer alone does not tell.
TEST(KeyDecoderKeyboardProtocol, CsiPIsF1OnceTheTerminalIsKnownToHaveTheProtocol) {
    KeyDecoder decoder;
    // The same three bytes stand before and after the answer, so a decoder that switched over on
    // seeing it would show up at once.
    decoder.Feed("\x1b[P\x1b[?1u\x1b[P");
    EXPECT_EQ(Drain(decoder), (std::vector<Decoded>{Key(KeyCode::Delete), ProtocolAnswer(1), Key(KeyCode::Delete)}));
    // Called once the earlier bytes have been drained; from here on the same "\x1b[P" reads as F1.
    decoder.SpeaksKeyboardProtocol();
    decoder.Feed("\x1b[P");
    EXPECT_EQ(Drain(decoder), std::vector<Decoded>{Fn(1)});
}

// A terminfo entry's key strings win where the tables read the bytes
// otherwise; a single byte is the keyboard's own.
const std::vector<KeyString> kCons25 = {
    {"\x1b[M", Fn(1)},
    {"\x1b[N", Fn(2)},
    {"\x1b[O", Fn(3)},
    {"\x1b[P", Fn(4)},
    {"\x1b[L", Key(KeyCode::Insert)},
    {"\x1b[H", Key(KeyCode::Home)},
    {"\x7f", Key(KeyCode::Delete)},
};
// Both strings clash with the usual reading: ESC and a letter are two keys, and "\x1bP" opens a
// DCS string. The first literal is split because A is a hex digit and would be drawn into the
// escape.
const std::vector<KeyString> kVt52 = {{"\x1b"
                                       "A",
                                       Key(KeyCode::Up)},
                                      {"\x1bP", Fn(1)}};
const std::vector<KeyString> kSun = {{"\x1b[224z", Fn(1)}, {"\x1b[247z", Key(KeyCode::Insert)}};
// One string begins the other, so after "\x1bO" the decoder has to wait: an A makes it End, while
// another byte or the end of input settles it as Home.
const std::vector<KeyString> kNested = {{"\x1bO", Key(KeyCode::Home)}, {"\x1bOA", Key(KeyCode::End)}};

// The fourth field, utf8, is written out in order to reach the fifth, the key strings. The vectors
// stand above the table, and so are filled before its rows are built from them.
const DecodeCase kTerminfo[] = {
    {"F1WinsOverAMouseReport", "\x1b[Mxyz", {Fn(1), Char('x'), Char('y'), Char('z')}, true, kCons25},
    {"F3WinsOverFocusOut", "\x1b[O", {Fn(3)}, true, kCons25},
    {"F4WinsOverStDelete", "\x1b[P", {Fn(4)}, true, kCons25},
    {"InsertWinsOverStCtrlInsert", "\x1b[L", {Key(KeyCode::Insert)}, true, kCons25},
    {"AgreeingString", "\x1b[H", {Key(KeyCode::Home)}, true, kCons25},
    {"WithAltBefore", "\x1b\x1b[L", {Key(KeyCode::Insert, kAlt)}, true, kCons25},
    {"SingleByteIsNotTaken", "\x7f", {Char(8)}, true, kCons25},
    {"TablesStillRead",
     "\x1b[1;5D\x1b[3~\x1b[99;5u",
     {Key(KeyCode::Left, kCtrl), Key(KeyCode::Delete), Char(3)},
     true,
     kCons25},
    {"UpWinsOverEscThenLetter",
     "\x1b"
     "A",
     {Key(KeyCode::Up)},
     true,
     kVt52},
    {"F1WinsOverAString", "\x1bPx", {Fn(1), Char('x')}, true, kVt52},
    {"EscThenAnotherLetter",
     "\x1b"
     "B",
     {kEsc, Char('B')},
     true,
     kVt52},
    {"UnknownToTheTables", "\x1b[224z\x1b[247z", {Fn(1), Key(KeyCode::Insert)}, true, kSun},
    {"LongestWins", "\x1bOA", {Key(KeyCode::End)}, true, kNested},
    {"ShorterWhenTheLongerGoesAnotherWay", "\x1bOx", {Key(KeyCode::Home), Char('x')}, true, kNested},
    {"ShorterAtTheEnd", "\x1bO", {Key(KeyCode::Home)}, true, kNested},
};
// With kCons25 "\x1b[M" is a whole key, so xyz is typed instead of being taken as three bytes of
// mouse data. An ESC in front adds Alt to an entry's string as it does to the built-in ones. The
// entry's "\x7f" is passed over and DEL still gives 8.
INSTANTIATE_TEST_SUITE_P(Terminfo, DecodeTest, testing::ValuesIn(kTerminfo), CaseName);

}  // namespace
}  // namespace terminal::vt::decode_test
