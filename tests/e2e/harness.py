"""Runs the built obmenu in a pseudo-terminal read by a real terminal emulator (pyte)."""
import fcntl
import os
import pty
import re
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


# What the program asks of the terminal, and what pyte 0.8 misreads and
# prints as text where a terminal shows nothing: the keyboard protocol's
# CSI < u, CSI = ... u and CSI > ... u, modifyOtherKeys' CSI > ... m, DECRQM,
# DECRQSS.
QUESTION = re.compile(rb"\x1b(?:\[(6n|\?u|\?2026\$p)|P(\$q q)\x1b\\)")
SWALLOWED = re.compile(rb"\x1b\[(?:[<=>][0-9;]*[um]|\?[0-9;]*\$p|\?u|6n)|\x1bP\$q q\x1b\\")
UNFINISHED = re.compile(rb"\x1b(\[[0-9;?<=>$]*|P[$q ]*\x1b?)?$")


class Answers:
    """How the terminal at the far end answers the program's questions: the
    cursor position as the emulator has it where the question stands in the
    output, the keyboard protocol's flags and DECRQM's answer for mode 2026
    where it has them, DECRQSS's for the cursor style where it knows the
    question; at once, `delay` seconds later, or never."""

    def __init__(self, delay=0.0, keyboard_protocol=False, synchronized=False, cursor_style=None):
        self.delay = delay  # None: never
        self.keyboard_protocol = keyboard_protocol
        self.synchronized = synchronized
        self.cursor_style = cursor_style  # None: DECRQSS unknown; "unknown": the style question not understood

    def answer(self, question, screen):
        if question == b"6n":
            return f"\x1b[{screen.cursor.y + 1};{screen.cursor.x + 1}R".encode()
        if question == b"?u":
            return b"\x1b[?0u" if self.keyboard_protocol else b""
        if question == b"$q q":
            if self.cursor_style is None:
                return b""
            if self.cursor_style == "unknown":
                return b"\x1bP0$r\x1b\\"
            return f"\x1bP1$r{self.cursor_style} q\x1b\\".encode()
        return b"\x1b[?2026;2$y" if self.synchronized else b"\x1b[?2026;0$y"


class Feed:
    """The program's output into the emulator, with the questions answered
    where they stand and what pyte misreads swallowed, as a terminal would."""

    def __init__(self, stream, screen, reply):
        self.stream, self.screen, self.reply = stream, screen, reply
        self.answers = Answers()
        self.questions = 0
        self.tail = b""
        self.due = []  # (time, bytes) of late answers

    def feed(self, data):
        data = self.tail + data
        unfinished = UNFINISHED.search(data)
        self.tail = data[unfinished.start():] if unfinished else b""
        data = data[:len(data) - len(self.tail)]
        done = 0
        for found in SWALLOWED.finditer(data):
            self.stream.feed(data[done:found.start()])
            done = found.end()
            question = QUESTION.fullmatch(found.group(0))
            if question:
                self.questions += 1
                self.ask(question.group(question.lastindex))
        self.stream.feed(data[done:])
        self.send_due()

    def ask(self, question):
        if self.answers.delay is None:
            return
        answer = self.answers.answer(question, self.screen)
        if answer:
            self.due.append((time.monotonic() + self.answers.delay, answer))

    def send_due(self):
        now = time.monotonic()
        while self.due and self.due[0][0] <= now:
            self.reply(self.due.pop(0)[1])


class Session:
    """One obmenu process on a terminal of the given size, with or without REP."""

    def __init__(self, rows=25, columns=80, env=None, args=(), cwd=None, repeat=False, answers=None):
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
        self.terminal = Feed(self.stream, self.screen, self.send)
        if answers is not None:
            self.terminal.answers = answers
        self.reads_from = self.master
        self.proc = subprocess.Popen(
            [OBMENU, *args], stdin=self.slave, stdout=self.slave, stderr=self.slave,
            env=full_env, cwd=cwd, start_new_session=True, preexec_fn=self._take_terminal)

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
        while self.reads_from >= 0:
            self.terminal.send_due()
            left = end - time.monotonic()
            if left <= 0:
                return got
            if self.terminal.due:
                left = min(left, max(self.terminal.due[0][0] - time.monotonic(), 0))
            ready, _, _ = select.select([self.reads_from], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(self.reads_from, 65536)
            except OSError:
                return got
            if not data:
                return got
            got = True
            self.take(data)
        return got

    def take(self, data):
        self.output += data
        self.terminal.feed(data)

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
        if self.reads_from == self.master:
            self.reads_from = -1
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
