#include "terminal/vt/renderer.h"

#include <algorithm>
#include <cstring>

#include "terminal/view.h"
#include "terminal/vt/beyond_screen.h"
#include "terminal/vt/sequences.h"

namespace terminal::vt {
namespace {

using namespace sequence;

// Once: the count REP defaults to, and the probe's shortest form.
constexpr int kProbeRepeats = 1;

// The picture as the window shows it, shifted up and left: its cells and
// cursor where the window has them, and none beyond.
void Shift(const Frame& frame, ViewShift shift, Frame& view) {
    view = frame;
    view.painted.reset();
    const int rows = kRows - shift.rows, columns = kColumns - shift.columns;
    for (int row = 0; row < rows; ++row) {
        const std::size_t from = static_cast<std::size_t>((row + shift.rows) * kColumns + shift.columns);
        const std::size_t to = static_cast<std::size_t>(row * kColumns);
        std::copy_n(&frame.cells[from], columns, &view.cells[to]);
        for (int column = 0; column < columns; ++column)
            view.painted[to + static_cast<std::size_t>(column)] =
                frame.painted[from + static_cast<std::size_t>(column)];
    }
    view.cursor_row -= shift.rows;
    view.cursor_column -= shift.columns;
}

}  // namespace

Renderer::Renderer(bool utf8, Capabilities capabilities)
    : glyphs_(Glyphs::For(utf8)),
      capabilities_(capabilities),
      own_shape_(kCursorShapes[static_cast<int>(CursorShape::Default)]) {}

// Whoever wrote gave the terminal its own cursor shape back first.
void Renderer::Forget() {
    known_.Clear();
    pen_ = {};
    position_ = {};
    visibility_ = Visibility::Unknown;
    shape_ = CursorShape::Default;
    outside_ = Outside::Foreign;
}

// Terminals that wrap long lines anew on a resize bring text of the old
// picture back beyond the cells, which only the program can take away.
void Renderer::WindowChanged() {
    const Outside outside = outside_;
    const CursorShape shape = shape_;
    Forget();
    shape_ = shape;
    outside_ = outside == Outside::Foreign ? Outside::Foreign : Outside::ToErase;
}

// A clear of the screen covers the window beyond the 80x25 cells too, once
// after anyone else may have written there.
bool Renderer::ClearOutside(const Frame& frame, Size size, std::string& out) {
    if (frame.clears != clears_seen_ && outside_ == Outside::Foreign) outside_ = Outside::ToErase;
    clears_seen_ = frame.clears;
    if (outside_ != Outside::ToErase) return false;
    outside_ = Outside::Blank;
    if (!EraseBeyondScreen(size, out)) return false;
    pen_ = {};
    position_ = {};
    return true;
}

// Rows known to show their cells exactly as sent are passed over at the
// cost of a comparison.
CellSet Renderer::PaintedUnsure(const Frame& frame, Size size) const {
    CellSet unsure;
    const int columns = std::min(size.columns, kColumns);
    for (int row = 0; row < std::min(size.rows, kRows); ++row) {
        const std::size_t first = static_cast<std::size_t>(row) * kColumns;
        if (known_.Row(row).HoldsFirst(columns) &&
            std::memcmp(&frame.cells[first], &sent_[first], static_cast<std::size_t>(columns) * sizeof(Cell)) == 0)
            continue;
        for (int column = 0; column < columns; ++column)
            if (frame.painted[first + static_cast<std::size_t>(column)]) unsure.Add(row, column);
    }
    return unsure;
}

CellSet Renderer::Changes(const Frame& frame, const CellSet& unsure) const {
    CellSet changed = unsure;
    for (int row = unsure.NextRow(0); row < kRows; row = unsure.NextRow(row + 1)) {
        const Columns known = unsure.Row(row) & known_.Row(row);
        for (int column = known.Next(0); column < kColumns; column = known.Next(column + 1)) {
            const std::size_t i = static_cast<std::size_t>(row * kColumns + column);
            if (glyphs_.Look(sent_[i]) == glyphs_.Look(frame.cells[i])) changed.Remove(row, column);
        }
    }
    return changed;
}

void Renderer::Remember(const Frame& frame, const CellSet& unsure) {
    for (int row = unsure.NextRow(0); row < kRows; row = unsure.NextRow(row + 1)) {
        // The row's cells not painted come along, and are no longer known.
        const std::size_t first = static_cast<std::size_t>(row) * kColumns;
        std::copy_n(&frame.cells[first], kColumns, &sent_[first]);
        known_.Row(row) = unsure.Row(row);
    }
}

bool Renderer::PaintCells(const Frame& frame, Size size, const CellSet& changed, std::string& out) {
    Painter painter({glyphs_, capabilities_, repeat_, frame, size}, changed, pen_, position_, out);
    painter.PaintAll();
    pen_ = painter.CurrentPen();
    position_ = painter.CursorPosition();
    return painter.Wandered();
}

void Renderer::SetCursorVisible(bool visible, std::string& out) {
    Visibility wanted = visible ? Visibility::Shown : Visibility::Hidden;
    if (visibility_ == wanted) return;
    out += visible ? kShowCursor : kHideCursor;
    visibility_ = wanted;
}

void Renderer::SetCursorShape(CursorShape shape, std::string& out) {
    if (shape == shape_) return;
    out += shape == CursorShape::Default ? std::string_view(own_shape_) : kCursorShapes[static_cast<int>(shape)];
    shape_ = shape;
}

// A hidden cursor's shape is set once it shows.
bool Renderer::PlaceCursor(const Frame& frame, Size size, std::string& out) {
    if (!frame.cursor_visible) return false;
    SetCursorShape(frame.cursor_shape, out);
    const int row = std::clamp(frame.cursor_row, 1, std::min(size.rows, kRows)) - 1;
    const int column = std::clamp(frame.cursor_column, 1, std::min(size.columns, kColumns)) - 1;
    // Every cell is painted by now: any may be rewritten to get past it.
    Painter cursor({glyphs_, capabilities_, repeat_, frame, size}, CellSet{}, pen_, position_, out);
    cursor.MoveTo(row, column);
    position_ = cursor.CursorPosition();
    return cursor.Wandered();
}

// What the renderer remembers is what each cell of the window shows, so
// that where the shift changes only the cells that now show otherwise are
// painted.
void Renderer::Render(const Frame& picture, Size size, std::string& out) {
    const ViewShift shift = ViewFor(picture, size);
    const bool shifted = shift != ViewShift{};
    if (shifted) {
        if (!view_) view_ = std::make_unique<Frame>();
        Shift(picture, shift, *view_);
    }
    const Frame& frame = shifted ? *view_ : picture;
    const CellSet unsure = PaintedUnsure(frame, size);
    const CellSet changed = Changes(frame, unsure);
    painted_.clear();
    const bool cleared = ClearOutside(frame, size, painted_);
    const bool wandered = PaintCells(frame, size, changed, painted_) || cleared;
    Remember(frame, unsure);
    const bool cells = !painted_.empty();
    const bool placed = PlaceCursor(frame, size, painted_);
    // Hidden while cells are painted anywhere but where it stands, so that
    // it does not run across the screen; an echo moves it on itself.
    if (!frame.cursor_visible || (cells && (wandered || placed))) SetCursorVisible(false, out);
    out += painted_;
    if (frame.cursor_visible) SetCursorVisible(true, out);
}

void Renderer::Release(std::string& out) {
    out += kResetColours;
    GiveBackCursorShape(out);
    out += kShowCursor;
    pen_ = {};
    visibility_ = Visibility::Shown;
}

// REP or not, the glyph stands at the top left, where the frame has it.
// Where the cursor went is the question, and a carriage return then takes
// it back to a known place.
void Renderer::AppendRepeatProbe(const Frame& frame, std::string_view cursor_question, std::string& out) {
    const Cell cell = frame.cells[0];
    out += kHome;
    SetPen(pen_, cell.attr, capabilities_, out);
    out += glyphs_.Of(cell.ch);
    AppendCounted(kProbeRepeats, kRepeat, out);
    out += cursor_question;
    sent_[0] = cell;
    known_.Add(0, 0);
    position_ = {};
    if (capabilities_.row_start == RowStart::AbsoluteMove) return;
    out += '\r';
    position_ = {true, 0, 0, false};
}

// The answer may come long after the probe: only what it says of REP is taken.
void Renderer::TakeRepeatProbeAnswer(std::pair<int, int> cursor) {
    repeat_ = cursor.first == 1 && cursor.second - 1 == 1 + kProbeRepeats;
}

}  // namespace terminal::vt
