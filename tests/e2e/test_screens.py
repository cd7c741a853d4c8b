"""The four screens of a session (title, menu, a prompt, the menu after the
action) cell for cell and colour for colour, on terminals with and without
REP, under TERMs that erase in the current colours and ones that do not,
and in tmux."""
import re
import shutil
import time
import unittest

import pyte

import pictures
from harness import PcScreen, Session, StandInTools
from test_real_keys import Tmux

PROMPT = " Enter the program to edit (Without extension) "
REPEAT = re.compile(rb"\x1b\[\d*b")
ERASE = re.compile(rb"\x1b\[\d*[XKJ]")


def session_pictures():
    """The screens of the session and the key that leads to the next."""
    prompt = pictures.first_menu().box(20, 15, 22, 65, 14, 0)
    prompt.put(20, 17, PROMPT, 14, 0)
    return [(pictures.title_screen(), " "), (pictures.first_menu(), "1"), (prompt, "\r"),
            (pictures.menu_again(cleared_fg=15), None)]


class EmulatorTest(unittest.TestCase):
    # terminal, TERM, whether REP and erasing are to be used
    CASES = [
        ("with REP", "xterm-256color", True, True),
        ("without REP", "xterm-256color", False, True),
        ("with REP", "screen-256color", True, False),
        ("without REP", "tmux-256color", False, False),
        ("without REP", "no-such-terminal", False, False),
    ]

    def test_every_screen_shows_every_cell(self):
        tools = StandInTools()
        self.addCleanup(tools.close)
        for kind, term, repeat, erase in self.CASES:
            with self.subTest(terminal=kind, term=term):
                session = Session(env={**tools.env(), "TERM": term}, cwd=tools.dir, repeat=repeat)
                self.addCleanup(session.close)
                for picture, key in session_pictures():
                    pictures.wait_for_picture(session, picture)
                    if key:
                        session.send(key)
                session.settle()
                pictures.wait_for_picture(session, pictures.menu_again(cleared_fg=15), limit=0)
                output = bytes(session.output)
                self.assertEqual(session.screen.unexpected_sgr, [])
                # The probe's own REP aside, REP goes out only where the probe showed it works.
                self.assertEqual(len(REPEAT.findall(output)) > 1, repeat)
                self.assertEqual(bool(ERASE.search(output)), erase)

    def test_keys_typed_during_the_probe_are_kept(self):
        session = Session(repeat=True)
        self.addCleanup(session.close)
        session.terminal.answers.delay = None
        session.wait_for(lambda: b"\x1b[6n" in session.output)
        session.send(" ")
        session.send("\x1b[1;3R")
        # The space opens the menu; the answer says REP works.
        pictures.wait_for_picture(session, pictures.first_menu())
        self.assertGreater(len(REPEAT.findall(bytes(session.output))), 1)

    def test_no_answer_to_the_probe_means_no_rep(self):
        session = Session(repeat=True)
        self.addCleanup(session.close)
        session.terminal.answers.delay = None
        pictures.wait_for_picture(session, pictures.title_screen())
        self.assertEqual(len(REPEAT.findall(bytes(session.output))), 1)


class TmuxTest(unittest.TestCase):
    """tmux draws what it understands of the output; its picture, colours
    included, is read back through capture-pane into a screen model. Under
    the TERMs tmux sets, which do not erase in the current colours: the
    pane's capture leaves out erased cells at the end of a row."""

    def setUp(self):
        if shutil.which("tmux") is None:
            self.fail("tmux is not installed (scripts/deps installs it): these tests need it")
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def shown(self, pane):
        capture = pane.tmux("capture-pane", "-p", "-e", "-N")
        screen = PcScreen(80, 25)
        screen.select_graphic_rendition = self.colours(screen)
        stream = pyte.ByteStream(screen)
        for row, line in enumerate(capture.split("\n")[:25]):
            stream.feed(f"\x1b[{row + 1};1H".encode() + line.encode())
        return screen

    @staticmethod
    def colours(screen):
        """tmux writes the default colours as 39 and 49."""
        plain = PcScreen.select_graphic_rendition.__get__(screen)

        def select(*attrs, **kwargs):
            plain(*(0 if a in (39, 49) else a for a in attrs), **kwargs)
        return select

    def test_every_screen_shows_every_cell(self):
        for term in ["tmux-256color", "screen"]:
            with self.subTest(term=term):
                pane = Tmux(term, self.tools.env()["PATH"])
                self.addCleanup(pane.close)
                for picture, key in session_pictures():
                    self.wait_for_picture(pane, picture)
                    if key:
                        pane.tmux("send-keys", *(["Enter"] if key == "\r" else ["-l", key]))

    def wait_for_picture(self, pane, picture, limit=10):
        end = time.monotonic() + limit
        while True:
            screen = self.shown(pane)
            found = pictures.differences(_Shown(screen), picture)
            if not found:
                return
            if time.monotonic() > end:
                raise AssertionError(f"{len(found)} cells differ:\n" + "\n".join(found[:20]))
            time.sleep(0.1)


class _Shown:
    """A screen read back from tmux, as pictures.differences reads a session."""

    def __init__(self, screen):
        self.screen = screen

    def cell(self, row, column):
        ch = self.screen.buffer[row - 1][column - 1]
        return ch.data, ch.fg, ch.bg, ch.bold

    def lines(self):
        return self.screen.display


if __name__ == "__main__":
    unittest.main()
