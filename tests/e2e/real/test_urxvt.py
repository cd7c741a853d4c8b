"""obmenu in urxvt, which has no REP and blinks the cursor of insert mode."""
import unittest

import cases
import conversation
from emulators import EMULATORS

URXVT = EMULATORS["urxvt"]


class UrxvtPicturesTest(cases.PicturesTest):
    emulator = URXVT


class UrxvtKeysTest(cases.KeysTest):
    emulator = URXVT


class UrxvtModesTest(cases.ModesTest):
    emulator = URXVT


class UrxvtConversationTest(unittest.TestCase):
    def test_rep_is_not_used(self):
        probe = conversation.RepeatProbe(URXVT)
        self.assertEqual(probe.moved, 1, "the glyph was written once and not repeated")
        self.assertEqual(probe.sent, 1, "REP beyond the probe's own")


if __name__ == "__main__":
    unittest.main()
