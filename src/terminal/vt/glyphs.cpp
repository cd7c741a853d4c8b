#include "terminal/vt/glyphs.h"

#include <algorithm>

#include "terminal/cp437.h"

namespace terminal::vt {

const Glyphs& Glyphs::For(bool utf8) {
    static const Glyphs unicode(true), ascii(false);
    return utf8 ? unicode : ascii;
}

Glyphs::Glyphs(bool utf8) {
    constexpr std::uint8_t kBackgroundBits = 0x70;
    for (int code = 0; code < 256; ++code) {
        const auto ch = static_cast<std::uint8_t>(code);
        const char stand_in = Cp437GlyphAscii(ch);
        // Every CP437 glyph lies in Unicode's first plane: three bytes at most.
        const std::string_view glyph = utf8 ? Cp437GlyphUtf8(ch) : std::string_view(&stand_in, 1);
        std::copy(glyph.begin(), glyph.end(), bytes_[ch].begin());
        length_[ch] = static_cast<std::uint8_t>(glyph.size());
        // The first code with the same glyph names it.
        int first = 0;
        while (Of(static_cast<std::uint8_t>(first)) != glyph) ++first;
        look_[ch] = static_cast<std::uint16_t>(first << 8);
        mask_[ch] = glyph == " " ? kBackgroundBits : 0xFF;
    }
}

}  // namespace terminal::vt
