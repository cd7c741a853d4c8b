"""obmenu in kitty, drawn with OpenGL in software."""
import unittest

import cases
from emulators import EMULATORS

KITTY = EMULATORS["kitty"]


class KittyPicturesTest(cases.PicturesTest):
    emulator = KITTY


class KittyKeysTest(cases.KeysTest):
    emulator = KITTY


if __name__ == "__main__":
    unittest.main()
