#pragma once
// Text <-> numbers, as the console's number input and output see them.
#include <string>
#include <string_view>

namespace console {

// Reads a number from the start of the text: leading blanks, tabs and line
// feeds skipped, blanks inside ignored, optional sign, digits, point and E or
// D exponent; &H starts a hexadecimal number, & followed by anything else an
// octal one. Reading stops at the first character that cannot continue the
// number; no digits gives 0.
double StringToNumber(std::string_view text);

// A sign place (blank or "-"), the number in its shortest form with at most
// 7 significant digits (.5, 2.5, 1E+07), and one trailing blank.
std::string FormatNumber(double value);

}  // namespace console
