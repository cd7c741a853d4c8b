"""The terminal's window beside the 80x25 screen: a window too small for the
cursor shows the picture shifted to it, a window change leaves nothing of
the old picture beyond the screen, and a burst of changes is painted once."""
import unittest

import faultkit
import pictures
from harness import Session, StandInTools
from test_faults import compile_prompt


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
        # Back at the menu, which hides the cursor, the screen is at the top left again.
        session.send("\r")
        session.wait_for(lambda: self.tools.calls() == [["compile", "ABC"]])
        menu = pictures.menu_again(cleared_fg=7)
        for _ in range(30):
            if not shifted_differences(session, menu, 0, 0):
                break
            session.send(" ")  # the pause, clipped away below the window
            session.pump(0.3)
        self.assertEqual(shifted_differences(session, menu, 0, 0), [])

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


if __name__ == "__main__":
    unittest.main()
