#pragma once
// Frame -> terminal bytes: only the cells that differ from what was last
// sent, in runs, with cursor motion and colour changes only where needed.
#include <array>
#include <bitset>
#include <string>

#include "terminal/frame.h"

namespace terminal {

inline constexpr char kBell = '\a';

class Renderer {
public:
    explicit Renderer(bool utf8) : utf8_(utf8) {}

    // Appends to `out` what turns the terminal's picture into the frame's,
    // showing the 80x25 area at the top left of a terminal of size `size`
    // and clipping what does not fit.
    void Render(const Frame& frame, Size size, std::string& out);

    // From now on nothing on the terminal is trusted: someone else wrote to
    // it, or it was resized.
    void Forget();

    // Appends what gives the terminal back its own colours and cursor
    // shape (the shape only where it was changed) and shows the cursor.
    void Release(std::string& out);

private:
    struct Pen {
        bool known = false;
        std::uint8_t attr = 0;
    };
    struct Position {
        bool known = false;
        int row = 0;     // 0-based
        int column = 0;  // 0-based
    };

    void MoveTo(int row, int column, std::string& out);
    void SetAttribute(std::uint8_t attr, std::string& out);
    void PutGlyph(std::uint8_t ch, std::string& out);
    void PaintCells(const Frame& frame, Size size, std::string& out);
    void PlaceCursor(const Frame& frame, Size size, std::string& out);
    void SetCursorVisible(bool visible, std::string& out);
    void ClearOutside(const Frame& frame, Size size, std::string& out);

    bool utf8_;
    std::array<Cell, kCells> sent_{};
    std::bitset<kCells> known_;  // cells whose terminal content is sent_
    Pen pen_;
    Position position_;
    enum class Visibility { Unknown, Shown, Hidden } visibility_ = Visibility::Unknown;
    CursorShape shape_ = CursorShape::Default;
    std::uint32_t clears_seen_ = 0;
    bool outside_blank_ = false;  // beyond the 80x25 cells, since the last clear
};

}  // namespace terminal
