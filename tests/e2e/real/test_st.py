"""obmenu in st, which sends keys of its own for Insert, Delete and Ctrl-End
(CSI 4 h, CSI P and CSI J)."""
import unittest

import cases
from emulators import EMULATORS

ST = EMULATORS["st"]


class StPicturesTest(cases.PicturesTest):
    emulator = ST


class StKeysTest(cases.KeysTest):
    emulator = ST


class StModesTest(cases.ModesTest):
    emulator = ST


if __name__ == "__main__":
    unittest.main()
