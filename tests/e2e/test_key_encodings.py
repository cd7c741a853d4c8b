"""Keys in the encodings terminals send beyond the legacy ones: xterm's
modifyOtherKeys, the progressive keyboard protocol, st's editing keys, and
the key strings of the terminfo entry that TERM names. Each is judged where
it ends up: the name a stand-in tool receives, *Break*, the program's end."""
import subprocess
import unittest

import pictures
from harness import Session, StandInTools
from words_and_keys import HIT_ANY_KEY, PAUSE

BREAK_STATUS = 130  # as after a plain Ctrl-C

HOME, RIGHT, LEFT = "\x1b[H", "\x1b[C", "\x1b[D"
# The same name in each encoding, with releases and repeats among the keys.
PROTOCOL_NAME = [
    "\x1b[27;2;78~",              # N, modifyOtherKeys
    "\x1b[101u\x1b[101;1:3u",     # e, the protocol's "all keys as escape codes", and its release
    "\x1b[119:87;2u",             # W, with the shifted key
    "\x1b[49;2;33u",              # !, by the text sent with it
    "\x1b[27;2;95~",              # _, modifyOtherKeys
    "\x1b[233u",                  # é
    "\x1b[0;;98:99u",             # b and c, the text of one key
    "\x1b[57401u",                # 2 on the keypad
    "\x1b[97;1:2u\x1b[97;1:3u",   # a, repeated, released
    "\x1b[57441;2u\x1b[57441;2:3u",  # Shift alone, pressed and released
    "\x1b[88;2u",                 # X, formatOtherKeys
]
PROTOCOL_NAME_TYPED = "NeW!_ébc2aX"


def have_terminfo(term):
    return subprocess.run(["infocmp", term], capture_output=True).returncode == 0


class KeyEncodingsTest(unittest.TestCase):
    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def start(self, term="xterm-256color"):
        if not have_terminfo(term):
            self.fail(f"no terminfo entry for {term} (scripts/deps installs ncurses-term)")
        self.session = Session(env={**self.tools.env(), "TERM": term}, cwd=self.tools.dir)
        self.addCleanup(self.session.close)
        self.session.wait_text(pictures.TITLE)
        self.session.send(" ")
        pictures.wait_for_picture(self.session, pictures.first_menu())
        return self.session

    def open_prompt(self):
        self.session.send("2")
        self.session.wait_for(lambda: "Enter the" in self.session.row_text(20) and self.session.cursor()[2])

    def name_given(self, pieces, enter="\r"):
        """Types the pieces into the compile prompt, each one write, then
        Enter; gives the name the tool received, and goes back to the menu."""
        self.open_prompt()
        for piece in pieces:
            self.session.keys(piece, quiet=0.1)
        self.session.send(enter)
        self.session.wait_for(lambda: self.session.row_text(23).startswith(PAUSE))
        name = self.tools.calls()[-1][1]
        self.session.send(" ")
        pictures.wait_for_picture(self.session, pictures.menu_again(cleared_fg=7))
        return name

    def test_a_name_typed_in_protocol_forms_reaches_the_tool(self):
        self.start()
        with self.subTest("key by key"):
            self.assertEqual(self.name_given(PROTOCOL_NAME, enter="\x1b[13u"), PROTOCOL_NAME_TYPED)
        with self.subTest("all in one write"):
            self.assertEqual(self.name_given(["".join(PROTOCOL_NAME)], enter="\x1b[27;5;13~"), PROTOCOL_NAME_TYPED)
        with self.subTest("the protocol's Esc needs no pause"):
            self.assertEqual(self.name_given(["OLDNAME\x1b[27uNEW"]), "NEW")
        with self.subTest("its keypad and editing keys"):
            keys = ["abcdef", "\x1b[57423u", "\x1b[57418u", "\x1b[57426u", "\x1b[1;1:3C", "\x1b[57425u", "XY"]
            self.assertEqual(self.name_given(keys), "aXYcdef")

    def test_ctrl_c_in_each_encoding_breaks_off(self):
        for ctrl_c in ["\x1b[99;5u", "\x1b[99;6u", "\x1b[99;69u", "\x1b[27;5;99~", "\x1b[99;5:2u"]:
            with self.subTest(ctrl_c=ctrl_c):
                session = self.start()
                self.open_prompt()
                session.keys("ABC", quiet=0.1)
                session.send(ctrl_c)
                session.wait_for(lambda: session.row_text(22).startswith(HIT_ANY_KEY))
                self.assertEqual(session.row_text(21)[16:26], "ABC*Break*")
                self.assertEqual(session.press_until_exit(), BREAK_STATUS)
                self.assertEqual(self.tools.calls(), [])
                session.close()

    def test_a_released_ctrl_c_is_no_break(self):
        self.start()
        self.assertEqual(self.name_given(["AB", "\x1b[99;5:3u", "C"]), "ABC")

    def test_shift_x_in_each_encoding_exits_from_the_menu(self):
        # With the protocol's release of the key first, which ends nothing.
        cases = [("\x1b[27;2;88~", ""), ("\x1b[88;2u", ""), ("\x1b[120;2u", "\x1b[120;2:3u"),
                 ("\x1b[120;65u", "\x1b[120;65:3u")]
        for shift_x, release in cases:
            with self.subTest(shift_x=shift_x):
                session = self.start()
                session.keys(release)
                self.assertIsNone(session.proc.poll())
                pictures.wait_for_picture(session, pictures.first_menu(), limit=0)
                session.send(shift_x)
                self.assertEqual(session.wait_exit(), 0)
                self.assertEqual([line.strip() for line in session.lines()], [""] * 25)
                session.close()

    def test_st_editing_keys_under_its_term(self):
        # st's Insert, Delete and Ctrl-End in its numeric keypad mode.
        cases = [
            (["abcdef", HOME, RIGHT, "\x1b[P"], "acdef"),
            (["abcdef", LEFT, LEFT, "\x1b[4h", "XY"], "abcdXYef"),
            (["abcdef", HOME, RIGHT, RIGHT, "\x1b[J"], "ab"),
            (["abcdef", HOME, "\x1b[4h", "X", "\x1b[4~", "g"], "Xabcdefg"),
        ]
        self.start("st-256color")
        for keys, name in cases:
            with self.subTest(keys=keys):
                self.assertEqual(self.name_given(keys), name)

    def test_the_entrys_key_strings_win(self):
        # cons25 sends CSI L for Insert, which st's table reads as Ctrl-Insert;
        # sun sends CSI 247 z, which no table knows. Under TERM=xterm-256color
        # both leave overwrite mode on.
        keys = {"cons25": "\x1b[L", "sun": "\x1b[247z"}
        for term, insert in keys.items():
            for session_term, name in [(term, "XYabcdef"), ("xterm-256color", "XYcdef")]:
                with self.subTest(term=term, under=session_term):
                    session = self.start(session_term)
                    self.assertEqual(self.name_given(["abcdef", HOME, insert, "XY"]), name)
                    session.close()


if __name__ == "__main__":
    unittest.main()
