"""Keys as a real terminal sends them: obmenu inside tmux, typed with tmux's
key names, under more than one TERM. Each script of keys gives another line
if any of its keys is misread; the line is judged where it ends up, as the
argument of a stand-in tool."""
import os
import shlex
import shutil
import unittest

from harness import StandInTools
from tmux import ESCAPE, Key, Tmux

TERMS = ["screen", "xterm-256color"]
PROMPT = "Enter the program to compile"
PAUSE = "Press any key to continue..."
EXIT_ITEM = "(X) Exit to DOS"


HOME, END, INSERT, DELETE = Key("Home"), Key("End"), Key("IC"), Key("DC")
LEFT, RIGHT, UP, PAGE_DOWN = Key("Left"), Key("Right"), Key("Up"), Key("PageDown")
CTRL_LEFT, CTRL_RIGHT, CTRL_END = Key("C-Left"), Key("C-Right"), Key("C-End")
F1, F5, BACKSPACE, TAB = Key("F1"), Key("F5"), Key("BSpace"), Key("Tab")

SCRIPTS = [
    (["abcdef", HOME, RIGHT, DELETE], "acdef"),
    (["abcdef", LEFT, LEFT, INSERT, "XY"], "abcdXYef"),
    (["abcdef", HOME, RIGHT, RIGHT, CTRL_END], "ab"),
    (["abcdef", ESCAPE, "gh"], "gh"),
    (["ab", F1, "c", F5, "d"], "abcd"),
    (["ab", UP, PAGE_DOWN, "c"], "abc"),
    (["ab", TAB, "c"], "ab      c"),
    (["abc", HOME, END, BACKSPACE, "d"], "abd"),
    (["ab", RIGHT, "c"], "ab c"),
    (["one two three", CTRL_LEFT, CTRL_LEFT, DELETE, HOME, CTRL_RIGHT, CTRL_RIGHT, DELETE], "one wo hree"),
]


class RealKeysTest(unittest.TestCase):
    def setUp(self):
        if shutil.which("tmux") is None:
            self.fail("tmux is not installed (scripts/deps installs it): these tests need it")
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)
        self.term_file = os.path.join(self.tools.dir, "term")
        self.tools.install("compile", then=f'printf "%s" "$TERM" > {shlex.quote(self.term_file)}')

    def start(self, term):
        pane = Tmux(term, self.tools.env()["PATH"])
        self.addCleanup(pane.close)
        pane.wait_for(lambda: pane.shows(" Orvenbrook Launch Menu "), "the title screen")
        pane.type([" "])
        pane.wait_for(lambda: pane.shows(EXIT_ITEM), "the menu")
        return pane

    def test_editing_keys_by_name(self):
        # One run for each script, so that a misread key spoils only its own.
        for term in TERMS:
            for keys, line in SCRIPTS:
                with self.subTest(term=term, keys=keys):
                    calls_before = len(self.tools.calls())
                    pane = self.start(term)
                    pane.type(["2"])
                    pane.wait_for(lambda: pane.shows(PROMPT), "the prompt")
                    pane.type(keys + [Key("Enter")])
                    pane.wait_for(lambda: pane.lines()[22].startswith(PAUSE), "the pause")
                    self.assertEqual(self.tools.calls()[calls_before:], [["compile", line]])
                    with open(self.term_file) as tool_term:
                        self.assertEqual(tool_term.read(), term)
                    pane.type([" ", "x"])
                    pane.wait_for(lambda: pane.exit_status() is not None, "obmenu to end")
                    self.assertEqual(pane.exit_status(), 0)
                    pane.close()

    def test_exit_leaves_a_cleared_screen(self):
        for term in TERMS:
            with self.subTest(term=term):
                pane = self.start(term)
                pane.type(["x"])
                pane.wait_for(lambda: pane.exit_status() is not None, "obmenu to end")
                self.assertEqual(pane.exit_status(), 0)
                self.assertEqual([line.strip() for line in pane.lines()], [""] * 25)
                self.assertEqual(pane.value("cursor_flag"), "1", "cursor left hidden")
                self.assertEqual(self.tools.calls(), [])


if __name__ == "__main__":
    unittest.main()
