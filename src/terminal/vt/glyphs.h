#pragma once
// What each CP437 code looks like on the terminal, in tables built once:
// its glyph's bytes, and a key under which cells that look the same are
// equal.
#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/frame.h"

namespace terminal::vt {

class Glyphs {
public:
    // In UTF-8, or in the printable ASCII stand-ins.
    static const Glyphs& For(bool utf8);

    std::string_view Of(std::uint8_t ch) const { return {bytes_[ch].data(), length_[ch]}; }
    bool Blank(std::uint8_t ch) const { return mask_[ch] != 0xFF; }
    // Two cells look the same when their keys are equal: the same glyph (two
    // codes may share one) and the same colours, but for a blank, which
    // shows only its background.
    std::uint16_t Look(const Cell& cell) const {
        return static_cast<std::uint16_t>(look_[cell.ch] | (cell.attr & mask_[cell.ch]));
    }
    // The pen draws the cell as the frame has it.
    bool Draws(std::uint8_t pen, const Cell& cell) const {
        return (pen & mask_[cell.ch]) == (cell.attr & mask_[cell.ch]);
    }

private:
    explicit Glyphs(bool utf8);

    std::array<std::array<char, 4>, 256> bytes_{};
    std::array<std::uint8_t, 256> length_{};
    std::array<std::uint16_t, 256> look_{};  // which glyph, in the high byte
    std::array<std::uint8_t, 256> mask_{};   // the bits of the attribute that show
};

}  // namespace terminal::vt
