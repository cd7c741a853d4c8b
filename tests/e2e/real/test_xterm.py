"""obmenu in xterm, which has REP, and whose user may have set
modifyOtherKeys."""
import unittest

import cases
import conversation
import pictures
from cases import COMPILE_PROMPT, Key, type_keys
from emulators import EMULATORS, Xterm
from harness import StandInTools
from windows import ObmenuWindow
from words_and_keys import PAUSE

XTERM = EMULATORS["xterm"]


class XtermPicturesTest(cases.PicturesTest):
    emulator = XTERM


class XtermKeysTest(cases.KeysTest):
    emulator = XTERM


class XtermClicksTest(cases.ClicksTest):
    emulator = XTERM


class XtermModesTest(cases.ModesTest):
    emulator = XTERM


class XtermConversationTest(unittest.TestCase):
    def test_rep_is_answered_and_used(self):
        probe = conversation.RepeatProbe(XTERM)
        self.assertEqual(probe.moved, 1 + probe.repeats)
        self.assertGreater(probe.sent, 1)


class XtermModifyOtherKeysTest(unittest.TestCase):
    """Capitals, Shift-X and Ctrl-C as xterm sends them with modifyOtherKeys 2,
    as CSI 27;m;code~ and, with formatOtherKeys, as CSI code;m u."""

    def test_keys_under_modify_other_keys(self):
        for resources in [("XTerm*modifyOtherKeys: 2",), ("XTerm*modifyOtherKeys: 2", "XTerm*formatOtherKeys: 1")]:
            with self.subTest(resources=resources):
                tools = StandInTools()
                self.addCleanup(tools.close)
                live = ObmenuWindow(Xterm(*resources), 25, 80, env=tools.env(), cwd=tools.dir)
                self.addCleanup(live.close)
                live.wait_text(pictures.TITLE)
                live.keys("space")
                live.wait_text(pictures.EXIT_ITEM)
                live.keys("2")
                live.wait_text(COMPILE_PROMPT, row=20)
                type_keys(live, [Key("shift+a"), "b", Key("shift+c"), Key("ctrl+Return")])
                live.wait_text(PAUSE, row=23)
                self.assertEqual(tools.calls(), [["compile", "AbC"]])
                live.keys("space")
                live.wait_text(pictures.EXIT_ITEM)
                live.keys("2")
                live.wait_text(COMPILE_PROMPT, row=20)
                type_keys(live, ["ab", Key("ctrl+c")])
                self.assertEqual(live.exit_status(pressing="space"), 130)

    def test_shift_x_leaves_the_menu(self):
        tools = StandInTools()
        self.addCleanup(tools.close)
        live = ObmenuWindow(Xterm("XTerm*modifyOtherKeys: 2"), 25, 80, env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        live.wait_text(pictures.TITLE)
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("shift+x")
        self.assertEqual(live.exit_status(), 0)


if __name__ == "__main__":
    unittest.main()
