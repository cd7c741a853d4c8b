"""A terminal's picture of obmenu set beside its picture of the same cells
from the reference painter, pixel for pixel inside the text area."""
import os
import tempfile

from windows import poll


def cells_of(picture):
    """A pictures.Picture's cells as the painter takes them; none blinks."""
    return [[[glyph, fg, bg, False] for glyph, fg, bg in row] for row in picture.cells]


def steady(shape):
    """The DECSCUSR shape that looks like `shape` without blinking (1 blinking block -> 2 block)."""
    return shape + 1 if shape % 2 else shape


def wait_for_picture(live, reference, picture, cursor=None, limit=60):
    """Waits until the live window shows the picture of pictures.Picture
    `picture`, with the cursor at (row, column, DECSCUSR shape) or hidden.
    Where the emulator blinks that cursor, both of its phases must be seen."""
    cells = cells_of(picture)
    wanted = [reference.paint(cells, cursor and (*cursor[:2], steady(cursor[2])))]
    if cursor and live.emulator.blinks(cursor[2]):
        wanted.append(reference.paint(cells, None))
    seen, last = set(), [None]

    def matches():
        shot = last[0] = live.shot()
        if (shot.width, shot.height) != (wanted[0].width, wanted[0].height):
            return False
        area = live.text_area(shot)
        seen.update(i for i, want in enumerate(wanted) if not shot.differences(want, area))
        return len(seen) == len(wanted)
    try:
        poll(matches, "the picture", limit)
    except AssertionError:
        raise AssertionError(report(live, last[0], wanted[0], cells)) from None


def report(live, shot, wanted, cells):
    """What differs, with both pictures kept to be looked at."""
    kept = tempfile.mkdtemp(prefix=f"obmenu-{live.emulator.name}-differs-")
    shot.save_png(os.path.join(kept, "obmenu.png"))
    wanted.save_png(os.path.join(kept, "reference.png"))
    if (shot.width, shot.height) != (wanted.width, wanted.height):
        return f"the window is {shot.width}x{shot.height} pixels, the reference's {wanted.width}x{wanted.height} ({kept})"
    pixels = shot.differences(wanted, live.text_area(shot))
    differing = sorted({live.cell_of(shot, x, y) for x, y in pixels})
    shown = live.lines()

    def expected(row, column):
        inside = row <= len(cells) and column <= len(cells[row - 1])
        return tuple(cells[row - 1][column - 1][:3]) if inside else "blank"
    lines = [f"({row},{column}) expected {expected(row, column)}, obmenu wrote {shown[row - 1][column - 1]!r}"
             for row, column in differing[:20]]
    return (f"{len(pixels)} pixels differ in {len(differing)} cells, pictures in {kept}:\n" + "\n".join(lines)
            + "\nobmenu wrote:\n" + "\n".join(shown))
