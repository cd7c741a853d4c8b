#pragma once
// The control sequences the renderer sends, by name, and the writing of
// those that carry numbers.
#include <string>
#include <string_view>

namespace terminal::vt::sequence {

inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kResetColours = "\x1b[0m";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEraseToRowEnd = "\x1b[K";     // EL
inline constexpr std::string_view kEraseToScreenEnd = "\x1b[J";  // ED
inline constexpr std::string_view kIndex =
    "\x1b"
    "D";  // IND: a row down, never scrolling here
inline constexpr std::string_view kReverseIndex =
    "\x1b"
    "M";  // RI: a row up
// DECSCUSR for each CursorShape: the terminal's own, underline, block.
inline constexpr std::string_view kCursorShapes[] = {"\x1b[0 q", "\x1b[3 q", "\x1b[1 q"};

// The final bytes of sequences whose one parameter is a count that defaults to 1.
inline constexpr char kCursorUp = 'A';         // CUU
inline constexpr char kCursorDown = 'B';       // CUD
inline constexpr char kCursorForward = 'C';    // CUF
inline constexpr char kCursorBack = 'D';       // CUB
inline constexpr char kEraseCharacters = 'X';  // ECH, in the current background
inline constexpr char kRepeat = 'b';           // REP: the glyph written just before, again

// SGR parameters.
inline constexpr int kNormalIntensity = 22;
inline constexpr int kBlink = 5;
inline constexpr int kNoBlink = 25;
inline constexpr int kForeground = 30;        // + the ANSI colour
inline constexpr int kBrightForeground = 90;  // + the ANSI colour
inline constexpr int kBackground = 40;        // + the ANSI colour

constexpr int Digits(int number) { return number < 10 ? 1 : number < 100 ? 2 : 3; }

inline void AppendNumber(int number, std::string& out) {
    char digits[4];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (length > 0) out += digits[--length];
}

// CSI, the count where it is not 1, the final byte.
constexpr int CountedLength(int count) { return 3 + (count > 1 ? Digits(count) : 0); }

inline void AppendCounted(int count, char final, std::string& out) {
    out += "\x1b[";
    if (count > 1) AppendNumber(count, out);
    out += final;
}

// CUP to a cell counted from 0, with the parameters it can do without left out.
constexpr int CursorPositionLength(int row, int column) {
    if (row == 0 && column == 0) return static_cast<int>(kHome.size());
    return 3 + Digits(row + 1) + (column > 0 ? 1 + Digits(column + 1) : 0);
}

inline void AppendCursorPosition(int row, int column, std::string& out) {
    if (row == 0 && column == 0) {
        out += kHome;
        return;
    }
    out += "\x1b[";
    AppendNumber(row + 1, out);
    if (column > 0) {
        out += ';';
        AppendNumber(column + 1, out);
    }
    out += 'H';
}

}  // namespace terminal::vt::sequence
