#pragma once
// Frame -> terminal bytes: only the cells that differ from what was last
// sent, in runs, with cursor motion and colour changes only where needed.
//
// The ways it saves bytes, each taken where it is shorter than the plain
// way and decided from the cells at hand, never by painting twice. What
// REP, ECH and erasing at all are worth on a session, in bytes and in time,
// the bench measures with and without them (scripts/bench, cpu section).
//
//   REP: a glyph, then "that again n times"                      painter.cpp
//   erasing blanks: ECH, EL to the row's end, ED below           painter.cpp
//     erases that reach on over cells still to paint
//   CR LF from the place after a row's last column, kept         moves.cpp
//     (deferred wrap) rather than forgotten
//   moves relative to the cursor; IND and RI for a row down      moves.cpp
//     or up, backspaces for a few columns left
//   a few glyphs rewritten to move right                         painter.cpp
//   a row's last glyphs in other colours than the cells around   painter.cpp
//     them painted after the rows: a box's shadow
//   a row's last glyphs right below the cursor, after blanks     painter.cpp
//     to erase, painted first: a box's right side
//   SGR of only what changed, the reset as an empty parameter    painter.cpp
//   blanks keep the pen's foreground and blink                   painter.cpp
//   blanks in the colours of the glyphs right after them         painter.cpp
//   a blank shows only its background: not repainted for         glyphs.h
//     another foreground
//   the cursor's shape set only while it shows                   renderer.cpp
//
// The sequences are named in sequences.h.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/frame.h"
#include "terminal/vt/capabilities.h"
#include "terminal/vt/cell_set.h"
#include "terminal/vt/glyphs.h"
#include "terminal/vt/painter.h"

namespace terminal::vt {

inline constexpr char kBell = '\a';

class Renderer {
public:
    explicit Renderer(bool utf8, Capabilities capabilities = {});

    // Appends to `out` what turns the terminal's picture into the frame's,
    // showing the 80x25 area at the top left of a terminal of size `size`,
    // or shifted as ViewFor says where the window is too small for the
    // shown cursor, and clipping what does not fit.
    void Render(const Frame& frame, Size size, std::string& out);

    // Appends what makes the terminal write in the attribute's colours.
    void SetColours(std::uint8_t attr, std::string& out) { SetPen(pen_, attr, capabilities_, out); }

    // From now on nothing on the terminal is trusted: someone else wrote to it.
    void Forget();
    // Nor after a change of the window's size, where the terminal may have
    // moved what it showed; what it brings back beyond the 80x25 cells of a
    // window cleared there is erased again with the next picture.
    void WindowChanged();

    // Appends what gives the terminal back its own colours and cursor
    // shape (the shape only where it was changed) and shows the cursor.
    void Release(std::string& out);
    // Appends what gives the terminal back its own cursor shape, where it was changed.
    void GiveBackCursorShape(std::string& out) { SetCursorShape(CursorShape::Default, out); }
    // What sets the terminal's own cursor shape, as it said it was at start.
    void SetOwnCursorShape(std::string_view sequence) { own_shape_ = sequence; }

    // The probe for REP (repeat the preceding glyph), which terminals claim
    // wrongly and treat differently: at (1,1), the cell the frame it goes
    // out with has there, so that the frame covers it, a request to repeat
    // it once, and the question for the cursor position.
    void AppendRepeatProbe(const Frame& frame, std::string_view cursor_question, std::string& out);
    // Where the terminal then put its cursor (row, column from 1): REP is
    // used from the next frame on only where it moved two columns.
    void TakeRepeatProbeAnswer(std::pair<int, int> cursor);
    bool Repeats() const { return repeat_; }

private:
    // The painted cells the terminal shows, but for the rows known to show
    // them exactly as the frame has them.
    CellSet PaintedUnsure(const Frame& frame, Size size) const;
    // Those of them that the terminal shows otherwise than the frame has them.
    CellSet Changes(const Frame& frame, const CellSet& unsure) const;
    // After painting: they show what the frame has.
    void Remember(const Frame& frame, const CellSet& unsure);
    // Each returns whether the cursor went anywhere but where the glyphs it
    // wrote took it.
    bool PaintCells(const Frame& frame, Size size, const CellSet& changed, std::string& out);
    bool PlaceCursor(const Frame& frame, Size size, std::string& out);
    void SetCursorShape(CursorShape shape, std::string& out);
    bool ClearOutside(const Frame& frame, Size size, std::string& out);
    void SetCursorVisible(bool visible, std::string& out);

    const Glyphs& glyphs_;
    Capabilities capabilities_;
    bool repeat_ = false;
    std::array<Cell, kCells> sent_{};
    CellSet known_;  // cells whose terminal content is sent_
    Pen pen_;
    Position position_;
    enum class Visibility { Unknown, Shown, Hidden } visibility_ = Visibility::Unknown;
    CursorShape shape_ = CursorShape::Default;
    std::string own_shape_;  // for CursorShape::Default
    std::uint32_t clears_seen_ = 0;
    // Beyond the 80x25 cells: whatever the terminal had there, blank since
    // the last clear, or to be erased with the next picture.
    enum class Outside { Foreign, Blank, ToErase } outside_ = Outside::Foreign;
    // What is painted before the cursor is shown: kept for its memory.
    std::string painted_;
    std::unique_ptr<Frame> view_;  // the shifted picture, made the first time a window is too small
};

}  // namespace terminal::vt
