#pragma once
// Frame -> terminal bytes: only the cells that differ from what was last
// sent, in runs, with cursor motion and colour changes only where needed.
#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/vt/capabilities.h"
#include "terminal/frame.h"

namespace terminal::vt {

inline constexpr char kBell = '\a';

class Renderer {
public:
    explicit Renderer(bool utf8, Capabilities capabilities = {});

    // Appends to `out` what turns the terminal's picture into the frame's,
    // showing the 80x25 area at the top left of a terminal of size `size`
    // and clipping what does not fit.
    void Render(const Frame& frame, Size size, std::string& out);

    // Appends what makes the terminal write in the attribute's colours.
    void SetColours(std::uint8_t attr, std::string& out) { SetAttribute(attr, out); }

    // From now on nothing on the terminal is trusted: someone else wrote to
    // it, or it was resized.
    void Forget();

    // Appends what gives the terminal back its own colours and cursor
    // shape (the shape only where it was changed) and shows the cursor.
    void Release(std::string& out);

    // The probe for REP (repeat the preceding glyph), which terminals claim
    // wrongly and treat differently: at (1,1), in the colours the title
    // screen paints there, its shade glyph and a request to repeat it three
    // times. A question for the cursor position must follow.
    void AppendRepeatProbe(std::string& out);
    // Where the terminal then put its cursor (row, column from 1): REP is
    // used from the next frame on only where it moved four columns.
    void TakeRepeatProbeAnswer(std::pair<int, int> cursor);
    bool Repeats() const { return repeat_; }

private:
    struct Pen {
        bool known = false;
        std::uint8_t attr = 0;
    };
    struct Position {
        bool known = false;
        int row = 0;     // 0-based
        int column = 0;  // 0-based
        // After a glyph in the terminal's last column the cursor waits to
        // wrap, which terminals treat differently: only a carriage return
        // is certain to work from there.
        bool pending = false;
    };

    std::string_view Glyph(std::uint8_t ch) const;
    bool IsBlank(std::uint8_t ch) const { return Glyph(ch) == " "; }
    // A blank shows only its background.
    bool LooksSame(const Cell& a, const Cell& b) const;
    bool NeedsPainting(const Frame& frame, int index) const;
    // The pen draws the cell as the frame has it.
    bool Draws(std::uint8_t pen, const Cell& cell) const;
    // The next cell of the row from `column` on that needs painting (and
    // has the attribute, where one is given); `columns` if none.
    int NextToPaint(const Frame& frame, int row, int column, int columns, std::optional<std::uint8_t> attr) const;
    std::optional<std::uint8_t> NextPen(const Frame& frame, Size size) const;
    int CellsToPaint(const Frame& frame, Size size) const;

    std::size_t WireLength(std::string_view bytes) const;
    std::string Bridge(const Frame& frame, int row, int from, int to) const;
    std::string MoveBytes(const Position& from, int row, int column, const Frame& frame) const;
    std::size_t MoveLength(const Position& from, int row, int column, int columns, const Frame& frame) const;
    int EraseReach(const Frame& frame, Size size, int row, int end, const Cell& blank) const;
    bool BlankBelow(const Frame& frame, Size size, int row, const Cell& blank) const;
    Position After(int row, int column, Size size) const;

    void MoveTo(int row, int column, const Frame& frame, std::string& out);
    void SetAttribute(std::uint8_t attr, std::string& out);
    void SetBackground(std::uint8_t attr, std::string& out);
    enum class Way : std::uint8_t { Write, Repeat, EraseCharacters, EraseLine };
    // A run of cells that look the same, from `column` to `end` in the row;
    // an erase of it reaches to `reach`. The cursor is where it will stay
    // after an erase, and `written` where it goes after the glyphs.
    struct Run {
        int row, column, end, reach;
        Cell cell;
        Position written, stayed;
    };

    // Paints the run that starts at the column and returns where it ends.
    int PaintRun(const Frame& frame, Size size, int row, int column, std::optional<std::uint8_t> pen,
                 std::string& out);
    void Paint(Way way, const Frame& frame, Size size, const Run& run, std::string& out);
    void PaintRow(const Frame& frame, Size size, int row, int column, std::optional<std::uint8_t> pen,
                  std::string& out);
    void PaintRows(const Frame& frame, Size size, std::optional<std::uint8_t> pen, std::string& out);
    void PaintCells(const Frame& frame, Size size, bool colour_by_colour, std::string& out);
    void PlaceCursor(const Frame& frame, Size size, std::string& out);
    void SetCursorVisible(bool visible, std::string& out);
    void ClearOutside(const Frame& frame, Size size, std::string& out);

    bool utf8_;
    Capabilities capabilities_;
    bool repeat_ = false;
    bool trying_ = false;  // painting only to see what it costs
    std::array<char, 256> ascii_{};
    std::array<Cell, kCells> sent_{};
    std::bitset<kCells> known_;  // cells whose terminal content is sent_
    Pen pen_;
    Position position_;
    enum class Visibility { Unknown, Shown, Hidden } visibility_ = Visibility::Unknown;
    CursorShape shape_ = CursorShape::Default;
    std::uint32_t clears_seen_ = 0;
    bool outside_blank_ = false;  // beyond the 80x25 cells, since the last clear
};

}  // namespace terminal::vt
