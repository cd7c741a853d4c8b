"""obmenu in GNU screen, in xterm: screen's own terminal (TERM=screen)
between obmenu and xterm."""
import unittest

import cases
from emulators import EMULATORS

SCREEN = EMULATORS["screen"]


class ScreenPicturesTest(cases.PicturesTest):
    emulator = SCREEN


class ScreenKeysTest(cases.KeysTest):
    emulator = SCREEN


class ScreenModesTest(cases.ModesTest):
    emulator = SCREEN


if __name__ == "__main__":
    unittest.main()
