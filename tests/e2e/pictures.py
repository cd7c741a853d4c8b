"""The launcher's screens as a PC would show them, cell by cell: (glyph,
foreground, background) built from the screen rules, and a comparison with
what the terminal emulator shows (where nothing blinks)."""
import time

ROWS, COLUMNS = 25, 80

TITLE = " Orvenbrook Launch Menu "
CREDIT = " Author: E. Orvenbrook "
NOTICE = " Copyright 1994 Orvenbrook Ltd. "
ITEMS = ["(1) Edit an Application", "(2) Compile Application", "(3) Create an .MDF file",
         "(4) Convert .OBC->.DLL ", "(5) Edit a Database file", "(6) Edit a message file"]
EXIT_ITEM = "(X) Exit to DOS"


def glyph(code):
    return bytes([code]).decode("cp437")


LIGHT_SHADE, MEDIUM_SHADE = glyph(176), glyph(177)
DOUBLE = {"vertical": glyph(186), "horizontal": glyph(205), "corners": [glyph(c) for c in (201, 187, 200, 188)]}


class Picture:
    """25x80 cells; colours as PC numbers, a background shown by its low three bits."""

    def __init__(self, fg=7, bg=0):
        self.cells = [[(" ", fg, bg & 7) for _ in range(COLUMNS)] for _ in range(ROWS)]

    def put(self, row, column, text, fg, bg):
        for i, ch in enumerate(text):
            self.cells[row - 1][column - 1 + i] = (ch, fg, bg & 7)

    def box(self, top, left, bottom, right, fg, bg, border=None):
        """A frame with a blank interior; `border` is one glyph all round, else double lines."""
        vertical = border or DOUBLE["vertical"]
        horizontal = border or DOUBLE["horizontal"]
        top_left, top_right, bottom_left, bottom_right = [border] * 4 if border else DOUBLE["corners"]
        inner = right - left - 1
        self.put(top, left, top_left + horizontal * inner + top_right, fg, bg)
        for row in range(top + 1, bottom):
            self.put(row, left, vertical + " " * inner + vertical, fg, bg)
        self.put(bottom, left, bottom_left + horizontal * inner + bottom_right, fg, bg)
        return self


def title_screen():
    picture = Picture(7, 0)
    picture.box(1, 1, 23, 80, 9, 0, border=LIGHT_SHADE)
    for row in range(2, 23):
        picture.put(row, 2, LIGHT_SHADE * 78, 9, 0)
    picture.put(21, 29, CREDIT, 14, 1)
    picture.box(11, 23, 13, 54, 15, 12, border=" ")
    picture.put(12, 27, TITLE, 15, 0)
    picture.put(12, 55, MEDIUM_SHADE, 8, 0)
    picture.put(13, 55, MEDIUM_SHADE, 8, 0)
    picture.put(14, 24, MEDIUM_SHADE * 32, 8, 0)
    return picture


def backdrop(cleared_fg, cleared_bg=0):
    """The repainted backdrop, on a screen cleared in the colours last set."""
    picture = Picture(cleared_fg, cleared_bg)
    for row in range(1, 24):
        picture.put(row, 2, LIGHT_SHADE * 78, 9, cleared_bg)
    picture.put(21, 29, CREDIT, 14, 1)
    return picture


def with_menu(picture):
    picture.box(6, 15, 17, 65, 15, 1)
    picture.put(2, 28, TITLE, 15, 3)
    picture.put(4, 24, NOTICE, 14, 1)
    for row, item in enumerate(ITEMS, start=8):
        picture.put(row, 28, item, 15, 1)
    picture.put(15, 28, EXIT_ITEM, 15, 1)
    for row in range(7, 18):
        picture.put(row, 66, MEDIUM_SHADE, 8, 0)
    picture.put(18, 16, MEDIUM_SHADE * 51, 8, 0)
    return picture


def first_menu():
    return with_menu(title_screen())


def menu_again(cleared_fg):
    return with_menu(backdrop(cleared_fg))


def look(cell):
    """What a cell shows: a blank only its background (the program uses no
    underline or reverse), so its foreground and blink do not count."""
    glyph, fg, bg, *blink = cell
    if glyph == " ":
        return (" ", None, bg) + ((False,) if blink else ())
    return tuple(cell)


def looks_the_same(shown, wanted):
    return look(shown) == look(wanted + (False,))


def differences(session, picture, same=looks_the_same):
    """The cells the terminal shows otherwise than the picture; `same` tells
    whether a cell shown, (glyph, fg, bg, blink), is a wanted one's."""
    found = []
    for row in range(1, ROWS + 1):
        for column in range(1, COLUMNS + 1):
            shown, wanted = session.cell(row, column), picture.cells[row - 1][column - 1]
            if not same(shown, wanted):
                found.append(f"({row},{column}) shows {shown}, expected {wanted}")
    return found


def wait_for_picture(session, picture, limit=10):
    """Waits until the terminal shows the picture; fails with the cells that differ."""
    end = time.monotonic() + limit
    while differences(session, picture) and time.monotonic() < end:
        session.pump(0.05)
    found = differences(session, picture)
    if found:
        raise AssertionError(f"{len(found)} cells differ:\n" + "\n".join(found[:20]) +
                             "\nscreen:\n" + "\n".join(session.lines()))
