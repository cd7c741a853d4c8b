"""Runs the built obmenu in a pseudo-terminal read by a real terminal emulator (pyte)."""
import fcntl
import os
import pty
import select
import shlex
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time

import pyte

BUILD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build")
OBMENU = os.environ.get("OBMENU", os.path.join(BUILD, "obmenu"))
# A stand-in interpreter that writes the signals it started with ignored and blocked.
SIGNAL_REPORT = os.environ.get("SIGNAL_REPORT", os.path.join(BUILD, "tests", "signal_report"))

# ANSI colour order (red, green, yellow, blue, ...) -> PC order (blue, green, cyan, red, ...).
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]


class PcScreen(pyte.Screen):
    """A pyte screen that keeps colours as PC numbers: foreground 0-15 (30-37
    and 90-97), background 0-7, and blink, which pyte does not keep, in the
    cell's `bold` slot. Anything else our program never sends is recorded."""

    def __init__(self, columns, rows):
        super().__init__(columns, rows)
        self.unexpected_sgr = []
        self.bells = 0

    def select_graphic_rendition(self, *attrs, **kwargs):
        if kwargs.get("private"):
            return
        c = self.cursor.attrs
        fg, bg, blink = c.fg, c.bg, c.bold
        for a in attrs or (0,):
            if a == 0:
                fg, bg, blink = "default", "default", False
            elif 30 <= a <= 37:
                fg = ANSI_TO_PC[a - 30]
            elif 90 <= a <= 97:
                fg = ANSI_TO_PC[a - 90] + 8
            elif 40 <= a <= 47:
                bg = ANSI_TO_PC[a - 40]
            elif a == 5:
                blink = True
            elif a == 25:
                blink = False
            else:
                self.unexpected_sgr.append(a)
        self.cursor.attrs = c._replace(fg=fg, bg=bg, bold=blink)

    def bell(self, *args):
        self.bells += 1

    def erase_in_display(self, how=0, *args, **kwargs):
        """As pyte's, except that below the cursor every cell is erased, also
        those of rows pyte has not stored yet, as a terminal does."""
        if how != 0:
            return super().erase_in_display(how, *args, **kwargs)
        for y in range(self.cursor.y + 1, self.lines):
            self.dirty.add(y)
            for x in range(self.columns):
                self.buffer[y][x] = self.cursor.attrs
        self.erase_in_line(0)


    def set_margins(self, top=None, bottom=None, *args, **kwargs):
        """As pyte's, except that CSI r with no parameters, which pyte reads
        as a top margin of 0, resets both margins, as a terminal does."""
        if not top and bottom is None:
            top = None
        super().set_margins(top, bottom, *args, **kwargs)


class RepeatingScreen(PcScreen):
    """A PcScreen that also repeats the preceding glyph (REP, CSI n b), as
    xterm does, and as strictly as VTE and tmux: only right after the glyph.
    Any other byte or sequence in between makes REP do nothing."""

    def __init__(self, columns, rows):
        super().__init__(columns, rows)
        self.last_glyph = None
        self.repeated = 0  # REP sequences honoured
        for event in pyte.Stream.events - {"draw"}:
            handler = getattr(self, event, None)
            if handler is not None:
                setattr(self, event, self._forgetting_the_glyph(handler))

    def _forgetting_the_glyph(self, handler):
        def handle(*args, **kwargs):
            self.last_glyph = None
            return handler(*args, **kwargs)
        return handle

    def draw(self, data):
        super().draw(data)
        self.last_glyph = data[-1] if data else None

    def repeat_glyph(self, count=1, **_):
        glyph, self.last_glyph = self.last_glyph, None
        if glyph is not None:
            self.repeated += 1
            super().draw(glyph * max(count, 1))


class RepeatingStream(pyte.ByteStream):
    csi = {**pyte.ByteStream.csi, "b": "repeat_glyph"}


def emulator(columns, rows, repeat=False):
    """A screen and the stream that feeds it, with or without REP."""
    if repeat:
        screen = RepeatingScreen(columns, rows)
        return screen, RepeatingStream(screen)
    screen = PcScreen(columns, rows)
    return screen, pyte.ByteStream(screen)


class Session:
    """One obmenu process on a terminal of the given size, with or without REP."""

    def __init__(self, rows=25, columns=80, env=None, args=(), cwd=None, repeat=False):
        self.rows, self.columns = rows, columns
        self.master, self.slave = pty.openpty()
        self.resize_pty(rows, columns)
        self.modes_before = termios.tcgetattr(self.slave)
        self.screen, self.stream = emulator(columns, rows, repeat)
        self.output = bytearray()
        full_env = dict(os.environ)
        full_env.setdefault("LANG", "C.UTF-8")
        full_env["TERM"] = full_env.get("TERM_FOR_TEST", "xterm-256color")
        if env:
            full_env.update(env)
        self.proc = subprocess.Popen(
            [OBMENU, *args], stdin=self.slave, stdout=self.slave, stderr=self.slave,
            env=full_env, cwd=cwd, start_new_session=True, preexec_fn=self._take_terminal)
        self.answer_cursor_queries = True

    def _take_terminal(self):
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    def resize_pty(self, rows, columns):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def resize(self, rows, columns):
        self.rows, self.columns = rows, columns
        self.resize_pty(rows, columns)
        self.screen.resize(rows, columns)
        os.killpg(self.proc.pid, signal.SIGWINCH)

    # -- output ---------------------------------------------------------
    def pump(self, timeout):
        """Reads what the program wrote within `timeout` seconds; True if anything came."""
        got = False
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return got
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                return got
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return got
            if not data:
                return got
            got = True
            self.output += data
            self.stream.feed(data)
            if self.answer_cursor_queries and b"\x1b[6n" in data:
                y, x = self.screen.cursor.y, self.screen.cursor.x
                os.write(self.master, f"\x1b[{y + 1};{x + 1}R".encode())

    def settle(self, quiet=0.3, limit=10):
        """Reads until the program has been quiet for `quiet` seconds."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if not self.pump(quiet):
                return
        raise AssertionError("the program never stopped writing")

    def wait_for(self, predicate, limit=10):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if predicate():
                return
            self.pump(0.05)
        if not predicate():
            raise AssertionError("timed out waiting; screen:\n" + "\n".join(self.lines()))

    def wait_text(self, text, limit=10):
        self.wait_for(lambda: any(text in line for line in self.lines()), limit)

    # -- input ----------------------------------------------------------
    def send(self, data):
        if isinstance(data, str):
            data = data.encode()
        os.write(self.master, data)

    def keys(self, data, quiet=0.3):
        self.send(data)
        self.settle(quiet)

    # -- reading the screen ---------------------------------------------
    def lines(self):
        return self.screen.display

    def row_text(self, row):
        return self.screen.display[row - 1]

    def cell(self, row, column):
        """(glyph, foreground, background, blink) of a 1-based cell."""
        ch = self.screen.buffer[row - 1][column - 1]
        return ch.data, ch.fg, ch.bg, ch.bold

    def cursor(self):
        return self.screen.cursor.y + 1, self.screen.cursor.x + 1, not self.screen.cursor.hidden

    # -- the end ----------------------------------------------------------
    def wait_exit(self, limit=10, pressing=None):
        """The exit status, once the program has ended; with `pressing`, that
        key is sent again and again meanwhile."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if pressing is not None:
                self.send(pressing)
            self.pump(0.05 if pressing is None else 0.3)
            code = self.proc.poll()
            if code is not None:
                self.pump(0.1)
                return code
        raise AssertionError("obmenu did not end; screen:\n" + "\n".join(self.lines()))

    def press_until_exit(self, key=" ", limit=10):
        """The failure report throws away keys typed during its short pause,
        so one key may not be enough."""
        return self.wait_exit(limit, pressing=key)

    def hang_up(self):
        """Closes the terminal's master side, as a closed terminal window does."""
        os.close(self.master)
        self.master = -1

    def modes_now(self):
        return termios.tcgetattr(self.slave)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class StandInTools:
    """A directory, first on PATH, of stand-ins for the sibling tools. Each one
    appends a marker line with its name and then its arguments, one per line,
    to a log, and then runs its `then` shell text (nothing by default)."""

    NAMES = ("obedit", "compile", "obcmdf", "ob2dll", "obdb")
    MARKER = "=== "

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="obmenu-tools-")
        self.log = os.path.join(self.dir, "calls.log")
        for name in self.NAMES:
            self.install(name)

    def install(self, name, then=""):
        path = os.path.join(self.dir, name)
        with open(path, "w") as script:
            script.write("#!/bin/sh\n"
                         f"{{ echo '{self.MARKER}{name}'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }}"
                         f" >> {shlex.quote(self.log)}\n{then}\n")
        os.chmod(path, 0o755)

    def remove(self, name):
        os.remove(os.path.join(self.dir, name))

    def env(self):
        return {"PATH": self.dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")}

    def calls(self):
        """[[tool, argument, ...], ...] in the order the tools ran."""
        if not os.path.exists(self.log):
            return []
        calls = []
        with open(self.log, encoding="utf-8") as log:
            for line in log.read().splitlines():
                if line.startswith(self.MARKER):
                    calls.append([line[len(self.MARKER):]])
                else:
                    calls[-1].append(self.argument(line))
        return calls

    def argument(self, line):
        """An argument as the log holds it."""
        return line

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)
