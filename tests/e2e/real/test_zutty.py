"""obmenu in zutty."""
import unittest

import cases
from emulators import EMULATORS

ZUTTY = EMULATORS["zutty"]


class ZuttyPicturesTest(cases.PicturesTest):
    emulator = ZUTTY


class ZuttyKeysTest(cases.KeysTest):
    emulator = ZUTTY


class ZuttyModesTest(cases.ModesTest):
    emulator = ZUTTY


if __name__ == "__main__":
    unittest.main()
