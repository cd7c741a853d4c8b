"""obmenu in alacritty."""
import unittest

import cases
from emulators import EMULATORS

ALACRITTY = EMULATORS["alacritty"]


class AlacrittyPicturesTest(cases.PicturesTest):
    emulator = ALACRITTY


class AlacrittyKeysTest(cases.KeysTest):
    emulator = ALACRITTY


class AlacrittyModesTest(cases.ModesTest):
    emulator = ALACRITTY


if __name__ == "__main__":
    unittest.main()
