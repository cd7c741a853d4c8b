"""Key records as Windows' keyboard and conhost's paste make them, and mouse
records as conhost reports clicks, written into the console that obmenu.exe
shares with a stand-in tool, and the input mode an earlier program may leave
in that console."""
import os
import unittest

from wine_pane import CONSOLE_PROBE, WineTestCase, windows_path

# The input mode's flag for keys as escape sequences.
VT_INPUT = 0x200
# Its flags for mouse records, and for quick edit, which takes clicks for a selection.
MOUSE_INPUT, QUICK_EDIT, EXTENDED_FLAGS = 0x10, 0x40, 0x80


class KeyRecordTest(WineTestCase):
    def type_through_a_tool(self, pane, *keys):
        """Key 3 runs obcmdf, which writes the keys into the console: they are
        read once it has ended, the first by the pause."""
        self.tools.install("obcmdf", then=f'"{windows_path(CONSOLE_PROBE)}" keys {" ".join(keys)}')
        pane.type("3")

    def test_characters_that_come_with_the_release_of_alt(self):
        # Alt+130 on the keypad is é; ñ and € pasted, where no key makes
        # them, come the same way; € is not in code page 437: the bell, and
        # the name goes without it.
        cases = [(["N", "alt:130", "X"], "N\u00e9X"),
                 (["paste:F1", "A", "paste:20AC", "B"], "\u00f1AB")]
        self.tools.install_recorder("compile")
        pane = self.at_menu()
        for keys, name in cases:
            with self.subTest(name=name):
                calls_before = len(self.tools.calls())
                self.type_through_a_tool(pane, "z", "2", *keys, "enter")
                pane.wait_for(lambda: len(self.tools.calls()) == calls_before + 2, "obcmdf, then compile")
                self.assertEqual(self.tools.calls()[calls_before:], [["obcmdf"], ["compile", name]])
                self.back_to_menu(pane)
        self.leave(pane)

    def test_mouse_records_are_clicks(self):
        # After obcmdf: a click is the pause's key; on an empty row, the
        # wheel and the right button on item 4 are nothing; a click on item 5
        # opens its prompt, and one on the name's second character puts the
        # cursor there.
        self.tools.install_recorder("obdb")
        pane = self.at_menu()
        self.type_through_a_tool(pane, "click:24,1", "click:14,40", "wheel:10,40", "right:11,40", "click:12,40",
                                 "ABCD", "click:21,18", "x", "enter")
        pane.wait_for(lambda: len(self.tools.calls()) == 2, "obcmdf, then obdb")
        self.assertEqual(self.tools.calls(), [["obcmdf"], ["obdb", "AxCD"]])
        self.back_to_menu(pane)
        self.leave(pane)

    def test_a_drag_from_one_target_to_another_is_nothing(self):
        # After obcmdf: item 5 to item 6 is nothing; along item 5's row it
        # is item 5; from the name to the prompt's words nothing, and within
        # the name the cursor goes where the button is released.
        self.tools.install_recorder("obdb")
        pane = self.at_menu()
        self.type_through_a_tool(pane, "click:24,1", "drag:12,40,13,40", "drag:12,20,12,60", "ABCD",
                                 "drag:21,18,20,18", "drag:21,17,21,19", "x", "enter")
        pane.wait_for(lambda: len(self.tools.calls()) == 2, "obcmdf, then obdb")
        self.assertEqual(self.tools.calls(), [["obcmdf"], ["obdb", "ABxD"]])
        self.back_to_menu(pane)
        self.leave(pane)

    def test_a_button_held_across_a_tool_is_forgotten(self):
        # The first obcmdf leaves the button pressed on item 3 at the pause,
        # and runs obcmdf again; after that one the mouse moves and the
        # button is released at the pause: neither is its key. 5 is, and 6
        # opens the prompt for a message file.
        second = os.path.join(self.tools.dir, "second")
        probe = windows_path(CONSOLE_PROBE)
        self.tools.install("obcmdf", then="\n".join([
            f'if exist "{windows_path(second)}" goto again', f'echo.>"{windows_path(second)}"',
            f'"{probe}" keys press:10,40 z 3', "goto :eof", ":again",
            f'"{probe}" keys move:24,1 release:24,1 5 6 AB enter']))
        self.tools.install_recorder("obedit")
        pane = self.at_menu()
        pane.type("3")
        pane.wait_for(lambda: len(self.tools.calls()) == 3, "obcmdf twice, then obedit")
        self.assertEqual(self.tools.calls(), [["obcmdf"], ["obcmdf"], ["obedit", "AB.MSG"]])
        self.back_to_menu(pane)
        self.leave(pane)

    def test_with_no_mouse_mouse_records_are_nothing(self):
        self.tools.install_recorder("obdb")
        pane = self.at_menu(args=["--no-mouse"])
        self.type_through_a_tool(pane, "click:24,1", "z", "click:12,40", "5", "AB", "enter")
        pane.wait_for(lambda: len(self.tools.calls()) == 2, "obcmdf, then obdb")
        self.assertEqual(self.tools.calls(), [["obcmdf"], ["obdb", "AB"]])
        self.back_to_menu(pane)
        self.leave(pane)

    def test_mouse_input_and_no_quick_edit_only_while_the_menu_reads_keys(self):
        log, in_tool = (os.path.join(self.tools.dir, name) for name in ("modes.log", "in-tool.log"))
        self.tools.install("obcmdf", then=f'"{windows_path(CONSOLE_PROBE)}" input-mode "{windows_path(in_tool)}"')

        def input_modes():
            with open(log) as modes:
                return [int(line.split()[1], 16) for line in modes if line.startswith("modes ")]

        # With --no-mouse, the mouse and quick edit stay as the console had them.
        flags = MOUSE_INPUT | EXTENDED_FLAGS | QUICK_EDIT
        for args, menu_mode in [((), lambda mode, found: mode & flags == MOUSE_INPUT | EXTENDED_FLAGS),
                                (("--no-mouse",), lambda mode, found: mode & flags == found & flags)]:
            with self.subTest(args=args):
                pane = self.at_menu(probe=[log], args=args)
                found = input_modes()[0]
                pane.wait_for(lambda: len(input_modes()) > 1, "the menu's input mode")
                self.assertTrue(menu_mode(input_modes()[1], found), f"{input_modes()[1]:x}, found {found:x}")
                self.run_action(pane, "3")
                with open(in_tool) as modes:
                    self.assertEqual(int(modes.read().split()[-1], 16), found, "the tool got another input mode")
                self.back_to_menu(pane)
                self.leave(pane)
                self.assertEqual(input_modes()[-1], found, "the input mode not put back as found")

    def test_quick_edit_the_console_did_not_tell_of_is_given_back_on(self):
        # A mode set without its extended flags says nothing of quick edit:
        # the tool and the shell after the menu get it on, as Windows starts
        # a console. With --no-mouse the mode is as found.
        log, in_tool = (os.path.join(self.tools.dir, name) for name in ("modes.log", "in-tool.log"))
        self.tools.install("obcmdf", then=f'"{windows_path(CONSOLE_PROBE)}" input-mode "{windows_path(in_tool)}"')

        def input_modes():
            with open(log) as modes:
                return [int(line.split()[1], 16) for line in modes if line.startswith("modes ")]

        for args, given_back in [((), lambda found: found | EXTENDED_FLAGS | QUICK_EDIT),
                                 (("--no-mouse",), lambda found: found)]:
            with self.subTest(args=args):
                pane = self.at_menu(probe=[log, "quick-edit-untold"], args=args)
                found = input_modes()[0]
                self.assertFalse(found & (EXTENDED_FLAGS | QUICK_EDIT), f"found {found:x}")
                self.run_action(pane, "3")
                with open(in_tool) as modes:
                    self.assertEqual(int(modes.read().split()[-1], 16), given_back(found), "the tool's input mode")
                self.back_to_menu(pane)
                self.leave(pane)
                self.assertEqual(input_modes()[-1], given_back(found), "the input mode at the end")

    def test_vt_input_left_on_by_an_earlier_program_is_off_while_the_menu_reads_keys(self):
        log = os.path.join(self.tools.dir, "modes.log")

        def input_modes():
            with open(log) as modes:
                return [int(line.split()[1], 16) for line in modes if line.startswith("modes ")]

        pane = self.at_menu(probe=[log, "vt-input"])
        found = input_modes()[0]
        self.assertTrue(found & VT_INPUT, "the earlier program did not leave VT input on")
        pane.wait_for(lambda: any(not mode & VT_INPUT for mode in input_modes()), "VT input switched off")
        # Left is a key, not ESC [ D in the name.
        pane.type("2")
        self.wait_for_prompt(pane)
        pane.type("AC", ("key", "Left"), "B", ("key", "Enter"))
        pane.wait_for(lambda: self.tools.calls() == [["compile", "AB"]], "compile AB")
        self.back_to_menu(pane)
        self.leave(pane)
        self.assertEqual(input_modes()[-1], found, "the input mode not put back as found")


if __name__ == "__main__":
    unittest.main()
