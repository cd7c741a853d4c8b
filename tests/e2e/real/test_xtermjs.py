"""obmenu in xterm.js, without a browser: its cells, glyph and colours,
beside its cells of the reference painter's pictures, and the modes after a
tool. It takes no X keys: the keys go in as xterm.js sends them."""
import os
import unittest

import cases
import pictures
from harness import OBMENU, StandInTools
from xterm_js import XtermJs, wait_for_cells


class XtermJsPicturesTest(unittest.TestCase):
    def run_session(self, rows, columns):
        tools = StandInTools()
        self.addCleanup(tools.close)
        with open(os.path.join(tools.dir, "junk"), "wb") as junk_file:
            junk_file.write(cases.junk())
        tools.install("obedit", then='cat "$(dirname "$0")/junk"')
        live = XtermJs(rows, columns, os.path.abspath(OBMENU), env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        wait_for_cells(live, pictures.title_screen())
        live.keys("space")
        wait_for_cells(live, pictures.first_menu())
        live.keys("1")
        live.wait_text(cases.PROMPT, row=20)
        live.type("PAYROLL")
        live.keys("Left", "Left", "Insert")
        live.type("XY")
        wait_for_cells(live, cases.prompt_picture("PAYROXYLL"), cursor=(21, 24))
        live.keys("Return")
        live.wait_text(cases.PAUSE, row=23)
        live.keys("space")
        wait_for_cells(live, pictures.menu_again(cleared_fg=7))
        live.keys("x")
        self.assertEqual(live.exit_status(), 0)
        self.assertEqual(tools.calls(), [["obedit", "PAYROXYLL.OBA"]])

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
