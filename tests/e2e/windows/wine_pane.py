"""obmenu.exe under Wine, in an 80x25 tmux pane of a tmux server of its own;
what the pane shows is read back through a terminal emulator (pyte), so that
the pictures of the POSIX tests can be used as they are."""
import os
import shutil
import subprocess
import tempfile
import time

import pyte

from harness import PcScreen, StandInTools
from tmux_pane import TmuxPane

OBMENU_EXE = os.environ.get("OBMENU_EXE", "")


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
    logs its name and its arguments as cmd.exe gives them, in quotes. Wine's
    cmd.exe reads '%' in a batch file's arguments once more, as Windows' does
    not: a recording program stands in where a name holds one."""

    def install(self, name, then=""):
        log = windows_path(self.log)
        lines = ["@echo off", f'>>"{log}" echo {self.MARKER}{name}', ":next", 'if [%1]==[] goto done',
                 f'>>"{log}" echo %1', "shift", "goto next", ":done", then]
        with open(os.path.join(self.dir, name + ".cmd"), "w", newline="\r\n") as script:
            script.write("\n".join(lines) + "\n")

    def install_recorder(self, name):
        """The tool as the recording program, found before any .cmd of its name."""
        shutil.copy(os.environ["RECORD_ARGUMENTS"], os.path.join(self.dir, name + ".exe"))

    def env(self):
        return {"WINEPATH": windows_path(self.dir), "OBMENU_RECORD": windows_path(self.log)}

    def argument(self, line):
        return line[1:-1] if len(line) >= 2 and line[0] == line[-1] == '"' else line


class WinePane(TmuxPane):
    """obmenu.exe in a fresh pane (Wine assumes one), in the tools' folder."""

    def __init__(self, prefix, tools, env=None):
        # Ctrl-C reaches the pane's whole process group: the shell that waits
        # for the status must outlive it.
        super().__init__("screen", 'trap : INT; wine "$1"', [OBMENU_EXE], {**prefix.env, **tools.env(), **(env or {})},
                         cwd=tools.dir)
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
                raise AssertionError(f"timed out waiting for {what}; pane:\n" + "\n".join(self.lines()))
            self.pump(0.1)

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

