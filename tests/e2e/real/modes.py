"""The modes a careless program leaves on, and how a terminal says how it
stands: DECRQM's answers, the keyboard protocol's flags and the cursor's
shape, as ask.py collects them."""
import re

# Cursor keys, reverse video, origin mode, the mouse in each of its forms,
# left and right margins, focus reports, the alternate screen, bracketed paste.
MODES = [1, 5, 6, 9, 69, 1000, 1002, 1003, 1004, 1005, 1006, 1015, 1049, 2004]
# Each of them on, a blinking bar for the cursor, and keyboard flags pushed.
LEFT_ON = b"".join(b"\x1b[?%dh" % mode for mode in MODES) + b"\x1b[5 q\x1b[>5u"

MODE_REPORT = re.compile(rb"\x1b\[\?(\d+);(\d)\$y")
KEYBOARD_FLAGS = re.compile(rb"\x1b\[\?(\d+)u")
# DECRQSS's answer for a valid request: DCS 1 $ r, the setting, ST.
CURSOR_SHAPE = re.compile(rb"\x1bP1\$r(\d*) q\x1b\\")
SET, PERMANENTLY_SET = 1, 3


def modes_on(answers):
    """The modes DECRQM says are set, or None where it answered for none."""
    reports = {int(mode): int(value) for mode, value in MODE_REPORT.findall(answers)}
    if not reports:
        return None
    return [mode for mode in MODES if reports.get(mode) in (SET, PERMANENTLY_SET)]


def keyboard_flags(answers):
    found = KEYBOARD_FLAGS.search(answers)
    return found and int(found.group(1))


def cursor_shape(answers):
    """DECSCUSR's shape, 0 and 1 both the blinking block."""
    found = CURSOR_SHAPE.search(answers)
    return found and max(1, int(found.group(1) or 1))
