"""The console as obmenu.exe found it, read through the console itself (the
console probe looks at it, and reports it before and after): its size after
a tool changed it and at the end, its colours, its title and its code
pages; a console smaller than the screen shows the cursor."""
import os
import unittest

from wine_pane import CONSOLE_PROBE, PAUSE, WineTestCase, windows_path

MENU_ITEM = "(1) Edit an Application"


def shows(text):
    return lambda window, cursor, rows: any(text in row for row in rows)


def from_its_top(window, cursor, rows):
    """The menu, its title on the window's second row."""
    return "Orvenbrook Launch Menu" in rows[1]


class ConsoleAsFoundTest(WineTestCase):
    def start_in(self, *options):
        """obmenu.exe under the probe, which leaves the console so first; its
        process id and the probe's log."""
        log = os.path.join(self.tools.dir, "run.log")
        if os.path.exists(log):
            os.remove(log)
        pane = self.start(probe=[log, *options])
        pid = self.started_under_probe(log)
        self.wait_for_look(pid, shows("Orvenbrook"), "the title screen")
        pane.type(" ")
        self.wait_for_look(pid, shows(MENU_ITEM), "the menu")
        return pane, pid, log

    def run_tool(self, pane, pid, key):
        pane.type(key)
        self.wait_for_look(pid, shows(PAUSE), "the pause")
        pane.type(" ")
        self.wait_for_look(pid, shows(MENU_ITEM), "the menu again")

    def consoles(self, log):
        """The probe's reports of the console: as found, and at the end."""
        with open(log) as lines:
            return [line.split() for line in lines if line.startswith("console ")]

    def states(self, lines):
        """Each report's sizes, attribute, code pages and title."""
        return [(line.split()[:6], lines[i + 1]) for i, line in enumerate(lines)
                if line.startswith("console ")]

    def test_what_a_tool_leaves_of_the_console_is_put_back_after_it_and_at_the_end(self):
        # As `mode con cols=60 lines=20`, `color 4e`, `chcp 65001` and
        # `title Compiling` leave it; the next tool reports the console. (The
        # report: buffer, window, text attribute, input and output code
        # pages, title.)
        for change in (["size", "60", "20"], ["attribute", "4e"], ["codepage", "65001"], ["title", "Compiling"]):
            with self.subTest(change=change):
                self.tools.install("obcmdf", then=f'"{windows_path(CONSOLE_PROBE)}" {" ".join(change)}')
                report = os.path.join(self.tools.dir, "report.log")
                if os.path.exists(report):
                    os.remove(report)
                self.tools.install("obdb", then=f'"{windows_path(CONSOLE_PROBE)}" report "{windows_path(report)}"')
                pane, pid, log = self.start_in("size", "100", "30", "attribute", "1f", "codepage", "850", "title",
                                               "Orvenbrook")
                self.run_tool(pane, pid, "3")
                pane.type("5")
                self.wait_for_look(pid, shows("Enter the"), "the prompt")
                pane.type("CUSTOMER", ("key", "Enter"))
                after_tool = self.states(self.wait_for_file(report, "the report", lambda lines: len(lines) >= 2))[0]
                self.wait_for_look(pid, shows(PAUSE), "the pause")
                pane.type(" ")
                self.wait_for_look(pid, shows(MENU_ITEM), "the menu again")
                pane.type("x")
                self.assertEqual(pane.wait_exit(), 0)
                with open(log) as lines:
                    found, at_end = self.states(lines.read().splitlines())
                self.assertEqual(found, (["console", "100x30", "100x30", "1f", "850", "850"], "title Orvenbrook"))
                self.assertEqual(after_tool, found, "after the tool")
                self.assertEqual(at_end, found, "at the end")
                pane.close()

    def test_a_console_smaller_than_the_screen_shows_what_is_typed(self):
        # 70x20: the name's row (21) is below the window until the picture
        # moves up with the cursor, and back at the menu, whose hidden cursor
        # is on row 19. At the pause the hidden cursor is below its words, on
        # row 24: the picture moves up again, and the words are in view.
        self.tools.install("obcmdf")
        pane, pid, log = self.start_in("size", "70", "20")
        pane.type("2")
        self.wait_for_look(pid, shows("Enter the"), "the prompt")
        pane.type("ABCDEF")
        window, cursor, rows = self.wait_for_look(pid, shows("ABCDEF"), "the name in view")
        left, top, columns, lines = window
        column, row, visible = cursor
        self.assertEqual((columns, lines), (70, 20))
        self.assertTrue(visible)
        self.assertTrue(top <= row < top + lines and left <= column < left + columns, f"cursor {cursor} not in {window}")
        self.assertEqual(rows[row - top][column - left - 6:column - left], "ABCDEF")
        pane.type(*[("key", "BSpace")] * 6, ("key", "Enter"))
        self.wait_for_look(pid, from_its_top, "the menu from its top")
        pane.type("3")
        self.wait_for_look(pid, lambda window, cursor, rows: rows[18].startswith(PAUSE), "the pause in view")
        pane.type(" ")
        self.wait_for_look(pid, from_its_top, "the menu from its top again")
        pane.type("x")
        self.assertEqual(pane.wait_exit(), 0)

    def test_the_last_clear_covers_the_whole_window_in_one_colour(self):
        # In a window bigger than the screen, set to white on blue (`color
        # 1f`): the clear at X is in the menu's colours (8 on 0) up to the
        # window's edges, the last row blanked in 7 on 0 as the program
        # ends, and the shell goes on in its own colours.
        pane, pid, log = self.start_in("size", "100", "30", "attribute", "1f")
        pane.type("x")
        self.assertEqual(pane.wait_exit(), 0)
        at_end = self.consoles(log)[-1]
        self.assertEqual(at_end[6:], ["7", "8"], "the window's colours")
        self.assertEqual(at_end[3], "1f", "the text attribute at the end")


if __name__ == "__main__":
    unittest.main()
