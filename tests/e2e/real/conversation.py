"""What obmenu and the terminal said to each other, as the relay logged it."""
import re

import pictures
import relay
from windows import ObmenuWindow

REPEAT = re.compile(rb"\x1b\[(\d*)b")
CURSOR_REPORT = re.compile(rb"\x1b\[(\d+);(\d+)R")


def sent(records):
    return b"".join(data for direction, data in records if direction == relay.OUT)


def answered(records):
    return b"".join(data for direction, data in records if direction == relay.IN)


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
