"""obmenu.exe in the Windows console, as Wine gives it to a tmux pane: the
screens cell for cell, the actions through Wine's cmd.exe with stand-in .cmd
tools, names that cmd.exe must not read, Break and the way out."""
import os
import shutil
import unittest

import pictures
from wine_pane import OBMENU_EXE, CmdTools, WinePane, WinePrefix

PAUSE = "Press any key to continue..."
PREFIX = None


def setUpModule():
    global PREFIX
    if not OBMENU_EXE:
        raise unittest.SkipTest("OBMENU_EXE names no obmenu.exe")
    for program in ("wine", "wineserver", "tmux"):
        if shutil.which(program) is None:
            raise AssertionError(f"{program} is not installed (scripts/deps installs it): these tests need it")
    PREFIX = WinePrefix()


def tearDownModule():
    if PREFIX is not None:
        PREFIX.close()


def looks_right(shown, wanted):
    """Wine hands the console's black background and light grey foreground
    to the terminal as the terminal's own colours, and draws a cell in light
    grey on an unchanged background without that background."""
    glyph, fg, bg = wanted
    return (shown[0] == glyph and shown[1] in (fg, "default" if fg == 7 else fg) and
            shown[2] in (bg, "default" if bg == 0 or fg == 7 else bg))


def differences(pane, picture):
    """The cells the pane shows otherwise than the picture."""
    found = []
    for row in range(1, pictures.ROWS + 1):
        for column in range(1, pictures.COLUMNS + 1):
            shown, wanted = pane.cell(row, column)[:3], picture.cells[row - 1][column - 1]
            if not looks_right(shown, wanted):
                found.append(f"({row},{column}) shows {shown}, expected {wanted}")
    return found


class WineConsoleTest(unittest.TestCase):
    def setUp(self):
        self.tools = CmdTools()
        self.addCleanup(self.tools.close)

    def start(self):
        pane = WinePane(PREFIX, self.tools)
        self.addCleanup(pane.close)
        return pane

    def wait_for_picture(self, pane, picture):
        try:
            pane.wait_for(lambda: not differences(pane, picture), "the picture")
        except AssertionError:
            found = differences(pane, picture)
            raise AssertionError(f"{len(found)} cells differ:\n" + "\n".join(found[:20]) +
                                 "\npane:\n" + "\n".join(pane.lines())) from None

    def at_menu(self):
        pane = self.start()
        self.wait_for_picture(pane, pictures.title_screen())
        pane.type(" ")
        self.wait_for_picture(pane, pictures.first_menu())
        return pane

    def run_action(self, pane, key, *names):
        """Opens the action, types each name with its Enter, waits for the pause."""
        pane.type(key)
        for name in names:
            pane.wait_for(lambda: "Enter the" in pane.row_text(20), "the prompt")
            pane.type(name, ("key", "Enter"))
        pane.wait_for(lambda: pane.row_text(23).startswith(PAUSE), "the pause")

    def leave(self, pane):
        pane.type("x")
        self.assertEqual(pane.wait_exit(), 0)

    def test_the_title_screen_then_the_menu_cell_for_cell(self):
        pane = self.at_menu()
        self.assertFalse(pane.cursor()[2], "cursor shown at the menu")
        self.leave(pane)

    def test_key_3_runs_obcmdf_through_cmd_and_the_menu_comes_back(self):
        self.tools.install("obcmdf", then="echo the tool wrote this & echo on more than one line")
        pane = self.at_menu()
        self.run_action(pane, "3")
        self.assertIn("the tool wrote this", "\n".join(pane.lines()))
        pane.type(" ")
        self.wait_for_picture(pane, pictures.menu_again(cleared_fg=7))
        self.leave(pane)
        self.assertEqual(self.tools.calls(), [["obcmdf"]])

    def test_each_action_runs_its_tool_with_the_names(self):
        cases = [("1", ["PAYROLL"], ["obedit", "PAYROLL.OBA"]),
                 ("2", ["PAYROLL"], ["compile", "PAYROLL"]),
                 ("4", ["INVOICE", "INVLIB"], ["ob2dll", "INVOICE.obc", "INVLIB.DLL"]),
                 ("5", ["CUSTOMER"], ["obdb", "CUSTOMER"]),
                 ("6", ["ERRORS"], ["obedit", "ERRORS.MSG"]),
                 ("5", ["-rf"], ["obdb", "./-rf"])]
        pane = self.at_menu()
        for key, names, call in cases:
            with self.subTest(key=key, names=names):
                calls_before = len(self.tools.calls())
                self.run_action(pane, key, *names)
                pane.type(" ")
                self.wait_for_picture(pane, pictures.menu_again(cleared_fg=7))
                self.assertEqual(self.tools.calls()[calls_before:], [call])
        self.leave(pane)

    def test_names_are_data_for_cmd(self):
        # Each would run another command, expand a variable or break the
        # quoting if cmd.exe read it; a double quote is refused with the bell.
        marker = os.path.join(self.tools.dir, "ran")
        hostile = ["a&mkdir ran", "b&&mkdir ran", "c^&mkdir ran", "(d)&mkdir ran", "%PATH%", "!PATH!", "e;f,g=h",
                   "i'j", "k%%l", "100%", "C:\\work\\", "x\\%PATH%"]
        self.tools.install_recorder("compile")
        pane = self.at_menu()
        for name in hostile:
            with self.subTest(name=name):
                calls_before = len(self.tools.calls())
                self.run_action(pane, "2", name)
                pane.type(" ")
                self.wait_for_picture(pane, pictures.menu_again(cleared_fg=7))
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", name]])
        self.run_action(pane, "2", 'm" & mkdir ran & "n')
        self.assertEqual(self.tools.calls()[-1], ["compile", "m & mkdir ran & n"])
        self.assertFalse(os.path.exists(marker), "a name ran a command")
        pane.type(" ")
        self.leave(pane)

    def test_ctrl_c_in_a_name_ends_with_break(self):
        pane = self.at_menu()
        pane.type("2")
        pane.wait_for(lambda: "Enter the" in pane.row_text(20), "the prompt")
        pane.type("ABC")
        pane.wait_for(lambda: "ABC" in pane.row_text(21), "the name")
        pane.type(("key", "C-c"))
        pane.wait_text("Hit any key to return to system")
        self.assertIn("ABC*Break*", pane.row_text(21))
        self.assertEqual(pane.wait_exit(pressing=" "), 130)
        self.assertEqual(self.tools.calls(), [])

    def test_x_clears_the_screen_and_ends_with_status_0(self):
        pane = self.at_menu()
        self.leave(pane)
        self.assertEqual([line.strip() for line in pane.lines()], [""] * 25)
        self.assertTrue(pane.cursor()[2], "cursor left hidden")


if __name__ == "__main__":
    unittest.main()
