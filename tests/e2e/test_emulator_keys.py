"""Keys as real terminal emulators send them, typed on a virtual X display:
xterm with modifyOtherKeys set by the user, st under its own TERM, and kitty
with the keyboard protocol left on by a program that ended without taking it
back. The keys go in as typed on a keyboard (XTEST), so each emulator
encodes them its own way; each script is judged by the name a stand-in tool
receives and by how the program ends."""
import os
import shlex
import shutil
import struct
import subprocess
import time
import unittest

from harness import OBMENU, StandInTools

BREAK_STATUS = 130  # as after a plain Ctrl-C
NEEDED = {"Xvfb": "xvfb", "xdotool": "xdotool", "xwd": "x11-apps", "xterm": "xterm", "st": "stterm",
          "kitty": "kitty"}


class VirtualDisplay:
    """An X server of its own, on a display number it chose itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as number:
            self.name = ":" + number.readline().strip()

    def close(self):
        self.proc.kill()
        self.proc.wait()


def distinct_colours(window, env):
    """How many pixel values the window shows, from its xwd dump."""
    dump = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True, check=True, env=env).stdout
    fields = struct.unpack(">25I", dump[:100])
    header_size, height, bytes_per_line, colour_cells = fields[0], fields[5], fields[12], fields[19]
    start = header_size + colour_cells * 12
    pixels = dump[start:start + bytes_per_line * height]
    return len({pixels[i:i + 4] for i in range(0, len(pixels), 4)})


class Emulator:
    """obmenu in a terminal emulator window; its exit status lands in a file."""

    started = 0

    def __init__(self, display, tools, command, before=""):
        Emulator.started += 1
        self.title = f"obmenu-under-test-{Emulator.started}"
        self.env = {**os.environ, **tools.env(), "DISPLAY": display.name, "LANG": "C.UTF-8",
                    "LIBGL_ALWAYS_SOFTWARE": "1"}
        self.env.pop("LC_ALL", None)
        self.status_file = os.path.join(tools.dir, "status")
        if os.path.exists(self.status_file):
            os.remove(self.status_file)
        script = f'{before}"$0"; echo $? > {shlex.quote(self.status_file)}'
        self.proc = subprocess.Popen(command(self.title) + ["sh", "-c", script, os.path.abspath(OBMENU)],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{self.title}$").split()[0]
        # No window manager gives the focus: the pointer and the focus go to the window.
        self.xdotool("mousemove", "--window", self.window, "10", "10", "windowfocus", "--sync", self.window)
        # The title screen drawn: the program reads the keyboard in raw mode.
        self.wait_for(lambda: distinct_colours(self.window, self.env) >= 4, "the title screen")

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], capture_output=True, text=True, env=self.env, timeout=30).stdout

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def text(self, text):
        self.xdotool("type", "--delay", "30", text)

    def wait_for(self, predicate, what, limit=30):
        end = time.monotonic() + limit
        while not predicate():
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}")
            time.sleep(0.05)

    def status(self, pressing=None, limit=30):
        """The exit status; with `pressing`, that key again and again meanwhile
        (the failure report throws away the keys of its short pause)."""
        def ended():
            if pressing is not None and not os.path.exists(self.status_file):
                self.keys(pressing)
            return os.path.exists(self.status_file) and os.path.getsize(self.status_file) > 0
        self.wait_for(ended, "obmenu to end", limit)
        with open(self.status_file) as status:
            return int(status.read())

    def close(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, 9)
        self.proc.wait()


def xterm(*resources):
    def command(title):
        options = [arg for resource in resources for arg in ("-xrm", resource)]
        return ["xterm", *options, "-geometry", "80x25+0+0", "-title", title, "-e"]
    return command


def st(title):
    return ["st", "-t", title, "-g", "80x25+0+0", "-e"]


def kitty(title):
    return ["kitty", "--config", "NONE", "-T", title]


class EmulatorKeysTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = [package for command, package in NEEDED.items() if shutil.which(command) is None]
        if missing:
            raise AssertionError(f"missing {' '.join(missing)} (scripts/deps installs them): these tests need them")
        cls.display = VirtualDisplay()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)
        self.term_file = os.path.join(self.tools.dir, "term")
        self.tools.install("compile", then=f'printf "%s" "$TERM" > {shlex.quote(self.term_file)}')

    def start(self, command, before=""):
        emulator = Emulator(self.display, self.tools, command, before)
        self.addCleanup(emulator.close)
        return emulator

    def name_typed(self, emulator, type_name):
        """Opens the compile prompt, types the name and Enter; the tool's name
        and TERM once it has run, the program left at its pause."""
        calls = len(self.tools.calls())
        emulator.keys("space", "2")
        type_name()
        emulator.keys("Return")
        emulator.wait_for(lambda: len(self.tools.calls()) > calls and os.path.exists(self.term_file), "the tool")
        with open(self.term_file) as term:
            return self.tools.calls()[-1][1:], term.read()

    def test_xterm_with_modify_other_keys(self):
        for resources in [("XTerm*modifyOtherKeys: 2",), ("XTerm*modifyOtherKeys: 2", "XTerm*formatOtherKeys: 1")]:
            with self.subTest(resources=resources):
                emulator = self.start(xterm(*resources))
                name = self.name_typed(emulator, lambda: emulator.keys("shift+a", "b", "shift+c", "ctrl+Return"))
                self.assertEqual(name[0], ["AbC"])
                emulator.keys("space", "shift+x")
                self.assertEqual(emulator.status(), 0)
                emulator.close()

                emulator = self.start(xterm(*resources))
                emulator.keys("space", "2", "a", "b", "c", "ctrl+c")
                self.assertEqual(emulator.status(pressing="space"), BREAK_STATUS)
                emulator.close()

    def test_st_editing_keys(self):
        emulator = self.start(st)

        def edit():
            emulator.text("abcdef")
            emulator.keys("Home", "Right", "Delete", "Left", "Insert", "x", "y", "Right", "ctrl+End")

        self.assertEqual(self.name_typed(emulator, edit), (["xya"], "st-256color"))
        emulator.keys("space", "shift+x")
        self.assertEqual(emulator.status(), 0)

    def test_kitty_with_the_keyboard_protocol_left_on(self):
        # 1: Esc, Ctrl and Alt keys and the keypad as CSI u; 31: every key, its
        # release and repeat, its shifted key and its text too.
        for flags in [1, 31]:
            with self.subTest(flags=flags):
                before = f"printf '\\033[>{flags}u'; "
                emulator = self.start(kitty, before)
                name = self.name_typed(emulator, lambda: emulator.keys("shift+a", "b", "Escape", "c", "d", "KP_1",
                                                                       "shift+1"))
                self.assertEqual(name, (["cd1!"], "xterm-kitty"))
                emulator.keys("space", "shift+x")
                self.assertEqual(emulator.status(), 0)
                emulator.close()

                emulator = self.start(kitty, before)
                emulator.keys("space", "2", "a", "ctrl+c")
                self.assertEqual(emulator.status(pressing="space"), BREAK_STATUS)
                emulator.close()


if __name__ == "__main__":
    unittest.main()
