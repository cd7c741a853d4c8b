"""obmenu in st, which sends keys of its own for Insert, Delete and Ctrl-End."""
import unittest

import cases
from emulators import EMULATORS

ST = EMULATORS["st"]
ITS_OWN_KEYS = {cases.INSERT, cases.DELETE, cases.CTRL_END}


class StKeysTest(cases.KeysTest):
    emulator = ST
    scripts = [(keys, line) for keys, line in cases.SCRIPTS if not ITS_OWN_KEYS & set(keys)]


if __name__ == "__main__":
    unittest.main()
