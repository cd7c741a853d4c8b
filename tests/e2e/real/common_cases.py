"""obmenu in the emulator that OBMENU_EMULATOR names, put through the cases
every emulator is put through, for the emulators that need none of their own."""
import os
import unittest

import cases
from emulators import EMULATORS

EMULATOR = EMULATORS[os.environ["OBMENU_EMULATOR"]]


class PicturesTest(cases.PicturesTest):
    emulator = EMULATOR


class KeysTest(cases.KeysTest):
    emulator = EMULATOR


class ModesTest(cases.ModesTest):
    emulator = EMULATOR


if __name__ == "__main__":
    unittest.main()
