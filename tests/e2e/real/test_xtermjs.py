"""obmenu in xterm.js, without a browser: its cells, glyph and colours,
beside its cells of the reference painter's pictures, and the modes after a
tool. It takes no X keys: the keys go in as xterm.js sends them."""
import os
import unittest

import cases
from harness import OBMENU
from xterm_js import XtermJs, wait_for_cells


class XtermJsPicturesTest(unittest.TestCase):
    def run_session(self, rows, columns):
        tools = cases.session_tools(self)
        live = XtermJs(rows, columns, os.path.abspath(OBMENU), env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        cases.run_pictured_session(self, live, tools, lambda picture, cursor=None: wait_for_cells(
            live, picture, cursor=cursor))

    def test_pictures_in_an_80x25_window(self):
        self.run_session(25, 80)

    def test_pictures_in_a_bigger_window(self):
        self.run_session(35, 120)


class XtermJsModesTest(cases.ModesTest):
    emulator = XtermJs
    clicks_reach_it = False

    @classmethod
    def window(cls, tools, program):
        return XtermJs(25, 80, program, env=tools.env(), cwd=tools.dir)

    def test_the_cursor_has_the_users_shape(self):
        # Its headless build keeps no shape: CSI 4 q, then DECRQSS, answers 2.
        self.skipTest("xterm.js's headless build answers DECRQSS for the cursor's shape with 2 whatever was set")


if __name__ == "__main__":
    unittest.main()
