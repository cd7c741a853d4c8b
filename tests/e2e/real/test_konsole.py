"""obmenu in konsole, KDE's terminal."""
import unittest

import cases
from emulators import EMULATORS

KONSOLE = EMULATORS["konsole"]


class KonsolePicturesTest(cases.PicturesTest):
    emulator = KONSOLE


class KonsoleKeysTest(cases.KeysTest):
    emulator = KONSOLE


class KonsoleModesTest(cases.ModesTest):
    emulator = KONSOLE


if __name__ == "__main__":
    unittest.main()
