"""The title screen, the menu and its key loop, seen through a terminal emulator."""
import unittest

import pictures
from harness import Session, StandInTools
from words_and_keys import ALT_F1, ALT_UP, CTRL_RIGHT, CTRL_UP, F5, INSERT, UP



class MenuTest(unittest.TestCase):
    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def start(self):
        self.session = Session(env=self.tools.env(), cwd=self.tools.dir)
        self.addCleanup(self.session.close)
        pictures.wait_for_picture(self.session, pictures.title_screen())

    def open_menu(self):
        self.start()
        self.session.send("a")
        pictures.wait_for_picture(self.session, pictures.first_menu())

    def assert_cursor_hidden(self):
        self.assertFalse(self.session.cursor()[2], "cursor shown")

    def assert_still_running(self):
        self.assertIsNone(self.session.proc.poll(), "obmenu ended")

    def test_title_screen(self):
        self.start()
        self.session.settle()
        pictures.wait_for_picture(self.session, pictures.title_screen(), limit=0)
        self.assert_cursor_hidden()
        self.assertEqual(self.session.screen.unexpected_sgr, [])

    def test_any_key_on_the_title_screen_only_opens_the_menu(self):
        # Digits inside a key's sequence must not reach the menu as keys of their own.
        for key in ["a", "X", "\r", F5, INSERT, CTRL_RIGHT]:
            with self.subTest(key=key):
                self.start()
                self.session.send(key)
                pictures.wait_for_picture(self.session, pictures.first_menu())
                self.session.settle()
                pictures.wait_for_picture(self.session, pictures.first_menu(), limit=0)
                self.assert_cursor_hidden()
                self.assert_still_running()
                self.assertEqual(self.tools.calls(), [])

    def test_a_key_without_a_pc_code_leaves_the_title_screen(self):
        self.start()
        self.session.keys(CTRL_UP)
        pictures.wait_for_picture(self.session, pictures.title_screen(), limit=0)
        self.session.send("a")
        pictures.wait_for_picture(self.session, pictures.first_menu())

    def test_keys_that_select_nothing_write_next_to_nothing(self):
        self.open_menu()
        self.session.settle()
        # Alt-F1 and Alt-Up are extended keys; Esc with "z" is Esc, then "z";
        # Ctrl-C, Ctrl-Z and Ctrl-\ are keys, not signals.
        keys = ["\x1b", "z", "\x1bz", "7", "0", "\r", " ", ALT_F1, ALT_UP, "\x1bOP", F5, INSERT, UP, CTRL_UP,
                "\x03", "\x1a", "\x1c"]
        for key in keys:
            with self.subTest(key=key):
                written = len(self.session.output)
                self.session.keys(key)
                self.assertLessEqual(len(self.session.output) - written, 8, bytes(self.session.output[written:]))
                pictures.wait_for_picture(self.session, pictures.first_menu(), limit=0)
        self.assert_still_running()
        self.assertEqual(self.tools.calls(), [])
        # The loop still reads menu keys.
        self.session.send("1")
        self.session.wait_text(" Enter the program to edit (Without extension) ")

    def test_an_abandoned_action_repaints_backdrop_and_menu(self):
        # The prompt's read leaves white on black set, so the clear before
        # the backdrop blanks in those colours.
        cases = [["1", "\r"], ["2", "\r"], ["4", "\r"], ["4", "INVOICE\r", "\r"], ["5", "\r"], ["6", "\r"]]
        for keys in cases:
            with self.subTest(keys=keys):
                self.open_menu()
                for key in keys:
                    self.session.keys(key)
                pictures.wait_for_picture(self.session, pictures.menu_again(cleared_fg=15))
                self.assert_cursor_hidden()
                self.assertNotIn(b"Press any key", self.session.output)
                self.assertEqual(self.tools.calls(), [])

    def test_exit_clears_the_screen_and_gives_the_terminal_back(self):
        for key in ["x", "X"]:
            with self.subTest(key=key):
                self.open_menu()
                self.session.send(key)
                self.assertEqual(self.session.wait_exit(), 0)
                self.assertEqual(self.session.modes_now(), self.session.modes_before)
                self.assertEqual(self.session.cursor(), (1, 1, True))
                # Cleared in the menu's last colours; row 25 blanked in light grey.
                cleared = pictures.Picture(8, 0)
                cleared.put(25, 1, " " * 80, 7, 0)
                pictures.wait_for_picture(self.session, cleared, limit=0)

    def test_a_wrong_argument_ends_before_anything_is_painted(self):
        # The message and the hint are all the terminal gets; its modes are not touched.
        for args, message in [(["--bogus"], b"unknown option '--bogus'"), (["-x", "--help"], b"unknown option '-x'"),
                              (["NAME"], b"unexpected argument 'NAME'")]:
            with self.subTest(args=args):
                self.session = Session(env=self.tools.env(), cwd=self.tools.dir, args=args)
                self.addCleanup(self.session.close)
                self.assertEqual(self.session.wait_exit(), 2)
                self.assertEqual(bytes(self.session.output),
                                 b"obmenu: " + message + b"\r\nTry 'obmenu --help' for more information.\r\n")
                self.assertEqual(self.session.modes_now(), self.session.modes_before)

    def test_end_of_input_ends_with_status_0(self):
        self.open_menu()
        self.session.hang_up()
        self.assertEqual(self.session.proc.wait(timeout=10), 0)


if __name__ == "__main__":
    unittest.main()
