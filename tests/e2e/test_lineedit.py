"""The line editor, judged by the name a stand-in tool receives and by its echo."""
import re
import unittest

import pictures
from harness import Session, StandInTools
from words_and_keys import (BACKSPACE, CTRL_END, CTRL_LEFT, CTRL_RIGHT, DELETE, END, ESC, F1, HOME, INSERT, LEFT, PAUSE,
                            RIGHT, TAB, UP)


class LineEditTest(unittest.TestCase):
    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)
        self.session = Session(env=self.tools.env(), cwd=self.tools.dir)
        self.addCleanup(self.session.close)
        self.session.wait_text(pictures.TITLE)
        self.session.send(" ")
        pictures.wait_for_picture(self.session, pictures.first_menu())

    def open_prompt(self, key="2"):
        self.session.send(key)
        self.session.wait_for(lambda: "Enter the" in self.session.row_text(20) and self.session.cursor()[2])

    def echo(self):
        """The 70 cells from (21, 17) on, where a name under key 1 is echoed."""
        cells = [self.session.cell(21, column)[:3] for column in range(17, 81)]
        return cells + [self.session.cell(22, column)[:3] for column in range(1, 7)]

    def cursor_shapes(self):
        return re.findall(rb"\x1b\[(\d) q", bytes(self.session.output))

    def next_cursor_shape(self, key):
        sent = len(self.cursor_shapes())
        self.session.send(key)
        self.session.wait_for(lambda: len(self.cursor_shapes()) > sent)
        return self.cursor_shapes()[-1]

    def test_editing_keys(self):
        # Key 2 hands the line to the tool as it is. Each list is sent piece
        # by piece; a piece of several keys arrives as typed ahead.
        cases = [
            (["ABC", HOME, "X"], "XBC"),
            (["ABC", HOME, INSERT, "X"], "XABC"),
            (["ABC", HOME, INSERT, INSERT, "X"], "XBC"),
            (["ABC", INSERT, LEFT, "X"], "ABX"),
            (["ABC", LEFT, LEFT, DELETE], "AC"),
            (["ABC", DELETE], "ABC"),
            (["ABC", BACKSPACE], "AB"),
            (["ABC", HOME, BACKSPACE], "BC"),
            (["ABC", HOME, END, "D"], "ABCD"),
            (["ABC" + HOME + "X" + END + "D"], "XBCD"),
            (["one two", CTRL_LEFT, "X"], "one Xwo"),
            (["one two", CTRL_LEFT, CTRL_LEFT, "X"], "Xne two"),
            (["one two", HOME, CTRL_RIGHT, "X"], "one Xwo"),
            (["one", HOME, CTRL_RIGHT, "X"], "oneX"),
            (["ABC", INSERT, HOME, "X"], "XBC"),
            (["AB", INSERT, ESC, "C" + HOME + "D"], "D"),
            (["ABC\x08"], "AB"),
            (["AB", UP, "C"], "ABC"),
            (["AB", RIGHT, "C"], "AB C"),
            (["ABC", ESC, "D"], "D"),
            (["ABCD", HOME, RIGHT, CTRL_END], "A"),
            (["AB", TAB, "C"], "AB      C"),
            (["AB", F1, "C"], "ABC"),
            (["A€B"], "AB"),
            (["café", BACKSPACE, "e"], "cafe"),
            (["éa", HOME, DELETE], "a"),
        ]
        for pieces, line in cases:
            with self.subTest(pieces=pieces):
                self.open_prompt()
                for piece in pieces:
                    self.session.keys(piece, quiet=0.1)
                    if piece == ESC:
                        # Else a lone Esc and the next key could read as one Alt key.
                        self.session.wait_for(lambda: self.session.row_text(21)[16:20] == " " * 4)
                self.session.send("\r")
                self.session.wait_for(lambda: self.session.row_text(23).startswith(PAUSE))
                self.assertEqual(self.tools.calls()[-1], ["compile", line])
                self.session.send(" ")
                pictures.wait_for_picture(self.session, pictures.menu_again(cleared_fg=7))

    def test_the_echo_wraps_to_the_next_row(self):
        self.open_prompt("1")
        name = "".join(chr(ord("A") + i % 26) for i in range(70))
        self.session.send(name)
        # 64 characters fill row 21 from column 17; the rest go on in row 22.
        self.session.wait_for(lambda: self.session.cursor() == (22, 7, True))
        self.assertEqual(self.echo(), [(ch, 15, 0) for ch in name])
        # A deletion at the start pulls the second row's text back across the edge.
        self.session.send(HOME + DELETE)
        self.session.wait_for(lambda: self.session.cursor() == (21, 17, True))
        self.session.settle()
        self.assertEqual(self.echo(), [(ch, 15, 0) for ch in name[1:] + " "])
        self.session.send("\r")
        self.session.wait_for(lambda: self.session.row_text(23).startswith(PAUSE))
        self.assertEqual(self.tools.calls(), [["obedit", name[1:] + ".OBA"]])

    def test_a_line_holds_at_most_255_characters(self):
        self.open_prompt()
        self.session.send("A" * 255)
        self.session.wait_for(lambda: self.session.cursor() == (24, 32, True))
        bells = self.session.screen.bells
        self.session.send("B")
        self.session.wait_for(lambda: self.session.screen.bells > bells)
        self.session.settle()
        # 255 characters from (21, 17) end at (24, 31).
        self.assertEqual(self.session.row_text(24)[:32], "A" * 31 + " ")
        self.assertFalse(any("B" in line for line in self.session.lines()[20:24]))
        self.assertEqual(self.session.cursor(), (24, 32, True))

    def test_the_cursor_is_shown_while_typing(self):
        self.open_prompt()
        for key, position in [("AB", (21, 19)), (LEFT, (21, 18)), (HOME, (21, 17)), (END, (21, 19))]:
            with self.subTest(key=key):
                self.session.send(key)
                self.session.wait_for(lambda: self.session.cursor() == (*position, True))
        self.session.send("\r")
        self.session.wait_for(lambda: self.session.row_text(23).startswith(PAUSE))
        self.assertFalse(self.session.cursor()[2], "cursor shown at the pause")

    def test_the_cursor_shape_tells_the_mode_and_is_given_back(self):
        self.open_prompt()
        insert_shape = self.next_cursor_shape(INSERT)
        self.assertNotEqual(self.next_cursor_shape(INSERT), insert_shape)
        self.session.send("\r")
        pictures.wait_for_picture(self.session, pictures.menu_again(cleared_fg=15))
        self.session.send("x")
        self.assertEqual(self.session.wait_exit(), 0)
        self.assertEqual(self.cursor_shapes()[-1], b"0")


if __name__ == "__main__":
    unittest.main()
