"""Asks the terminal it runs in how it stands: DECRQM for each mode a
program may leave on, the keyboard protocol's flags (CSI ? u) and the
cursor's shape (DECRQSS SP q). The cursor position question goes last,
since every terminal answers it. Writes the answers, as they came, to the
file named. Usage: ask.py ANSWERS"""
import os
import select
import sys
import termios
import tty

from modes import MODES

QUESTIONS = (b"".join(b"\x1b[?%d$p" % mode for mode in MODES) + b"\x1b[?u" + b"\x1bP$q q\x1b\\" + b"\x1b[6n")
LIMIT = 10  # seconds for the answers


def main(answers_path):
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    try:
        os.write(1, QUESTIONS)
        answers = b""
        while not answers.endswith(b"R") and select.select([0], [], [], LIMIT)[0]:
            answers += os.read(0, 4096)
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
    with open(answers_path + ".part", "wb") as out:
        out.write(answers)
    os.rename(answers_path + ".part", answers_path)


if __name__ == "__main__":
    main(sys.argv[1])
