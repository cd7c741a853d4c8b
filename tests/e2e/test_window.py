"""The terminal's window beside the 80x25 screen: a window too small for the
cursor shows the picture shifted to it, a window change leaves nothing of
the old picture beyond the screen, and a burst of changes is painted once."""
import random
import shutil
import unittest

import pictures
from harness import Session, StandInTools
from test_faults import compile_prompt
from test_real_keys import Tmux
from words_and_keys import PAUSE


def shifted_differences(session, picture, rows, columns):
    """The cells of the window that show otherwise than the picture shifted
    up `rows` and left `columns`."""
    found = []
    for row in range(1, min(session.rows, pictures.ROWS - rows) + 1):
        for column in range(1, min(session.columns, pictures.COLUMNS - columns) + 1):
            shown, wanted = session.cell(row, column)[:3], picture.cells[row + rows - 1][column + columns - 1]
            if pictures.look(shown) != pictures.look(wanted):
                found.append(f"({row},{column}) shows {shown}, expected {wanted}")
    return found


class SmallWindowTest(unittest.TestCase):
    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def session(self, rows, columns):
        """At the menu, whose top left the window shows."""
        session = Session(rows=rows, columns=columns, env=self.tools.env(), cwd=self.tools.dir)
        self.addCleanup(session.close)
        session.wait_for(lambda: not shifted_differences(session, pictures.title_screen(), 0, 0))
        session.send(" ")
        session.wait_for(lambda: not shifted_differences(session, pictures.first_menu(), 0, 0))
        return session

    def test_a_name_typed_below_the_window_is_in_view(self):
        session = self.session(20, 70)
        session.send("2")
        session.wait_for(lambda: session.cursor() == (20, 17, True))
        session.send("ABC")
        # Row 21 is the window's last; row 1 is clipped away above it.
        session.wait_for(lambda: session.cursor() == (20, 20, True))
        session.settle()
        self.assertEqual(shifted_differences(session, compile_prompt("ABC"), 1, 0), [])
        self.assertEqual(session.row_text(20)[16:19], "ABC")
        self.assertIn(pictures.TITLE, session.row_text(1))
        # At the pause the hidden cursor stands below its words, on row 24:
        # the screen moves up four rows, and the words are on the window's
        # last row but one.
        session.send("\r")
        session.wait_for(lambda: self.tools.calls() == [["compile", "ABC"]])
        session.wait_for(lambda: session.row_text(19).startswith(PAUSE))
        # Back at the menu, whose hidden cursor is in view, the screen is at the top left again.
        session.send(" ")
        session.wait_for(lambda: not shifted_differences(session, pictures.menu_again(cleared_fg=7), 0, 0))

    def test_a_window_narrower_than_the_cursors_column_shows_it(self):
        session = self.session(25, 30)
        session.send("2")
        # The prompt's cursor is at column 17: in view, nothing shifted.
        session.wait_for(lambda: session.cursor() == (21, 17, True))
        session.send("ABCDEFGHIJKLMNOPQRST")
        # Column 37 is the cursor's: the screen moves seven columns left.
        session.wait_for(lambda: session.cursor() == (21, 30, True))
        session.settle()
        self.assertEqual(shifted_differences(session, compile_prompt("ABCDEFGHIJKLMNOPQRST"), 0, 7), [])


class WindowChangeLeftoversTest(unittest.TestCase):
    """tmux wraps a pane's lines anew when it changes size, and brings the
    old picture's text back beyond the screen when it grows again."""

    def setUp(self):
        if shutil.which("tmux") is None:
            self.fail("tmux is not installed (scripts/deps installs it): these tests need it")
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def resize(self, pane, rows, columns):
        pane.tmux("resize-window", "-x", str(columns), "-y", str(rows))
        pane.wait_for(lambda: pane.value("pane_width") == str(columns) and pane.value("pane_height") == str(rows),
                      f"the pane at {rows}x{columns}")

    def beyond_the_screen(self, pane):
        """What the pane shows beyond the 80x25 cells, with its colours, row by row."""
        capture = pane.tmux("capture-pane", "-p", "-e").split("\n")
        plain = pane.tmux("capture-pane", "-p").split("\n")
        found = []
        for row, (coloured, text) in enumerate(zip(capture, plain), start=1):
            beyond = text[80:] if row <= 25 else text
            if beyond.strip() or (row > 25 and coloured.strip()):
                found.append(f"row {row}: {beyond!r}")
        return found

    def test_a_shrink_and_growth_at_the_menu_leaves_nothing_beyond_the_screen(self):
        pane = Tmux("tmux-256color", self.tools.env()["PATH"])
        self.addCleanup(pane.close)
        self.resize(pane, 30, 100)
        pane.wait_for(lambda: pane.shows(pictures.TITLE), "the title")
        pane.tmux("send-keys", "-l", " ")
        self.wait_for_menu(pane)
        self.resize(pane, 15, 60)
        # The menu's hidden cursor stands on row 19, below its shadow: the
        # screen moves up four rows, and the Exit item with it to row 11.
        pane.wait_for(lambda: pictures.EXIT_ITEM[:6] in pane.lines()[10], "the menu in the small pane")
        self.resize(pane, 30, 100)
        self.wait_for_menu(pane)

    def wait_for_menu(self, pane):
        """The menu where it belongs, and nothing beyond it."""
        def shown():
            return pictures.EXIT_ITEM in pane.lines()[14] and not self.beyond_the_screen(pane)
        try:
            pane.wait_for(shown, "the menu alone")
        except AssertionError:
            self.assertEqual(self.beyond_the_screen(pane), [])
            raise


class WindowChangeBurstTest(unittest.TestCase):
    """A window dragged to another size changes many times a second; each
    change painted at once would send the whole screen each time."""

    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def assert_menu_alone(self, session):
        self.assertEqual(shifted_differences(session, pictures.first_menu(), 0, 0), [])
        beyond = [(row, column) for row in range(1, session.rows + 1) for column in range(1, session.columns + 1)
                  if (row > pictures.ROWS or column > pictures.COLUMNS) and
                  session.cell(row, column)[:3] != (" ", "default", "default")]
        self.assertEqual(beyond, [])

    def test_thirty_changes_in_quick_succession_are_painted_a_few_times(self):
        session = Session(env=self.tools.env(), cwd=self.tools.dir)
        self.addCleanup(session.close)
        session.wait_text(pictures.TITLE)
        session.send(" ")
        session.wait_text(pictures.EXIT_ITEM)
        session.settle()
        # One change: the whole screen, and the window beyond it erased.
        before = len(session.output)
        session.resize(30, 100)
        session.settle()
        one_change = len(session.output) - before
        self.assert_menu_alone(session)
        # Thirty, 2 to 16 ms apart, ending at the same size.
        gaps = random.Random(30)
        before = len(session.output)
        for change in range(30):
            session.resize(*((25, 80) if change % 2 == 0 else (30, 100)))
            session.pump(gaps.uniform(0.002, 0.016))
        session.settle()
        self.assert_menu_alone(session)
        self.assertLessEqual(len(session.output) - before, 3 * one_change,
                             f"{len(session.output) - before} bytes for 30 changes, {one_change} for one")


if __name__ == "__main__":
    unittest.main()
