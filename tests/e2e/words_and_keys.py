"""What obmenu says that the tests wait for, and the keys they type, as an
xterm sends them."""

PAUSE = "Press any key to continue..."
HIT_ANY_KEY = "Hit any key to return to system"

HOME, END, LEFT, RIGHT, UP = "\x1b[H", "\x1b[F", "\x1b[D", "\x1b[C", "\x1b[A"
DELETE, INSERT, BACKSPACE, ESC, TAB = "\x1b[3~", "\x1b[2~", "\x7f", "\x1b", "\t"
F1, F5 = "\x1bOP", "\x1b[15~"
CTRL_UP, CTRL_LEFT, CTRL_RIGHT, CTRL_END = "\x1b[1;5A", "\x1b[1;5D", "\x1b[1;5C", "\x1b[1;5F"
ALT_F1, ALT_UP = "\x1b[1;3P", "\x1b[1;3A"
