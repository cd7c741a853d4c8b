"""The reference painter: paints the pictures it is given in the terminal it
runs in, in the plainest way there is, so that a terminal's picture of them
can be set beside its picture of the program's cleverer output. Every cell
of the window is one absolute cursor move, its colours in full and its
glyph; cells beyond the picture are blanks in the terminal's own colours.
Usage: painter.py COMMANDS DONE

It reads the names of picture files (JSON, see `save`) from the named pipe
COMMANDS, one a line. Once the terminal has answered a question sent after
a picture, so that it has taken in all of it, the count of pictures painted
is written to the file DONE."""
import json
import os
import sys
import tty

from relay import write_all

# PC colour order (blue, green, cyan, red, ...) -> ANSI order (red, green, yellow, blue, ...).
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def save(path, cells, cursor=None):
    """A picture for the painter: rows of (glyph, foreground, background,
    blink) with PC colours; the cursor as (row, column, DECSCUSR shape), or
    None for a hidden cursor."""
    with open(path, "w") as picture:
        json.dump({"cells": cells, "cursor": cursor}, picture)


def pen(fg, bg, blink):
    """The SGR that sets every attribute of a cell."""
    fg_code = (30 if fg < 8 else 90) + PC_TO_ANSI[fg & 7]
    return f"\x1b[0;{fg_code};{40 + PC_TO_ANSI[bg & 7]}{';5' if blink else ''}m"


def painting(picture, rows, columns):
    out = ["\x1b[?25l"]
    cells = picture["cells"]
    for row in range(rows):
        for column in range(columns):
            out.append(f"\x1b[{row + 1};{column + 1}H")
            if row < len(cells) and column < len(cells[row]):
                glyph, fg, bg, blink = cells[row][column]
                out.append(pen(fg, bg, blink) + glyph)
            else:
                out.append("\x1b[0m ")
    out.append("\x1b[0m")
    if picture["cursor"]:
        row, column, shape = picture["cursor"]
        out.append(f"\x1b[{shape} q\x1b[{row};{column}H\x1b[?25h")
    return "".join(out).encode()


def wait_for_the_answer():
    """Reads the answer to a cursor position question, ending in R."""
    while os.read(0, 1) != b"R":
        pass


def main(commands, done):
    tty.setraw(0)
    columns, rows = os.get_terminal_size(1)
    painted = 0
    while True:
        with open(commands) as pipe:
            for line in pipe:
                with open(line.strip()) as picture:
                    write_all(1, painting(json.load(picture), rows, columns) + b"\x1b[6n")
                wait_for_the_answer()
                painted += 1
                with open(done + ".part", "w") as count:
                    count.write(str(painted))
                os.rename(done + ".part", done)


if __name__ == "__main__":
    main(*sys.argv[1:])
