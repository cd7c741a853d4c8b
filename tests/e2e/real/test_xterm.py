"""obmenu in xterm, which has REP."""
import unittest

import cases
import conversation
from emulators import EMULATORS

XTERM = EMULATORS["xterm"]


class XtermPicturesTest(cases.PicturesTest):
    emulator = XTERM


class XtermKeysTest(cases.KeysTest):
    emulator = XTERM


class XtermConversationTest(unittest.TestCase):
    def test_rep_is_answered_and_used(self):
        probe = conversation.RepeatProbe(XTERM)
        self.assertEqual(probe.moved, 1 + probe.repeats)
        self.assertGreater(probe.sent, 1)


if __name__ == "__main__":
    unittest.main()
