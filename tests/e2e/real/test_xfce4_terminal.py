"""obmenu in xfce4-terminal, drawn by VTE, the library of GNOME Terminal;
it keeps F1 for its own help."""
import unittest

import cases
from emulators import EMULATORS

XFCE4_TERMINAL = EMULATORS["xfce4-terminal"]


class Xfce4TerminalPicturesTest(cases.PicturesTest):
    emulator = XFCE4_TERMINAL


class Xfce4TerminalKeysTest(cases.KeysTest):
    emulator = XFCE4_TERMINAL
    scripts = [([key for key in keys if key != cases.F1], line) for keys, line in cases.SCRIPTS]


class Xfce4TerminalModesTest(cases.ModesTest):
    emulator = XFCE4_TERMINAL


if __name__ == "__main__":
    unittest.main()
