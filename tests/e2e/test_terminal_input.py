"""What a terminal sends besides keys, and characters the locale cannot
carry: a tool that crashed may leave mouse tracking on or a terminal's
answer on its way, and none of it may select, type or ring anything."""
import os
import signal
import time
import unittest

import faultkit
import pictures
from harness import StandInTools
from words_and_keys import PAUSE

PROMPT_ROW = 20

# Each with bytes that, read as keys, would end the program, open an action
# or type into a name.
REPORTS = [
    ("X10 click at column 56, row 15", b"\x1b[M X/"),
    ("X10 click at column 17", b"\x1b[M 1/"),
    ("X10 release past column 95", b"\x1b[M#\x80\xff"),
    ("SGR click beside the items", b"\x1b[<0;70;15M\x1b[<0;70;15m"),
    ("SGR right click on the Exit item", b"\x1b[<2;56;15M\x1b[<2;56;15m"),
    ("SGR wheel over the Exit item", b"\x1b[<64;56;15M\x1b[<65;56;15M"),
    ("OSC colour answer ended by ST", b"\x1b]11;rgb:1111/2222/3333\x1b\\"),
    ("OSC colour answer ended by BEL", b"\x1b]10;rgb:ffff/ffff/ffff\x07"),
    ("OSC clipboard answer", b"\x1b]52;c;MTIzNDU2eFg=\x07"),
    ("DCS status answer", b"\x1bP1$r0;1m\x1b\\"),
    ("DCS capability answer", b"\x1bP1+r544e=787465726d\x1b\\"),
    ("APC", b"\x1b_Gi=31;OK\x1b\\"),
    ("PM", b"\x1b^1x\x1b\\"),
    ("SOS", b"\x1bX1x2\x1b\\"),
    ("device attributes", b"\x1b[?62;1;6c"),
    ("cursor position", b"\x1b[15;56R"),
    ("keyboard protocol flags", b"\x1b[?1u"),
    ("synchronized output mode", b"\x1b[?2026;2$y"),
]

# An OSC that never ends, with a body of menu keys.
NEVER_ENDING_OSC = b"\x1b]11;rgb:" + b"123456xX" * 8192


class TerminalInputTest(unittest.TestCase):
    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def start(self, env=None):
        self.session = faultkit.Run(env={**self.tools.env(), **(env or {})}, cwd=self.tools.dir)
        self.addCleanup(self.session.close)
        faultkit.start_at_menu(self.session)
        return self.session

    def open_prompt(self):
        self.session.send("2")
        self.session.wait_for(lambda: "Enter the" in self.session.row_text(PROMPT_ROW) and self.session.cursor()[2])

    def run_name(self, *pieces):
        """Types the pieces into the compile prompt, one write each with a
        pause after it, then Enter; gives the line the tool received."""
        self.open_prompt()
        for piece in pieces:
            faultkit.flood(self.session, piece)
            self.session.settle(0.2)
        self.session.send("\r")
        self.session.wait_for(lambda: self.session.row_text(23).startswith(PAUSE))
        line = self.tools.calls()[-1]
        self.session.send(" ")
        self.session.wait_text(pictures.EXIT_ITEM)
        self.session.settle()
        return line

    def test_reports_at_the_menu_change_nothing(self):
        for name, report in REPORTS + [("never-ending OSC", NEVER_ENDING_OSC)]:
            with self.subTest(report=name):
                session = self.start()
                pictures.wait_for_picture(session, pictures.first_menu())
                calls, bells = len(self.tools.calls()), session.screen.bells
                faultkit.flood(session, report)
                session.settle(0.2)
                pictures.wait_for_picture(session, pictures.first_menu(), limit=0)
                self.assertFalse(session.cursor()[2], "cursor shown at the menu")
                self.assertEqual(session.screen.bells, bells)
                self.assertEqual(self.tools.calls()[calls:], [])
                # Decoding goes on: the menu still takes its keys.
                self.open_prompt()
                session.close()

    def test_reports_inside_a_name_type_nothing(self):
        self.start()
        for name, report in REPORTS:
            with self.subTest(report=name):
                bells = self.session.screen.bells
                self.assertEqual(self.run_name(b"AB" + report + b"C"), ["compile", "ABC"])
                self.assertEqual(self.session.screen.bells, bells)

    def test_a_never_ending_osc_inside_a_name_is_dropped_and_typing_goes_on(self):
        self.start()
        self.assertEqual(self.run_name(b"AB" + NEVER_ENDING_OSC, b"C"), ["compile", "ABC"])

    def test_outside_utf8_a_character_beyond_ascii_is_refused(self):
        # What the screen can show of it is a stand-in, not what a tool would get.
        session = self.start(env={"LC_ALL": "C", "LANG": "C"})
        bells = session.screen.bells
        self.assertEqual(self.run_name("café".encode(), b"!"), ["compile", "caf!"])
        self.assertEqual(session.screen.bells, bells + 1)

    def test_a_paste_into_a_full_line_rings_once(self):
        session = self.start()
        self.open_prompt()
        session.send("A" * 255)
        session.wait_for(lambda: session.cursor() == (24, 32, True))
        session.settle()
        bells = session.screen.bells
        # Held up meanwhile, the program finds the whole paste waiting in one
        # read (the terminal holds 4 KiB of input).
        os.kill(session.proc.pid, signal.SIGSTOP)
        session.send("b" * 2000)
        time.sleep(0.2)
        os.kill(session.proc.pid, signal.SIGCONT)
        session.settle()
        self.assertEqual(session.screen.bells, bells + 1)
        # The line is kept: 255 characters from (21, 17) end at (24, 31).
        self.assertEqual("".join(session.lines()[20:24])[16:16 + 256], "A" * 255 + " ")
        self.assertEqual(session.cursor(), (24, 32, True))


if __name__ == "__main__":
    unittest.main()
