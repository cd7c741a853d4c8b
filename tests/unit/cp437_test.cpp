/*
 * Checks the tables between code page 437, Unicode and plain ASCII. The central test takes a code
 * to its UTF-8 glyph, decodes that with a small decoder of its own, and expects the reverse lookup
 * to return the same code. Fixed samples guard against both directions being wrong in the same
 * way. The remaining tests cover the ASCII replacements, characters without a code, and whole
 * strings.
 */
#include "terminal/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace terminal {
namespace {

// The code point of text holding exactly one well-formed UTF-8 character.
std::optional<char32_t> SingleCodePoint(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (utf8.size() != length) return std::nullopt;
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four. For "é", C3 A9, this leaves 3, and the loop makes 3 * 64 + 0x29 = 0xE9.
    char32_t code_point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // A continuation byte must have the form 10xxxxxx.
        if ((b & 0xC0) != 0x80) return std::nullopt;
        code_point = (code_point << 6) | (b & 0x3F);
    }
    return code_point;
}

TEST(Cp437, TypableGlyphsMapBackToTheirCode) {
    for (int code = 32; code < 256; ++code) {
        // Code 127 shows a house, U+2302, which the reverse lookup does not accept.
        if (code == 127) continue;
        SCOPED_TRACE(code);
        const auto code_point = SingleCodePoint(Cp437GlyphUtf8(static_cast<std::uint8_t>(code)));
        ASSERT_TRUE(code_point.has_value());
        EXPECT_EQ(Cp437FromCodePoint(*code_point), code);
    }
}

TEST(Cp437, GlyphsOfThePc) {
    struct Glyph {
        std::uint8_t code;
        std::string_view utf8;
    };
    const Glyph kGlyphs[] = {
        {0, " "},   {1, "☺"},   {3, "♥"},   {24, "↑"},  {31, "▼"},  {127, "⌂"}, {128, "Ç"},      {130, "é"},
        {176, "░"}, {201, "╔"}, {205, "═"}, {219, "█"}, {225, "ß"}, {254, "■"}, {255, "\u00A0"},
    };
    for (const Glyph& glyph : kGlyphs) {
        EXPECT_EQ(Cp437GlyphUtf8(glyph.code), glyph.utf8) << int{glyph.code};
    }
}

TEST(Cp437, AsciiStandInsArePrintable) {
    for (int code = 0; code < 256; ++code) {
        const char c = Cp437GlyphAscii(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(c >= 32 && c <= 126) << code;
    }
}

TEST(Cp437, AsciiStandIns) {
    struct StandIn {
        std::uint8_t code;
        char ascii;
    };
    const StandIn kStandIns[] = {
        {'A', 'A'}, {'~', '~'}, {0, ' '},   {255, ' '}, {1, '?'},   {127, '?'}, {179, '|'}, {196, '-'},
        {197, '+'}, {218, '+'}, {186, '|'}, {205, '='}, {201, '+'}, {176, '.'}, {177, ':'}, {178, '#'},
        {219, '#'}, {223, '#'}, {128, 'C'}, {130, 'e'}, {154, 'U'}, {165, 'N'}, {227, '?'},
    };
    for (const StandIn& stand_in : kStandIns) {
        EXPECT_EQ(Cp437GlyphAscii(stand_in.code), stand_in.ascii) << int{stand_in.code};
    }
}

// U+263A and U+2302 are the glyphs of codes 1 and 127, yet they have no way back, just as the
// control characters have none.
TEST(Cp437, CharactersWithoutACode) {
    for (const char32_t code_point :
         {U'\u0000', U'\u0001', U'\u001F', U'\u007F', U'\u263A', U'\u2302', U'\u4E2D', U'\U0001F600'}) {
        EXPECT_EQ(Cp437FromCodePoint(code_point), std::nullopt) << static_cast<unsigned>(code_point);
    }
    EXPECT_EQ(Cp437FromCodePoint(U'\u00A0'), 255);
}

TEST(Cp437, TextToUtf8) {
    EXPECT_EQ(Cp437ToUtf8("caf\x82"), "café");
    EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb"), "╔═╗");
    // In running text control bytes pass through unchanged instead of becoming pictures. Both
    // views give their length because the text holds a NUL.
    EXPECT_EQ(Cp437ToUtf8(std::string_view("a\0\t\x7f", 4)), std::string_view("a\0\t\x7f", 4));
}

}  // namespace
}  // namespace terminal
