"""Asks the terminal it runs in how it stands: DECRQM for each mode a
program may leave on, the keyboard protocol's flags (CSI ? u) and the
cursor's shape (DECRQSS SP q). The cursor position question goes last,
since every terminal answers it. Writes the answers, as they came, to the
file named. Then, for a terminal that answers none of them, it asks for a
click and a full stop, and writes what came before the full stop to CLICKS:
a mouse report if mouse tracking was left on.
Usage: ask.py ANSWERS CLICKS"""
import os
import select
import sys
import termios
import tty

from modes import MODES

QUESTIONS = (b"".join(b"\x1b[?%d$p" % mode for mode in MODES) + b"\x1b[?u" + b"\x1bP$q q\x1b\\" + b"\x1b[6n")
LIMIT = 10  # seconds for the answers, and for the click
CLICK_HERE = b"Click, then type a full stop"


def read_until(end):
    got = b""
    while not got.endswith(end) and select.select([0], [], [], LIMIT)[0]:
        got += os.read(0, 4096)
    return got


def keep(path, data):
    with open(path + ".part", "wb") as out:
        out.write(data)
    os.rename(path + ".part", path)


def main(answers_path, clicks_path):
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    try:
        os.write(1, QUESTIONS)
        answers = read_until(b"R")
        os.write(1, b"\r\n" + CLICK_HERE + b"\r\n")
        clicks = read_until(b".")[:-1]
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
    keep(answers_path, answers)
    keep(clicks_path, clicks)


if __name__ == "__main__":
    main(*sys.argv[1:])
