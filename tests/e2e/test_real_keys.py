"""Keys as a real terminal sends them: obmenu inside tmux, typed with tmux's
key names, under more than one TERM. Each script of keys gives another line
if any of its keys is misread; the line is judged where it ends up, as the
argument of a stand-in tool."""
import itertools
import os
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import OBMENU, StandInTools

TERMS = ["screen", "xterm-256color"]
SERVERS = itertools.count()
PROMPT = "Enter the program to compile"
PAUSE = "Press any key to continue..."
EXIT_ITEM = "(X) Exit to DOS"


class Key(str):
    """A tmux key name, as opposed to literal text."""


HOME, END, INSERT, DELETE = Key("Home"), Key("End"), Key("IC"), Key("DC")
LEFT, RIGHT, UP, PAGE_DOWN = Key("Left"), Key("Right"), Key("Up"), Key("PageDown")
CTRL_LEFT, CTRL_RIGHT, CTRL_END = Key("C-Left"), Key("C-Right"), Key("C-End")
F1, F5, ESCAPE, BACKSPACE, TAB = Key("F1"), Key("F5"), Key("Escape"), Key("BSpace"), Key("Tab")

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


class Tmux:
    """A tmux server of its own, running obmenu in a single 80x25 pane. The
    pane outlives obmenu, showing what it left, and its exit status is kept."""

    def __init__(self, term, path):
        self.dir = tempfile.mkdtemp(prefix="obmenu-tmux-")
        self.socket = f"obmenu-test-{os.getpid()}-{next(SERVERS)}"
        self.status_file = os.path.join(self.dir, "status")
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as conf:
            conf.write(f"set -g default-terminal {term}\nset -g status off\n")
        self.env = {**os.environ, "LANG": "C.UTF-8"}
        # tmux gives the pane the PATH of its client, whatever -e says.
        command = " ".join(shlex.quote(arg) for arg in [
            "sh", "-c", 'PATH="$1" "$2"; echo $? > "$3"; exec sleep 600',
            "sh", path, os.path.abspath(OBMENU), self.status_file])
        self.tmux("-f", config, "new-session", "-d", "-x", "80", "-y", "25", command)
        self.socket_path = self.value("socket_path")

    def exit_status(self):
        """obmenu's exit status, or None while it runs."""
        if not os.path.exists(self.status_file):
            return None
        with open(self.status_file) as status:
            text = status.read()
        return int(text) if text.endswith("\n") else None

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def lines(self):
        return self.tmux("capture-pane", "-p").split("\n")[:25]

    def shows(self, text):
        return any(text in line for line in self.lines())

    def value(self, name):
        return self.tmux("display-message", "-p", f"#{{{name}}}").strip()

    def wait_for(self, predicate, what, limit=10):
        end = time.monotonic() + limit
        while not predicate():
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}; pane:\n" + "\n".join(self.lines()))
            time.sleep(0.05)

    def type(self, keys):
        for key in keys:
            if isinstance(key, Key):
                self.tmux("send-keys", key)
            else:
                self.tmux("send-keys", "-l", key)
            if key == ESCAPE:
                # A lone Esc is told from a sequence by a pause: the next
                # keys wait until it has cleared the line.
                self.wait_for(lambda: self.lines()[20][16:64].strip() == "", "Esc to clear the line")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env, capture_output=True)
        # The server leaves its socket behind.
        if os.path.exists(self.socket_path):
            os.remove(self.socket_path)
        shutil.rmtree(self.dir, ignore_errors=True)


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
