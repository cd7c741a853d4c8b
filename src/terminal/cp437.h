#pragma once
// Code page 437 <-> Unicode.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// The glyph of a CP437 code as the PC shows it (0-31 as pictures, 127 the
// house), in UTF-8.
std::string_view Cp437GlyphUtf8(std::uint8_t code);

// The Unicode character of a CP437 code as the PC shows it.
char32_t Cp437CodePoint(std::uint8_t code);

// A printable ASCII stand-in for terminals whose character set is not UTF-8.
char Cp437GlyphAscii(std::uint8_t code);

// The CP437 code for a typed Unicode character (32-126 and 128-255 only:
// control codes are never typed as pictures), or nothing if CP437 lacks it.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t code_point);

// CP437 text in UTF-8, for handing typed names to other programs.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace terminal
