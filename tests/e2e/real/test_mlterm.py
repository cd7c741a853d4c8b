"""obmenu in mlterm."""
import unittest

import cases
from emulators import EMULATORS

MLTERM = EMULATORS["mlterm"]


class MltermPicturesTest(cases.PicturesTest):
    emulator = MLTERM


class MltermKeysTest(cases.KeysTest):
    emulator = MLTERM


class MltermModesTest(cases.ModesTest):
    emulator = MLTERM


if __name__ == "__main__":
    unittest.main()
