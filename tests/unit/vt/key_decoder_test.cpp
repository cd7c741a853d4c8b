/*
 * Feeds byte strings to a KeyDecoder and compares the events that come out with those expected.
 * Each DecodeCase table goes through the same two DecodeTest bodies, one feeding a row's bytes
 * whole and one feeding them singly, so a row checks both the reading and the waiting for more.
 * The tests after the tables drive the decoder by hand: they feed part of a sequence, pass a Tail
 * that tells how to treat an unfinished end, and look at HasPartial and AwaitsTimeout between the
 * steps. Slow reports have a fixture of their own, which compares a drip-fed decoder with one fed
 * in one go.
 */
#include "decode_test.h"

namespace terminal::vt::decode_test {
namespace {

TEST_P(DecodeTest, AllAtOnce) {
    KeyDecoder decoder(GetParam().utf8, GetParam().key_strings);
    decoder.Feed(GetParam().bytes);
    // Drain is an argument of Settle, so complete keys are taken first and the end of input then
    // decides the rest: a lone "\x1b" becomes kEsc, a cut "\x1b[1;5" nothing.
    EXPECT_EQ(Settle(decoder, Drain(decoder)), GetParam().events);
    EXPECT_FALSE(decoder.HasPartial());
}

// However the bytes are split between reads, the keys come out the same.
TEST_P(DecodeTest, OneByteAtATime) {
    KeyDecoder decoder(GetParam().utf8, GetParam().key_strings);
    std::vector<Decoded> events;
    for (const char byte : GetParam().bytes) {
        // The count-and-character constructor keeps a zero byte as a byte of its own, which the
        // NulBetween row needs.
        decoder.Feed(std::string(1, byte));
        // Draining after each byte makes the decoder face every prefix, for Up "\x1b", "\x1b[" and
        // "\x1b[A". The list goes in and comes back, so events gather in order across the reads.
        events = Drain(decoder, std::move(events));
    }
    EXPECT_EQ(Settle(decoder, std::move(events)), GetParam().events);
    EXPECT_FALSE(decoder.HasPartial());
}

// Nothing separates keys from text but the final byte of a sequence: in KeysInARow the A ends
// "\x1b[A", and the b right after it is typed.
const DecodeCase kXterm[] = {
    {"Up", "\x1b[A", {Key(KeyCode::Up)}},
    {"Down", "\x1b[B", {Key(KeyCode::Down)}},
    {"Right", "\x1b[C", {Key(KeyCode::Right)}},
    {"Left", "\x1b[D", {Key(KeyCode::Left)}},
    {"Home", "\x1b[H", {Key(KeyCode::Home)}},
    {"End", "\x1b[F", {Key(KeyCode::End)}},
    {"Begin", "\x1b[E", {Key(KeyCode::Begin)}},
    {"Insert", "\x1b[2~", {Key(KeyCode::Insert)}},
    {"Delete", "\x1b[3~", {Key(KeyCode::Delete)}},
    {"PageUp", "\x1b[5~", {Key(KeyCode::PageUp)}},
    {"PageDown", "\x1b[6~", {Key(KeyCode::PageDown)}},
    {"F1", "\x1bOP", {Fn(1)}},
    {"F4", "\x1bOS", {Fn(4)}},
    {"F5", "\x1b[15~", {Fn(5)}},
    {"F12", "\x1b[24~", {Fn(12)}},
    {"BackTab", "\x1b[Z", {Key(KeyCode::BackTab)}},
    {"KeysInARow", "a\x1b[Ab\x1bOBc", {Char('a'), Key(KeyCode::Up), Char('b'), Key(KeyCode::Down), Char('c')}},
};
// The first argument keeps the tables apart. Rows named Up or Home occur in several of them, so
// each instantiation of DecodeTest needs its own prefix.
INSTANTIATE_TEST_SUITE_P(Xterm, DecodeTest, testing::ValuesIn(kXterm), CaseName);

// In the keypad rows the final byte is 0x40 above the character it gives: 'j' (0x6a) is '*'
// (0x2a), 'u' (0x75) is '5' (0x35), and 'M' (0x4d) is 13.
const DecodeCase kXtermApplication[] = {
    {"Up", "\x1bOA", {Key(KeyCode::Up)}},       {"Down", "\x1bOB", {Key(KeyCode::Down)}},
    {"Right", "\x1bOC", {Key(KeyCode::Right)}}, {"Left", "\x1bOD", {Key(KeyCode::Left)}},
    {"Home", "\x1bOH", {Key(KeyCode::Home)}},   {"End", "\x1bOF", {Key(KeyCode::End)}},
    {"Begin", "\x1bOE", {Key(KeyCode::Begin)}}, {"KeypadEnter", "\x1bOM", {Char(13)}},
    {"KeypadStar", "\x1bOj", {Char('*')}},      {"KeypadPlus", "\x1bOk", {Char('+')}},
    {"KeypadMinus", "\x1bOm", {Char('-')}},     {"KeypadPoint", "\x1bOn", {Char('.')}},
    {"KeypadSlash", "\x1bOo", {Char('/')}},     {"Keypad0", "\x1bOp", {Char('0')}},
    {"Keypad5", "\x1bOu", {Char('5')}},         {"Keypad9", "\x1bOy", {Char('9')}},
};
INSTANTIATE_TEST_SUITE_P(XtermApplication, DecodeTest, testing::ValuesIn(kXtermApplication), CaseName);

// The modifier parameter is one more than a sum of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 8 is 7
// + 1, all of the first three, and 13 is 12 + 1, Meta with Ctrl, where Meta comes out as kAlt. The
// old forms carry the modifier as the only parameter, as in "\x1b[5D". With two parameters the
// first has to be 1 for a cursor key, so "\x1b[5;5D" gives nothing.
const DecodeCase kXtermModifiers[] = {
    {"ShiftUp", "\x1b[1;2A", {Key(KeyCode::Up, kShift)}},
    {"AltDown", "\x1b[1;3B", {Key(KeyCode::Down, kAlt)}},
    {"CtrlRight", "\x1b[1;5C", {Key(KeyCode::Right, kCtrl)}},
    {"AllLeft", "\x1b[1;8D", {Key(KeyCode::Left, kShift | kAlt | kCtrl)}},
    {"MetaIsAlt", "\x1b[1;9H", {Key(KeyCode::Home, kAlt)}},
    {"MetaCtrl", "\x1b[1;13F", {Key(KeyCode::End, kAlt | kCtrl)}},
    {"ModifierOneIsNone", "\x1b[1;1A", {Key(KeyCode::Up)}},
    {"CtrlF1", "\x1b[1;5P", {Fn(1, kCtrl)}},
    {"ShiftF3", "\x1b[1;2R", {Fn(3, kShift)}},
    {"AltF4", "\x1b[1;3S", {Fn(4, kAlt)}},
    {"CtrlDelete", "\x1b[3;5~", {Key(KeyCode::Delete, kCtrl)}},
    {"AltPageUp", "\x1b[5;3~", {Key(KeyCode::PageUp, kAlt)}},
    {"ShiftF5", "\x1b[15;2~", {Fn(5, kShift)}},
    {"AltCtrlF12", "\x1b[24;7~", {Fn(12, kAlt | kCtrl)}},
    {"OldCtrlUp", "\x1bO5A", {Key(KeyCode::Up, kCtrl)}},
    {"OldShiftF1", "\x1bO2P", {Fn(1, kShift)}},
    {"AltKeypadPlus", "\x1bO3k", {Char('+', kAlt)}},
    {"OldCtrlLeft", "\x1b[5D", {Key(KeyCode::Left, kCtrl)}},
    {"OldCtrlRight", "\x1b[5C", {Key(KeyCode::Right, kCtrl)}},
    {"OldAltUp", "\x1b[3A", {Key(KeyCode::Up, kAlt)}},
    {"OldShiftEnd", "\x1b[2F", {Key(KeyCode::End, kShift)}},
    {"OldFormOneIsNone", "\x1b[1D", {Key(KeyCode::Left)}},
    {"CursorReportIsNoOldForm", "\x1b[5;5D", {}},
};
INSTANTIATE_TEST_SUITE_P(XtermModifiers, DecodeTest, testing::ValuesIn(kXtermModifiers), CaseName);

// The numbers skip 16, 22, 27 and 30, so the amount to subtract grows after each gap: 15 - 10 is
// F5, 17 - 11 is F6, 23 - 12 is F11, 28 - 13 is F15 and 31 - 14 is F17. A number in a gap gives no
// event, not a neighbouring key.
const DecodeCase kVt220[] = {
    {"Find", "\x1b[1~", {Key(KeyCode::Home)}},
    {"Select", "\x1b[4~", {Key(KeyCode::End)}},
    {"F1", "\x1b[11~", {Fn(1)}},
    {"F5", "\x1b[15~", {Fn(5)}},
    {"Gap16", "\x1b[16~", {}},
    {"F6", "\x1b[17~", {Fn(6)}},
    {"F10", "\x1b[21~", {Fn(10)}},
    {"Gap22", "\x1b[22~", {}},
    {"F11", "\x1b[23~", {Fn(11)}},
    {"F14", "\x1b[26~", {Fn(14)}},
    {"Gap27", "\x1b[27~", {}},
    {"F15", "\x1b[28~", {Fn(15)}},
    {"F16", "\x1b[29~", {Fn(16)}},
    {"Gap30", "\x1b[30~", {}},
    {"F17", "\x1b[31~", {Fn(17)}},
    {"F20", "\x1b[34~", {Fn(20)}},
    {"Past35", "\x1b[35~", {}},
    {"PF1", "\x1bOP", {Fn(1)}},
};
INSTANTIATE_TEST_SUITE_P(Vt220, DecodeTest, testing::ValuesIn(kVt220), CaseName);

// After the second bracket exactly one more byte belongs to the sequence, known or not: in
// "\x1b[[Zx" the Z is consumed and x is typed. Number 25 gives F13 without a modifier, because 25
// - 12 = 13 in the VT220 numbering.
const DecodeCase kLinuxConsole[] = {
    {"F1", "\x1b[[A", {Fn(1)}},
    {"F3", "\x1b[[C", {Fn(3)}},
    {"F5", "\x1b[[E", {Fn(5)}},
    {"F1ThenLetter", "\x1b[[Ax", {Fn(1), Char('x')}},
    {"UnknownAfterBrackets", "\x1b[[Zx", {Char('x')}},
    {"Keypad5", "\x1b[G", {Key(KeyCode::Begin)}},
    {"Home", "\x1b[1~", {Key(KeyCode::Home)}},
    {"End", "\x1b[4~", {Key(KeyCode::End)}},
    {"ShiftF1", "\x1b[25~", {Fn(13)}},
};
INSTANTIATE_TEST_SUITE_P(LinuxConsole, DecodeTest, testing::ValuesIn(kLinuxConsole), CaseName);

// The final byte carries the modifier: ~ none, $ Shift, ^ Ctrl, @ both. Lower-case letters mean
// Shift after "\x1b[" but Ctrl after "\x1bO", and one more ESC in front adds Alt. In other CSI
// sequences $ is followed by a further byte, yet here it has to end the key at once, or the x of
// "\x1b[3$x" would be lost.
const DecodeCase kRxvt[] = {
    {"Home", "\x1b[7~", {Key(KeyCode::Home)}},
    {"End", "\x1b[8~", {Key(KeyCode::End)}},
    {"ShiftUp", "\x1b[a", {Key(KeyCode::Up, kShift)}},
    {"ShiftDown", "\x1b[b", {Key(KeyCode::Down, kShift)}},
    {"ShiftRight", "\x1b[c", {Key(KeyCode::Right, kShift)}},
    {"ShiftLeft", "\x1b[d", {Key(KeyCode::Left, kShift)}},
    {"CtrlUp", "\x1bOa", {Key(KeyCode::Up, kCtrl)}},
    {"CtrlLeft", "\x1bOd", {Key(KeyCode::Left, kCtrl)}},
    {"ShiftInsert", "\x1b[2$", {Key(KeyCode::Insert, kShift)}},
    {"ShiftHome", "\x1b[7$", {Key(KeyCode::Home, kShift)}},
    {"ShiftF11", "\x1b[23$", {Fn(11, kShift)}},
    {"ShiftThenLetter", "\x1b[3$x", {Key(KeyCode::Delete, kShift), Char('x')}},
    {"CtrlDelete", "\x1b[3^", {Key(KeyCode::Delete, kCtrl)}},
    {"CtrlF1", "\x1b[11^", {Fn(1, kCtrl)}},
    {"CtrlShiftPageUp", "\x1b[5@", {Key(KeyCode::PageUp, kShift | kCtrl)}},
    {"AltUp", "\x1b\x1b[A", {Key(KeyCode::Up, kAlt)}},
    {"AltCtrlUp", "\x1b\x1bOa", {Key(KeyCode::Up, kAlt | kCtrl)}},
    {"AltDelete", "\x1b\x1b[3~", {Key(KeyCode::Delete, kAlt)}},
    {"AltShiftHome", "\x1b\x1b[7$", {Key(KeyCode::Home, kShift | kAlt)}},
};
INSTANTIATE_TEST_SUITE_P(Rxvt, DecodeTest, testing::ValuesIn(kRxvt), CaseName);

// Home and End come by VT220 numbers while modified keys have xterm's form. The decoder is told no
// terminal type, so both families must be readable side by side.
const DecodeCase kTmuxScreen[] = {
    {"Home", "\x1b[1~", {Key(KeyCode::Home)}},       {"End", "\x1b[4~", {Key(KeyCode::End)}},
    {"ApplicationUp", "\x1bOA", {Key(KeyCode::Up)}}, {"CtrlLeft", "\x1b[1;5D", {Key(KeyCode::Left, kCtrl)}},
    {"ShiftF1", "\x1b[1;2P", {Fn(1, kShift)}},       {"EscapeAndLetterInOneWrite", "\x1bx", {kEsc, Char('x')}},
};
INSTANTIATE_TEST_SUITE_P(TmuxScreen, DecodeTest, testing::ValuesIn(kTmuxScreen), CaseName);

// DEL (127) and Ctrl-H both give 8, so code that handles keys has one backspace to know. The NUL
// row states its length, since a string built from the bare literal would end before the zero
// byte.
const DecodeCase kPlainBytes[] = {
    {"Text", "a Z~", {Char('a'), Char(' '), Char('Z'), Char('~')}},
    {"Enter", "\r", {Char(13)}},
    {"LineFeed", "\n", {Char(10)}},
    {"Tab", "\t", {Char(9)}},
    {"CtrlC", "\x03", {Char(3)}},
    {"DelIsBackspace", "\x7f", {Char(8)}},
    {"CtrlH", "\x08", {Char(8)}},
    {"NulGivesNothing", std::string("\0a", 2), {Char('a')}},
    {"LoneEscape", "\x1b", {kEsc}},
};
INSTANTIATE_TEST_SUITE_P(PlainBytes, DecodeTest, testing::ValuesIn(kPlainBytes), CaseName);

// An ESC that begins no known sequence is the Esc key, and what follows it
// is keys of its own: Alt with a letter sent as ESC and the letter is the
// same bytes as Esc typed just before the letter.
const DecodeCase kEscapeThenKeys[] = {
    {"Letter", "\x1bx", {kEsc, Char('x')}},
    {"Digit",
     "\x1b"
     "1",
     {kEsc, Char('1')}},
    {"Backspace", "\x1b\x7f", {kEsc, Char(8)}},
    {"CtrlH", "\x1b\x08", {kEsc, Char(8)}},
    {"Enter", "\x1b\r", {kEsc, Char(13)}},
    {"Accented", "\x1b\xc3\xa9", {kEsc, Char(130)}},
    {"CharacterNotInCodePage", "\x1b\xe4\xb8\xad", {kEsc, NotInCodePage()}},
    {"NulBetween", std::string("\x1b\0x", 3), {kEsc, Char('x')}},
    {"EscapeThenEscapeThenLetter", "\x1b\x1bx", {kEsc, kEsc, Char('x')}},
    {"TwoEscapes", "\x1b\x1b", {kEsc, kEsc}},
    {"EscapeThenAltUp", "\x1b\x1b\x1b[A", {kEsc, Key(KeyCode::Up, kAlt)}},
    {"NameEscapeNewName", "OLDNAME\x1bNEW\r", Text("OLDNAME") + std::vector{kEsc} + Text("NEW\r")},
    {"NameEscapeEnter", "ABC\x1b\r", Text("ABC") + std::vector{kEsc, Char(13)}},
};
// Alt goes with the ESC directly before a sequence: of the three in "\x1b\x1b\x1b[A" the first is
// Esc and the second turns Up into Alt-Up. The Digit literal is in two pieces because a hex escape
// takes in every hex digit that follows, and "\x1b1" would be a single character.
INSTANTIATE_TEST_SUITE_P(EscapeThenKeys, DecodeTest, testing::ValuesIn(kEscapeThenKeys), CaseName);

// Characters come out as code page numbers, é as 130. A well-formed character outside the page
// gives one NotInCodePage, but malformed bytes give one each: the surrogate "\xed\xa0\x80" gives
// three. A good start broken by another byte also counts per byte, so "\xe4\xb8" before an ESC
// gives two, while the same two bytes cut by the end of input give one.
const DecodeCase kUtf8[] = {
    {"Accented", "caf\xc3\xa9", {Char('c'), Char('a'), Char('f'), Char(130)}},
    {"Shade", "\xe2\x96\x91", {Char(176)}},
    {"NoBreakSpace", "\xc2\xa0", {Char(255)}},
    {"CjkNotInCodePage", "\xe4\xb8\xad!", {NotInCodePage(), Char('!')}},
    {"EmojiNotInCodePage", "\xf0\x9f\x98\x80", {NotInCodePage()}},
    {"PictureIsNotTyped", "\xe2\x98\xba", {NotInCodePage()}},
    {"StrayContinuation", "\x80x", {NotInCodePage(), Char('x')}},
    {"BadLead", "\xff\xfe", {NotInCodePage(), NotInCodePage()}},
    {"OverlongTwoBytes", "\xc0\xafx", {NotInCodePage(), NotInCodePage(), Char('x')}},
    {"OverlongThreeBytes", "\xe0\x80\xaf", {NotInCodePage(), NotInCodePage(), NotInCodePage()}},
    {"Surrogate", "\xed\xa0\x80", {NotInCodePage(), NotInCodePage(), NotInCodePage()}},
    {"PastUnicode", "\xf4\x90\x80\x80", {NotInCodePage(), NotInCodePage(), NotInCodePage(), NotInCodePage()}},
    {"BadContinuation", "\xc3x", {NotInCodePage(), Char('x')}},
    {"EscapeInsideCharacter", "\xe4\xb8\x1b[A", {NotInCodePage(), NotInCodePage(), Key(KeyCode::Up)}},
    {"CutAtEnd", "a\xe4\xb8", {Char('a'), NotInCodePage()}},
};
INSTANTIATE_TEST_SUITE_P(Utf8, DecodeTest, testing::ValuesIn(kUtf8), CaseName);

// Outside a UTF-8 locale a character beyond ASCII could be neither shown
// nor handed on as typed.
const DecodeCase kOtherLocale[] = {
    {"AsciiStays", "aZ~ \r\x7f\x03", Text("aZ~ \r\b\x03"), false},
    {"AccentedIsNotTaken", "caf\xc3\xa9", Text("caf") + std::vector{NotInCodePage()}, false},
    {"ShadeIsNotTaken", "\xe2\x96\x91", {NotInCodePage()}, false},
    {"Latin1ByteIsNotTaken", "caf\xe9x", Text("caf") + std::vector{NotInCodePage(), Char('x')}, false},
    {"KeysStay", "\x1b[A\x1bOP\x1bOq", {Key(KeyCode::Up), Fn(1), Char('1')}, false},
};
// The trailing false is the utf8 field. Well-formed UTF-8 is still taken as one character, so the
// three bytes of "\xe2\x96\x91" give one NotInCodePage, and a Latin-1 "\xe9" does not take the x
// after it along.
INSTANTIATE_TEST_SUITE_P(OtherLocale, DecodeTest, testing::ValuesIn(kOtherLocale), CaseName);

// An OSC of 20000 digits without a terminator. OneByteAtATime drains after each byte, so
// rescanning the string from its start every time would cost about 200 million steps.
std::string NeverEndingOsc() { return "\x1b]11;rgb:" + std::string(20000, '1'); }

// What terminals send unasked (a mouse left on, an answer still on its
// way) is consumed whole and gives no key.
const DecodeCase kReports[] = {
    {"MouseClick", "\x1b[M X/", {}},
    {"MouseClickThenKey", "\x1b[M 1/q", {Char('q')}},
    {"MouseBetweenKeys", "a\x1b[M#X/b", {Char('a'), Char('b')}},
    {"MouseDataOfAnyValue", std::string("\x1b[M\x1b\xff\0q", 7), {Char('q')}},
    {"MouseDataLikeASequence", "\x1b[M\x1b[Aq", {Char('q')}},
    {"MouseCutAtEnd", "\x1b[M X", {}},
    {"UrxvtMouse", "\x1b[32;56;15Mq", {Char('q')}},
    {"OscEndedByBel", "\x1b]11;rgb:0000/0000/0000\x07x", {Char('x')}},
    {"OscEndedBySt", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\x", {Char('x')}},
    {"OscClipboard", "\x1b]52;c;MTIzNDU2eFg=\x07", {}},
    {"OscWithTextAndControls", "\x1b]2;caf\xc3\xa9\r\n\t\x03\x1b\\x", {Char('x')}},
    {"Dcs", "\x1bP1$r0;1m\x1b\\x", {Char('x')}},
    {"DcsTakesBelAsBody", "\x1bP1+r\x07\x31\x1b\\x", {Char('x')}},
    {"Apc", "\x1b_Gi=1;OK\x1b\\x", {Char('x')}},
    {"Pm", "\x1b^1x\x07X\x1b\\x", {Char('x')}},
    {"Sos", "\x1bX12\x1b\\x", {Char('x')}},
    {"StringsInARow", "\x1b]1\x07\x1bP2\x1b\\\x1b_3\x1b\\\x1b^4\x1b\\\x1bX5\x1b\\x", {Char('x')}},
    {"StringCutByAKey", "\x1b]11;rgb:00\x1b[Ax", {Key(KeyCode::Up), Char('x')}},
    {"StringCutByEscapeThenLetter", "\x1b]0;t\x1bxq", {kEsc, Char('x'), Char('q')}},
    {"StringCutByTheEscKey", "\x1b]11;rgb:00\x1b", {kEsc}},
    {"StringCutByTwoEscapes", "\x1b]0;t\x1b\x1b[Ax", {Key(KeyCode::Up), Char('x')}},
    {"EscapeBeforeAString", "\x1b\x1b]0;t\x07x", {kEsc, Char('x')}},
    {"OscIntroducerAtEnd", "\x1b]", {}},
    {"DcsIntroducerAtEnd", "\x1bP", {}},
    {"NeverEndingOsc", NeverEndingOsc(), {}},
};
// "\x1b[M" takes the next three bytes as mouse data whatever they are: in "\x1b[M\x1b[Aq" only q
// is a key. BEL ends an OSC but is body in DCS, APC, PM and SOS strings. An ESC inside a string
// ends it, together with a backslash as ST, otherwise as the start of something new. When two ESCs
// follow, the first goes with the string, so "\x1b]0;t\x1b\x1b[A" is plain Up, not Alt-Up.
INSTANTIATE_TEST_SUITE_P(Reports, DecodeTest, testing::ValuesIn(kReports), CaseName);

// Takes the row first, while the bytes carry the column first: "\x1b[<0;56;15M" is Press(15, 56).
KeyEvent Press(int row, int column) { return KeyEvent::Press(row, column); }
// Belongs to the final m, as Press does to M; case alone tells the two apart.
KeyEvent Release(int row, int column) { return KeyEvent::Release(row, column); }

// SGR mouse reports: the first button's press and release are that button
// going down and up at the window's row and column; the rest is consumed
// whole and gives nothing.
const DecodeCase kClicks[] = {
    {"PressThenRelease", "\x1b[<0;56;15M\x1b[<0;56;15mq", {Press(15, 56), Release(15, 56), Char('q')}},
    {"DraggedToAnotherCell", "\x1b[<0;56;15M\x1b[<0;3;2m", {Press(15, 56), Release(2, 3)}},
    {"WithShiftAltOrCtrl", "\x1b[<4;2;3m\x1b[<8;4;5M\x1b[<16;6;7m", {Release(3, 2), Press(5, 4), Release(7, 6)}},
    {"OtherButtons", "\x1b[<1;2;3M\x1b[<1;2;3m\x1b[<2;2;3M\x1b[<2;2;3mq", {Char('q')}},
    {"Wheel", "\x1b[<64;2;3M\x1b[<65;2;3M\x1b[<66;2;3M\x1b[<64;2;3mq", {Char('q')}},
    {"Motion", "\x1b[<32;2;3M\x1b[<35;4;5M\x1b[<32;2;3mq", {Char('q')}},
    {"BeyondTheScreen", "\x1b[<0;300;90m", {Release(90, 300)}},
    {"NoRowOrColumn", "\x1b[<0;0;5m\x1b[<0;5;0M\x1b[<0;5mq", {Char('q')}},
    {"TooManyFields", "\x1b[<0;5;5;5mq", {Char('q')}},
    {"BetweenKeys", "a\x1b[<0;1;1mb", {Char('a'), Release(1, 1), Char('b')}},
    {"CutAtEnd", "\x1b[<0;1;1", {}},
};
// The first field is a sum: 4, 8 and 16 are modifiers and are ignored, so 16 is still the first
// button, while 32 marks motion and 64 the wheel, which give nothing. Row and column count from 1,
// so a zero gives nothing, but there is no upper bound: 300 and 90 pass as they are.
INSTANTIATE_TEST_SUITE_P(Clicks, DecodeTest, testing::ValuesIn(kClicks), CaseName);

// The A still has to be recognised as the end after 100 digits, or the z would be swallowed too.
std::string Runaway() { return "\x1b[" + std::string(100, '1') + ";2Az"; }

// Unknown, cut and broken sequences are swallowed whole: no byte of them
// turns into a key.
const DecodeCase kSwallowed[] = {
    {"UnknownNumber", "\x1b[99~", {}},
    {"UnknownLetter", "\x1b[1;5Kx", {Char('x')}},
    {"UnknownSs3", "\x1bOXx", {Char('x')}},
    {"DeviceAttributes", "\x1b[?1;2cx", {Char('x')}},
    {"Intermediate", "\x1b[2 qx", {Char('x')}},
    {"TooManyParameters", "\x1b[1;5;7A", {}},
    {"Focus", "\x1b[I\x1b[O", {}},
    {"BracketedPaste", "\x1b[200~hi\x1b[201~", {Char('h'), Char('i')}},
    {"CutByControl", "\x1b[12\rx", {Char(13), Char('x')}},
    {"CutByDel", "\x1b[1;\x7f", {Char(8)}},
    {"CutByEscape", "\x1b[1;\x1b[B", {Key(KeyCode::Down)}},
    {"CutByUtf8", "\x1b[1\xc3\xa9", {Char(130)}},
    {"CutSs3ByControl", "\x1bO5\t", {Char(9)}},
    {"CutLinuxByControl", "\x1b[[\t", {Char(9)}},
    {"CutCsiAtEnd", "\x1b[1;5", {}},
    {"CutIntroducerAtEnd", "\x1b[", {}},
    {"CutSs3AtEnd", "\x1bO", {}},
    {"CutLinuxAtEnd", "\x1b[[", {}},
    {"AltCutCsiAtEnd", "\x1b\x1b[2", {}},
    {"Runaway", Runaway(), {Char('z')}},
};
// A byte that cannot belong to the sequence ends it and is then decoded itself: "\x1b[12\rx" gives
// 13 and x. Input that ends after "\x1b[" or "\x1bO" gives nothing, not even the Esc a lone ESC
// gives. Of a bracketed paste only the two markers go; the text between them is typed.
INSTANTIATE_TEST_SUITE_P(Swallowed, DecodeTest, testing::ValuesIn(kSwallowed), CaseName);

TEST(KeyDecoderWaiting, LoneEscapeWaitsForTheTimeout) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    // Without a Tail argument the ESC stays undecided, as it may be the first byte of a sequence.
    EXPECT_EQ(DecodeOne(decoder), std::nullopt);
    EXPECT_TRUE(decoder.HasPartial());
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Settle), Decoded(kEsc));
    EXPECT_FALSE(decoder.HasPartial());
}

// A call that returns nothing must keep the bytes it looked at; if it lost the ESC, the "[1;5" of
// the next read would be typed as text.
TEST(KeyDecoderWaiting, EscapeSplitAcrossReadsStillMakesTheKey) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    EXPECT_EQ(DecodeOne(decoder), std::nullopt);
    decoder.Feed("[1;5");
    EXPECT_EQ(DecodeOne(decoder), std::nullopt);
    decoder.Feed("A");
    EXPECT_EQ(DecodeOne(decoder), Decoded(Key(KeyCode::Up, kCtrl)));
}

TEST(KeyDecoderWaiting, TimeoutSettlesWhatCameBefore) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), Decoded(kEsc));
    decoder.Feed("x\x1b[1;5");
    // Each call returns one event, even with Timeout: the x comes first, and the next call meets
    // the cut "\x1b[1;5" and drops it.
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), Decoded(Char('x')));
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), std::nullopt);
    EXPECT_FALSE(decoder.HasPartial());
    // The rest of the cut sequence arrives late and counts as typed.
    decoder.Feed("A");
    EXPECT_EQ(DecodeOne(decoder), Decoded(Char('A')));
}

TEST(KeyDecoderWaiting, RunawayTailIsDroppedAcrossReadsUntilTimeout) {
    KeyDecoder decoder;
    decoder.Feed("\x1b[" + std::string(80, '1'));
    EXPECT_EQ(DecodeOne(decoder), std::nullopt);
    decoder.Feed("2;3");
    EXPECT_EQ(DecodeOne(decoder), std::nullopt);
    // The decoder is still inside the sequence and has to say so, or a caller that checks
    // HasPartial would never pass the timeout that ends the swallowing.
    EXPECT_TRUE(decoder.HasPartial());
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), std::nullopt);
    EXPECT_FALSE(decoder.HasPartial());
    decoder.Feed("4");
    EXPECT_EQ(DecodeOne(decoder), Decoded(Char('4')));
}

TEST(KeyDecoderWaiting, NeverEndingStringIsDroppedAtThePause) {
    KeyDecoder decoder;
    decoder.Feed("1\x1b]11;rgb:");
    EXPECT_EQ(DecodeOne(decoder), Decoded(Char('1')));
    // A million bytes in 1000 reads, with no event and no end. ASSERT stops at the first read that
    // goes wrong instead of reporting up to 1000 of them.
    for (int read = 0; read < 1000; ++read) {
        decoder.Feed(std::string(1000, '2'));
        ASSERT_EQ(DecodeOne(decoder), std::nullopt);
        ASSERT_TRUE(decoder.HasPartial());
    }
    // An OSC is given up at the timeout, unlike the reports in kSlowReports, which outlast it.
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), std::nullopt);
    EXPECT_FALSE(decoder.HasPartial());
    decoder.Feed("3");
    EXPECT_EQ(DecodeOne(decoder), Decoded(Char('3')));
}

// No key begins as a mouse report or an answer does: once their introducer
// is in, they wait for the rest however slowly it comes, the time limit
// running out between every two bytes, and make what they make at once.
struct SlowReport {
    std::string name;
    std::string bytes;
    // For the CSI rows these are ESC, [ and one of <, ? or >, hence 3; for the DCS rows ESC, P, a
    // digit and $, hence 4.
    std::size_t head;  // the bytes that tell it from a key
};

// GoogleTest prints a parameter through this operator, and finds it because it stands in the same
// namespace as the type.
std::ostream& operator<<(std::ostream& out, const SlowReport& report) { return out << report.name; }

class SlowReportTest : public testing::TestWithParam<SlowReport> {};

TEST_P(SlowReportTest, WaitsForItsRestPastTheTimeLimit) {
    const SlowReport& report = GetParam();
    KeyDecoder all_at_once;
    // The x shows that the report has ended: inside an open report it would be swallowed, and the
    // list would not end with it.
    all_at_once.Feed(report.bytes + "x");
    const std::vector<Decoded> expected = Settle(all_at_once);
    ASSERT_EQ(expected.back(), Decoded(Char('x')));

    KeyDecoder decoder;
    decoder.Feed(report.bytes.substr(0, report.head));
    std::vector<Decoded> events = Settle(decoder);  // the input ended: dropped
    EXPECT_TRUE(events.empty());
    // The same head goes into the same decoder again, so anything left over from the dropped one
    // would spoil what follows.
    decoder.Feed(report.bytes.substr(0, report.head));
    // The loop runs one step past the report to feed the x. For the 11 bytes of "\x1b[<0;20;21m"
    // with head 3, at goes from 3 to 10 for the remaining bytes and is 11 for the x.
    for (std::size_t at = report.head; at <= report.bytes.size(); ++at) {
        events = Drain(decoder, std::move(events));
        // Repeats the timeout until there is nothing more to give. If the decoder let go of the
        // report here, its remaining bytes would turn up as typed keys in the final comparison.
        while (DecodeNext(decoder, KeyDecoder::Tail::Timeout, events)) {
        }
        EXPECT_FALSE(decoder.AwaitsTimeout());
        decoder.Feed(at < report.bytes.size() ? report.bytes.substr(at, 1) : "x");
        // The byte just fed has not been drained yet, so even the report's closing byte still
        // counts as partial.
        EXPECT_TRUE(decoder.HasPartial() || at == report.bytes.size());
    }
    EXPECT_EQ(Drain(decoder, std::move(events)), expected);
    EXPECT_FALSE(decoder.HasPartial());
}

std::string RunawayReport() { return "\x1b[<" + std::string(100, '1') + ";2;3m"; }

// The rows name no events, because the test takes them from a decoder fed in one go; a row here
// checks only that slowness changes nothing.
const SlowReport kSlowReports[] = {
    {"ClickReleased", "\x1b[<0;20;21m", 3},        {"ButtonPressed", "\x1b[<0;20;21M", 3},
    {"KeyboardProtocolAnswer", "\x1b[?1u", 3},     {"ModeAnswer", "\x1b[?2026;2$y", 3},
    {"DeviceAttributes", "\x1b[?62;22c", 3},       {"SecondaryDeviceAttributes", "\x1b[>41;390;0c", 3},
    {"CursorStyleAnswer", "\x1bP1$r2 q\x1b\\", 4}, {"CursorStyleNotUnderstood", "\x1bP0$r\x1b\\", 4},
    {"OtherSetting", "\x1bP1$r0;1m\x1b\\", 4},     {"CursorStyleTooLong", "\x1bP1$r12345 q\x1b\\", 4},
    {"RunawayReport", RunawayReport(), 3},
};
// The lambda makes the row's name the test's name, so names must be unique in the array and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reports, SlowReportTest, testing::ValuesIn(kSlowReports),
                         [](const testing::TestParamInfo<SlowReport>& info) { return info.param.name; });

// A lone ESC, or ESC [, may be a key's start: past the time limit it is,
// and what comes after is typed, as before any report.
TEST(KeyDecoderWaiting, AmbiguousStartOfAReportSettlesAtTheTimeLimit) {
    KeyDecoder decoder;
    decoder.Feed("\x1b");
    EXPECT_EQ(Settle(decoder), std::vector<Decoded>{kEsc});
    decoder.Feed("[<0;");
    // The ESC is already spent as a key, so these four bytes have no introducer and are plain
    // text.
    EXPECT_EQ(Drain(decoder), Text("[<0;"));
    decoder.Feed("\x1b[");
    // A cut "\x1b[" is dropped without an event, and the "<1m" that follows cannot join it any
    // more.
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), std::nullopt);
    EXPECT_FALSE(decoder.HasPartial());
    decoder.Feed("<1m");
    EXPECT_EQ(Drain(decoder), Text("<1m"));
}

// A key that comes while an answer waits past the time limit, cut before
// ST or not, cuts it and is itself.
TEST(KeyDecoderWaiting, KeyCutsAWaitingAnswer) {
    // Two of the four end in an ESC that may be the first half of ST. The key's own ESC then makes
    // a second one, and the result still has to be Up, not Alt-Up.
    for (const std::string cut : {"\x1bP1$r2 q\x1b", "\x1bP1$r2", "\x1bP1$r0;1m\x1b", "\x1b[<0;2"}) {
        SCOPED_TRACE(cut);
        KeyDecoder decoder;
        decoder.Feed(cut);
        EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), std::nullopt);
        EXPECT_TRUE(decoder.HasPartial());
        for (const char byte : std::string_view("\x1b[A")) {
            decoder.Feed(std::string(1, byte));
            // Until the A arrives the key is itself only a prefix, so the first two bytes must
            // give nothing.
            EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Wait),
                      byte == 'A' ? std::optional(Decoded(Key(KeyCode::Up))) : std::nullopt);
        }
        EXPECT_FALSE(decoder.HasPartial());
    }
}

// Past the time limit a report waits for bytes, not for the limit again;
// the end of input drops it.
TEST(KeyDecoderWaiting, WaitingReportAwaitsNoTimeout) {
    KeyDecoder decoder;
    decoder.Feed("a\x1b[<0;2");
    // This call hands out the a and does not reach the report, so the timeout is still due; the
    // next call applies it.
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), Decoded(Char('a')));
    EXPECT_TRUE(decoder.AwaitsTimeout());
    EXPECT_EQ(DecodeOne(decoder, KeyDecoder::Tail::Timeout), std::nullopt);
    EXPECT_TRUE(decoder.HasPartial());
    EXPECT_FALSE(decoder.AwaitsTimeout());
    // New bytes start the wait afresh, so the timeout is due again until it has passed once more.
    decoder.Feed("0;");
    EXPECT_TRUE(decoder.AwaitsTimeout());
    EXPECT_EQ(Settle(decoder), std::vector<Decoded>{});
    EXPECT_FALSE(decoder.HasPartial());
}

// At row 1 a report is xterm's modified F3 too: there it is taken for the
// report only when one is awaited, and only once.
TEST(KeyDecoderCursorReport, RowOneIsAReportOnlyWhenAsked) {
    KeyDecoder decoder;
    // Row 12 cannot be a modifier form, so it is a report unasked; "1;2" reads as F3 with modifier
    // 2, which is Shift.
    decoder.Feed("\x1b[12;40R\x1b[1;2R");
    EXPECT_EQ(Drain(decoder), (std::vector<Decoded>{Report(12, 40), Fn(3, kShift)}));

    decoder.ExpectCursorReport(true);
    // The first "1;2" uses up the expectation, so the same bytes at the end are Shift-F3 again.
    decoder.Feed("x\x1b[1;2R\x1b[12;40R\x1b[1;2R");
    EXPECT_EQ(Drain(decoder), (std::vector<Decoded>{Char('x'), Report(1, 2), Report(12, 40), Fn(3, kShift)}));
    EXPECT_FALSE(decoder.HasPartial());

    decoder.ExpectCursorReport(true);
    decoder.Feed("\x1b[25;80R");
    EXPECT_EQ(Drain(decoder), std::vector<Decoded>{Report(25, 80)});
}

TEST(KeyDecoderCursorReport, CutReportKeepsTheExpectation) {
    KeyDecoder decoder;
    decoder.ExpectCursorReport(true);
    // The split falls inside the column, so the 4 and the later 0 must join to make 40.
    decoder.Feed("\x1b[12;4");
    EXPECT_EQ(DecodeOne(decoder), std::nullopt);
    decoder.Feed("0R");
    EXPECT_EQ(DecodeOne(decoder), Decoded(Report(12, 40)));
}

TEST(KeyDecoderLongInput, EveryKeyOfALongReadIsDecoded) {
    constexpr int kKeys = 100000;
    std::string bytes;
    // Nine bytes and three keys a round, 900000 bytes in a single read. Moving the rest of the
    // buffer forward after every key would make this very slow.
    for (int i = 0; i < kKeys; ++i) bytes += "\x1b[1;5Ax\xc3\xa9";
    KeyDecoder decoder;
    decoder.Feed(bytes);
    int keys = 0;
    while (auto event = DecodeOne(decoder)) {
        const KeyEvent expected[] = {Key(KeyCode::Up, kCtrl), Char('x'), Char(130)};
        // keys % 3 selects within a round: 0 is Ctrl-Up, 1 is x, 2 is the accented letter.
        ASSERT_EQ(*event, Decoded(expected[keys % 3]));
        ++keys;
    }
    // The loop also ends when the decoder stops early, so the count has to be checked on its own.
    EXPECT_EQ(keys, 3 * kKeys);
    EXPECT_FALSE(decoder.HasPartial());
}

}  // namespace
}  // namespace terminal::vt::decode_test
