"""What obmenu and the terminal said to each other, as the relay logged it."""
import re

import pictures
import relay
from windows import ObmenuWindow

REPEAT = re.compile(rb"\x1b\[(\d*)b")
CURSOR_REPORT = re.compile(rb"\x1b\[(\d+);(\d+)R")
# The progressive keyboard protocol's push and pop of flags.
KEYBOARD_PUSH = re.compile(rb"\x1b\[>\d*u")
KEYBOARD_POP = re.compile(rb"\x1b\[<(\d*)u")
SYNCHRONIZED = re.compile(rb"\x1b\[\?2026([hl])")
SYNCHRONIZED_KNOWN = re.compile(rb"\x1b\[\?2026;[1-4]\$y")


def sent(records):
    return b"".join(data for direction, data in records if direction == relay.OUT)


def answered(records):
    return b"".join(data for direction, data in records if direction == relay.IN)


def split_at(records, marker):
    """The records in runs, a new run from each `marker` in the output on."""
    runs = [[]]
    for direction, data in records:
        pieces = data.split(marker) if direction == relay.OUT else [data]
        runs[-1].append((direction, pieces[0]))
        runs += [[(direction, marker + piece)] for piece in pieces[1:]]
    return runs


class KeyboardStack:
    """The keyboard protocol's stack of flags in the terminal, as the output
    pushes and pops it: its depth now, and the most it reached."""

    def __init__(self):
        self.depth = self.most = 0

    def take(self, output):
        changes = sorted([(m.start(), 1) for m in KEYBOARD_PUSH.finditer(output)]
                         + [(m.start(), -int(m.group(1) or 1)) for m in KEYBOARD_POP.finditer(output)])
        for _, change in changes:
            self.depth = max(0, self.depth + change)
            self.most = max(self.most, self.depth)
        return self


def synchronized_frames(output):
    """[(start, end), ...] of each frame between CSI ? 2026 h and CSI ? 2026 l;
    fails unless each h has its l before the next h. An l of its own is the
    end of a frame a tool may have left open, put back after it."""
    marks = [(m.start(), m.group(1)) for m in SYNCHRONIZED.finditer(output)]
    kinds = b"".join(kind for _, kind in marks)
    if not re.fullmatch(rb"(hl|l)*", kinds):
        raise AssertionError(f"synchronized frames not begun and ended in turn: {kinds.decode()}")
    return [(start, marks[i + 1][0]) for i, (start, kind) in enumerate(marks) if kind == b"h"]


def to_the_menu_and_out(emulator):
    """The log of a run from the title to the menu and out by X."""
    live = ObmenuWindow(emulator, 25, 80)
    try:
        live.wait_text(pictures.TITLE)
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("x")
        status = live.exit_status()
        if status != 0:
            raise AssertionError(f"obmenu ended with {status}")
        return live.records()
    finally:
        live.close()


class RepeatProbe:
    """How the probe for REP went: the glyph's repeats it asked for, how far
    the terminal said the glyph and its repeats moved the cursor, and how
    many REP sequences went out, the probe's own included."""

    def __init__(self, emulator):
        records = to_the_menu_and_out(emulator)
        repeat = REPEAT.search(sent(records))
        report = CURSOR_REPORT.search(answered(records))
        if repeat is None or report is None or report.group(1) != b"1":
            raise AssertionError("no REP probe on the first row, or no answer to it")
        self.repeats = int(repeat.group(1) or 1)
        self.moved = int(report.group(2)) - 1
        self.sent = len(REPEAT.findall(sent(records)))
