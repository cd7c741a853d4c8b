"""obmenu.exe under Wine, in an 80x25 tmux pane of a tmux server of its own;
what the pane shows is read back through a terminal emulator (pyte), so that
the pictures of the POSIX tests can be used as they are."""
import atexit
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import pyte

import pictures
from harness import PcScreen, StandInTools
from tmux_pane import TmuxPane
from words_and_keys import HIT_ANY_KEY, PAUSE

OBMENU_EXE = os.environ.get("OBMENU_EXE", "")
CONSOLE_PROBE = os.environ.get("CONSOLE_PROBE", "")


def windows_path(path):
    """A Unix path as Wine's programs see it, on its Z: drive."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class PaneScreen(PcScreen):
    """A PcScreen that also reads the terminal's own colours (SGR 39 and 49),
    which tmux hands on where Wine asked for them."""

    def select_graphic_rendition(self, *attrs, **kwargs):
        rest = []
        for a in attrs:
            if a in (39, 49):
                c = self.cursor.attrs
                self.cursor.attrs = c._replace(**{"fg" if a == 39 else "bg": "default"})
            else:
                rest.append(a)
        if rest or not attrs:
            super().select_graphic_rendition(*rest, **kwargs)


class WinePrefix:
    """The Wine configuration WINEPREFIX names, as whoever made it left it, or
    else one of the tests' own, made once, with a wineserver that stays up
    between runs (a start then costs a fraction of a second). The server
    keeps whatever output it was started with: it gets none to hold."""

    def __init__(self):
        given = os.environ.get("WINEPREFIX")
        self.own = not given
        self.dir = given or tempfile.mkdtemp(prefix="obmenu-wine-")
        self.env = {**os.environ, "WINEPREFIX": self.dir, "WINEDEBUG": "-all", "LANG": "C.UTF-8"}
        if self.own:
            for command in (["wineserver", "-p"], ["wineboot", "-i"]):
                subprocess.run(command, env=self.env, check=True, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)

    def close(self):
        if self.own:
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.rmtree(self.dir, ignore_errors=True)


class CmdTools(StandInTools):
    """Stand-in .cmd tools in a folder that Wine finds through WINEPATH. Each
    logs its name and each argument as a batch file reads it in %~1. Wine's
    cmd.exe reads '%' in a batch file's arguments once more, as Windows' does
    not: a recording program stands in where a name holds one."""

    VARIABLE = "tool_argument="

    def install(self, name, then=""):
        # `set` with a prefix lists the variable: no character of it is read.
        log = windows_path(self.log)
        lines = ["@echo off", f'>>"{log}" echo {self.MARKER}{name}', ":next", 'if [%1]==[] goto done',
                 f'set "{self.VARIABLE}%~1"', f'>>"{log}" set {self.VARIABLE[:-1]}', "shift", "goto next", ":done",
                 then]
        with open(os.path.join(self.dir, name + ".cmd"), "w", newline="\r\n") as script:
            script.write("\n".join(lines) + "\n")

    def install_recorder(self, name, folder=None):
        """The recording program as `name`.exe, in the tools' folder (found
        before any .cmd of its name) or another; its path."""
        path = os.path.join(folder or self.dir, name + ".exe")
        shutil.copy(os.environ["RECORD_ARGUMENTS"], path)
        return path

    def env(self):
        return {"WINEPATH": windows_path(self.dir), "OBMENU_RECORD": windows_path(self.log),
                "OBMENU_COMMAND_LINES": windows_path(self.command_line_log())}

    def command_line_log(self):
        return os.path.join(self.dir, "command-lines.log")

    def command_lines(self):
        """The command lines the recording program was given, in order."""
        if not os.path.exists(self.command_line_log()):
            return []
        with open(self.command_line_log(), encoding="utf-8") as log:
            return log.read().splitlines()

    def argument(self, line):
        return line[len(self.VARIABLE):] if line.startswith(self.VARIABLE) else line


class WinePane(TmuxPane):
    """obmenu.exe in a fresh pane (Wine assumes one), in the tools' folder."""

    def __init__(self, prefix, tools, probe=None, args=()):
        """With `probe` (the log and the options of `console_probe run`),
        obmenu.exe runs under the probe; `args` are obmenu.exe's."""
        command = [OBMENU_EXE, *args]
        if probe is not None:
            log, *options = probe
            command = [CONSOLE_PROBE, "run", windows_path(log), *options, "--", windows_path(OBMENU_EXE), *args]
        # Ctrl-C reaches the pane's whole process group: the shell that waits
        # for the status must outlive it.
        super().__init__("screen", 'trap : INT; wine "$@"', command, {**prefix.env, **tools.env()}, cwd=tools.dir)
        self.rows, self.columns = 25, 80
        self.screen = None

    def tmux(self, *args):
        return self.run_tmux(args)

    # -- reading the pane -------------------------------------------------
    def pump(self, timeout):
        """Reads the pane again after `timeout` seconds."""
        time.sleep(timeout)
        screen = PaneScreen(self.columns, self.rows)
        # One line a row: a line end after the last would scroll the rows up.
        rows = self.tmux("capture-pane", "-p", "-e").split(b"\n")[:self.rows]
        pyte.ByteStream(screen).feed(b"\r\n".join(rows))
        self.screen = screen

    def lines(self):
        if self.screen is None:
            self.pump(0)
        return self.screen.display

    def row_text(self, row):
        return self.lines()[row - 1]

    def cell(self, row, column):
        """(glyph, foreground, background, blink) of a 1-based cell."""
        if self.screen is None:
            self.pump(0)
        ch = self.screen.buffer[row - 1][column - 1]
        return ch.data, ch.fg, ch.bg, ch.bold

    def cursor(self):
        return int(self.value("cursor_y")) + 1, int(self.value("cursor_x")) + 1, self.value("cursor_flag") == "1"

    def value(self, name):
        return self.tmux("display-message", "-p", f"#{{{name}}}").decode().strip()

    def wait_for(self, predicate, what, limit=20):
        end = time.monotonic() + limit
        self.pump(0)
        while not predicate():
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}; pane:\n" + "\n".join(self.lines()) +
                                     self.failure_reason())
            self.pump(0.1)

    def failure_reason(self):
        """What the program says on its standard error after its failure
        report, once a key has ended it; nothing where it shows none."""
        if not any(line.startswith(HIT_ANY_KEY) for line in self.lines()):
            return ""
        self.type(" ")
        self.pump(1)
        return "\nafter a key:\n" + "\n".join(line for line in self.lines() if line.strip())

    def wait_text(self, text, limit=20):
        self.wait_for(lambda: any(text in line for line in self.lines()), repr(text), limit)

    # -- typing -----------------------------------------------------------
    def type(self, *keys):
        """Literal text, or tmux key names given as ("key", name)."""
        for key in keys:
            if isinstance(key, tuple):
                self.tmux("send-keys", key[1])
            else:
                self.tmux("send-keys", "-l", "--", key)

    # -- the end ----------------------------------------------------------
    def wait_exit(self, limit=20, pressing=None):
        """The exit status, once the program has ended; with `pressing`, that
        key is typed again and again meanwhile (the failure report throws
        away keys typed during its short pause)."""
        def ended():
            if pressing is not None:
                self.type(pressing)
                time.sleep(0.3)
            return self.exit_status() is not None
        self.wait_for(ended, "obmenu.exe to end", limit)
        return self.exit_status()



def looks_right(shown, wanted):
    """Wine hands the console's black background and light grey foreground
    to the terminal as the terminal's own colours, and draws a cell in light
    grey on an unchanged background without that background."""
    glyph, fg, bg = wanted
    return (shown[0] == glyph and shown[1] in (fg, "default" if fg == 7 else fg) and
            shown[2] in (bg, "default" if bg == 0 or fg == 7 else bg))


def shared_prefix():
    """One Wine configuration for all the tests a process runs."""
    global _PREFIX
    if _PREFIX is None:
        _PREFIX = WinePrefix()
        atexit.register(_PREFIX.close)
    return _PREFIX


_PREFIX = None


class WineTestCase(unittest.TestCase):
    """obmenu.exe in panes of its own, with fresh stand-in tools for each test."""

    @classmethod
    def setUpClass(cls):
        if not OBMENU_EXE:
            raise unittest.SkipTest("OBMENU_EXE names no obmenu.exe")
        for program in ("wine", "wineserver", "tmux"):
            if shutil.which(program) is None:
                raise AssertionError(f"{program} is not installed (scripts/deps installs it): these tests need it")
        cls.prefix = shared_prefix()

    def setUp(self):
        self.tools = CmdTools()
        self.addCleanup(self.tools.close)

    def start(self, probe=None, args=()):
        pane = WinePane(self.prefix, self.tools, probe, args)
        self.addCleanup(pane.close)
        return pane

    def probe(self, *arguments):
        """The console probe, started outside the pane's console; its status."""
        return subprocess.run(["wine", CONSOLE_PROBE, *arguments], env=self.prefix.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60).returncode

    def look(self, pid):
        """What the window of process `pid`'s console shows, read through the
        console itself: Wine's pane stops following a console whose size a
        program changed. The window as (left, top, columns, rows), the cursor
        as (column, row, shown), 0-based in the buffer, and the window's rows."""
        path = os.path.join(self.tools.dir, "look.log")
        if os.path.exists(path):
            os.remove(path)
        if self.probe("look", pid, windows_path(path)) != 0:
            return None
        with open(path, encoding="utf-8") as file:
            window, cursor, *rows = file.read().split("\n")[:-1]
        return (tuple(int(n) for n in window.split()[1:]), tuple(int(n) for n in cursor.split()[1:]), rows)

    def wait_for_look(self, pid, predicate, what):
        """The look at process `pid`'s console once `predicate` holds for it."""
        end = time.monotonic() + 20
        seen = self.look(pid)
        while seen is None or not predicate(*seen):
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}; the window:\n" +
                                     ("\n".join(seen[2]) if seen else "none"))
            time.sleep(0.2)
            seen = self.look(pid)
        return seen

    def wait_for_file(self, path, what, holds=lambda lines: True):
        """The file's lines, once it ends with a line end and they hold."""
        def lines():
            if not os.path.exists(path):
                return None
            with open(path) as file:
                text = file.read()
            return text.splitlines() if text.endswith("\n") and holds(text.splitlines()) else None
        end = time.monotonic() + 20
        while lines() is None:
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}")
            time.sleep(0.1)
        return lines()

    def started_under_probe(self, log):
        """The process id of the program that `console_probe run` started."""
        def pid(lines):
            return next((line.split()[1] for line in lines if line.startswith("pid ")), None)
        return pid(self.wait_for_file(log, "the program's process id", lambda lines: pid(lines) is not None))

    def wait_for_picture(self, pane, picture):
        try:
            pane.wait_for(lambda: not pictures.differences(pane, picture, looks_right), "the picture")
        except AssertionError:
            found = pictures.differences(pane, picture, looks_right)
            raise AssertionError(f"{len(found)} cells differ:\n" + "\n".join(found[:20]) +
                                 "\npane:\n" + "\n".join(pane.lines())) from None

    def at_menu(self, probe=None, args=()):
        pane = self.start(probe, args)
        self.wait_for_picture(pane, pictures.title_screen())
        pane.type(" ")
        self.wait_for_picture(pane, pictures.first_menu())
        return pane

    def run_action(self, pane, key, *names):
        """Opens the action, types each name with its Enter, waits for the pause."""
        pane.type(key)
        for name in names:
            self.wait_for_prompt(pane)
            pane.type(name, ("key", "Enter"))
        pane.wait_for(lambda: pane.row_text(23).startswith(PAUSE), "the pause")

    def wait_for_prompt(self, pane):
        pane.wait_for(lambda: "Enter the" in pane.row_text(20), "the prompt")

    def back_to_menu(self, pane):
        """From the pause after a tool."""
        pane.type(" ")
        self.wait_for_picture(pane, pictures.menu_again(cleared_fg=7))

    def leave(self, pane):
        pane.type("x")
        self.assertEqual(pane.wait_exit(), 0)
