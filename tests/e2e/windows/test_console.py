"""obmenu.exe in the Windows console, as Wine gives it to a tmux pane: the
screens cell for cell, the actions through Wine's cmd.exe with stand-in .cmd
tools, names that cmd.exe must not read, Break and the way out."""
import os
import unittest

from wine_pane import HIT_ANY_KEY, WineTestCase


class WineConsoleTest(WineTestCase):
    def test_the_title_screen_then_the_menu_cell_for_cell(self):
        pane = self.at_menu()
        self.assertFalse(pane.cursor()[2], "cursor shown at the menu")
        self.leave(pane)

    def test_key_3_runs_obcmdf_through_cmd_and_the_menu_comes_back(self):
        self.tools.install("obcmdf", then="echo the tool wrote this & echo on more than one line")
        pane = self.at_menu()
        self.run_action(pane, "3")
        self.assertIn("the tool wrote this", "\n".join(pane.lines()))
        self.back_to_menu(pane)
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
                self.back_to_menu(pane)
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
                self.back_to_menu(pane)
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", name]])
        self.run_action(pane, "2", 'm" & mkdir ran & "n')
        self.assertEqual(self.tools.calls()[-1], ["compile", "m & mkdir ran & n"])
        self.assertFalse(os.path.exists(marker), "a name ran a command")
        pane.type(" ")
        self.leave(pane)

    def test_ctrl_c_in_a_name_ends_with_break(self):
        pane = self.at_menu()
        pane.type("2")
        self.wait_for_prompt(pane)
        pane.type("ABC")
        pane.wait_for(lambda: "ABC" in pane.row_text(21), "the name")
        pane.type(("key", "C-c"))
        pane.wait_text(HIT_ANY_KEY)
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
