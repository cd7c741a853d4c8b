"""Keys as a real terminal sends them: obmenu inside tmux, typed with tmux's
key names, under more than one TERM, or typed on a terminal attached to tmux
as a client, which tmux reads as it reads a user's keyboard. Each script of
keys gives another line if any of its keys is misread; the line is judged
where it ends up, as the argument of a stand-in tool."""
import fcntl
import os
import pty
import select
import shlex
import shutil
import struct
import subprocess
import termios
import threading
import time
import unittest

from harness import OBMENU, StandInTools
from tmux_pane import TmuxPane
from words_and_keys import PAUSE

TERMS = ["screen", "xterm-256color"]
PROMPT = "Enter the program to compile"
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


class Tmux(TmuxPane):
    """obmenu in a tmux pane of its own, under the TERM given."""

    def __init__(self, term, path):
        # tmux gives the pane the PATH of its client, whatever -e says.
        super().__init__(term, 'PATH="$1" "$2"', [path, os.path.abspath(OBMENU)], {**os.environ, "LANG": "C.UTF-8"})
        self.clients = []

    def tmux(self, *args):
        return self.run_tmux(args).decode()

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

    def attach(self):
        """A client on an 80x25 terminal of its own; what it is given to read is typed."""
        client = Client(self)
        self.clients.append(client)
        return client

    def close(self):
        for client in self.clients:
            client.close()
        self.clients = []
        super().close()


class Client:
    """tmux attached on a pseudo-terminal, as in a terminal window: bytes
    written to it are keys typed there. Its screen output is read and
    dropped, so that it never blocks."""

    def __init__(self, server):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.proc = subprocess.Popen(["tmux", "-L", server.socket, "attach"], stdin=slave, stdout=slave,
                                     stderr=slave, env={**server.env, "TERM": "xterm-256color"},
                                     start_new_session=True)
        os.close(slave)
        self.stop = threading.Event()
        self.reader = threading.Thread(target=self.drain)
        self.reader.start()
        server.wait_for(lambda: server.value("session_attached") == "1", "the client to attach")

    def drain(self):
        while not self.stop.is_set():
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    os.read(self.master, 65536)
                except OSError:
                    return

    def type(self, data):
        os.write(self.master, data)

    def close(self):
        self.stop.set()
        self.reader.join()
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        os.close(self.master)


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

    def test_esc_and_the_keys_after_it_in_one_go(self):
        # tmux (escape-time 500 ms unless set) and GNU screen hand an Esc
        # and the keys typed soon after it to the program in one write.
        for term in TERMS:
            with self.subTest(term=term):
                calls_before = len(self.tools.calls())
                pane = self.start(term)
                self.assertEqual(pane.tmux("show-options", "-s", "-v", "escape-time").strip(), "500")
                client = pane.attach()

                def name_prompt():
                    client.type(b"2")
                    pane.wait_for(lambda: pane.shows(PROMPT), "the prompt")

                # A name, Esc and a new name typed at once: the new name.
                name_prompt()
                client.type(b"OLDNAME\x1bNEW\r")
                pane.wait_for(lambda: pane.lines()[22].startswith(PAUSE), "the pause")
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", "NEW"]])
                client.type(b" ")
                pane.wait_for(lambda: pane.shows(EXIT_ITEM), "the menu")

                # The same with the Esc held back by tmux until the next key comes.
                name_prompt()
                client.type(b"OLDNAME")
                pane.wait_for(lambda: "OLDNAME" in pane.lines()[20], "the name's echo")
                client.type(b"\x1b")
                time.sleep(0.1)  # within tmux's escape-time, beyond obmenu's own wait for a lone Esc
                client.type(b"NEW\r")
                pane.wait_for(lambda: pane.lines()[22].startswith(PAUSE), "the pause")
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", "NEW"]] * 2)
                client.type(b" ")
                pane.wait_for(lambda: pane.shows(EXIT_ITEM), "the menu")

                # Esc and Enter at once abandon the action.
                name_prompt()
                client.type(b"ABC\x1b\r")
                pane.wait_for(lambda: not pane.shows(PROMPT) and pane.shows(EXIT_ITEM), "the menu again")
                client.type(b"x")
                pane.wait_for(lambda: pane.exit_status() is not None, "obmenu to end")
                self.assertEqual(pane.exit_status(), 0)
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", "NEW"]] * 2)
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
