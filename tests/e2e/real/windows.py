"""A terminal emulator's window on an X server of its own, with a program in
it: obmenu behind the relay that logs what it and the terminal say, or the
reference painter. Pictures of the window are taken after a full redraw,
so that they show the cells as the emulator draws a whole window, whatever
order they were written in."""
import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import painter
import relay
from harness import OBMENU, emulator as pyte_emulator
from xserver import XServer, ended_with_the_test, shoot

HERE = os.path.dirname(os.path.abspath(__file__))


def poll(done, what, limit=60):
    """Waits, ever longer between looks, until `done()` gives something true; gives it."""
    end, pause = time.monotonic() + limit, 0.02
    while True:
        result = done()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(pause)
        pause = min(pause * 1.5, 0.5)


class TerminalWindow:
    """The emulator started with `program` in a window of rows x columns."""

    def __init__(self, emulator, rows, columns, directory, program, title, env=None, cwd=None):
        """`directory` holds what the program and the emulator write; it goes at the end."""
        emulator.require()
        self.emulator, self.rows, self.columns, self.dir = emulator, rows, columns, directory
        self.server = XServer()
        self.output = open(os.path.join(self.dir, "emulator.log"), "wb")
        self.proc = subprocess.Popen(emulator.command(title, rows, columns, program), cwd=cwd,
                                     env=self.server.env({**emulator.env(self.dir), **(env or {})}),
                                     stdin=subprocess.DEVNULL, stdout=self.output, stderr=self.output,
                                     preexec_fn=ended_with_the_test)
        try:
            self.id = self.server.window(title, lambda: self.proc.poll() is not None)
        except AssertionError:
            self.close()
            raise
        if self.id is None:
            with open(self.output.name, errors="replace") as said:
                log = said.read()[-500:]
            self.close()
            raise unittest.SkipTest(f"{emulator.name} cannot start on this machine:\n{log}")

    def xdotool(self, *args):
        return self.server.xdotool(*args)

    def focus(self):
        self.xdotool("mousemove", "--window", self.id, "1", "1", "windowfocus", "--sync", self.id)

    def keys(self, *names):
        """Keys as typed, by their X names (Home, ctrl+End, ...)."""
        self.focus()
        self.xdotool("key", "--delay", "20", *names)

    def type(self, text):
        self.focus()
        self.xdotool("type", "--delay", "20", text)

    def middle_of(self, row, column):
        """The window's point at the middle of the cell, as xdotool takes it."""
        left, top, width, height = self.text_area(shoot(self.server, self.id))
        x = left + (2 * column - 1) * (width // self.columns) // 2
        y = top + (2 * row - 1) * (height // self.rows) // 2
        return str(x), str(y)

    def click(self, row=12, column=40):
        """The first mouse button pressed and released over the middle of the
        cell, the middle of the screen unless told."""
        self.xdotool("mousemove", "--window", self.id, *self.middle_of(row, column), "click", "1")

    def drag(self, start, end):
        """The first mouse button pressed over the cell `start` (row, column),
        the mouse moved to the cell `end` and the button released there."""
        self.xdotool("mousemove", "--window", self.id, *self.middle_of(*start), "mousedown", "1", "sleep", "0.1",
                     "mousemove", "--window", self.id, *self.middle_of(*end), "sleep", "0.1", "mouseup", "1")

    def shot(self):
        """The window as drawn after a full redraw, with the focus: the first
        two pictures in a row that agree."""
        self.xdotool("windowunmap", "--sync", self.id, "windowmap", "--sync", self.id)
        self.focus()
        last = [shoot(self.server, self.id)]

        def drawn():
            shot = shoot(self.server, self.id)
            same = shot.rows == last[0].rows
            last[0] = shot
            return same and shot
        return poll(drawn, "the window to be drawn")

    def text_area(self, shot):
        """(left, top, width, height) in pixels of the cells of the window."""
        return self.emulator.text_area(shot.width, shot.height, self.rows, self.columns)

    def cell_of(self, shot, x, y):
        """The 1-based (row, column) that holds the pixel."""
        left, top, width, height = self.text_area(shot)
        return (y - top) // (height // self.rows) + 1, (x - left) // (width // self.columns) + 1

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.output.close()
        self.server.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class ReferenceWindow(TerminalWindow):
    """The reference painter in a window of its own, painting picture after picture."""

    def __init__(self, emulator, rows, columns):
        directory = tempfile.mkdtemp(prefix=f"obmenu-{emulator.name}-reference-")
        self.commands = os.path.join(directory, "commands")
        os.mkfifo(self.commands)
        self.done = os.path.join(directory, "done")
        self.painted = 0
        super().__init__(emulator, rows, columns, directory,
                         [sys.executable, os.path.join(HERE, "painter.py"), self.commands, self.done],
                         "obmenu-reference")

    def count(self):
        try:
            with open(self.done) as count:
                return int(count.read())
        except FileNotFoundError:
            return 0

    def paint(self, cells, cursor=None):
        """The window's picture of the cells (see painter.save), once it stays the same."""
        path = os.path.join(self.dir, f"picture-{self.painted}.json")
        painter.save(path, cells, cursor)
        with open(self.commands, "w") as pipe:
            pipe.write(path + "\n")
        self.painted += 1
        poll(lambda: self.count() == self.painted, "the reference painter")
        # The terminal has taken in the whole picture. Two redraws that agree
        # show all of it, unless neither had begun: then the window is blank.
        last = [self.shot()]

        def steady():
            shot = self.shot()
            same = shot.rows == last[0].rows and not shot.blank()
            last[0] = shot
            return same and shot
        return poll(steady, "the reference picture to stay the same")


class ObmenuWindow(TerminalWindow):
    """obmenu behind the relay, which logs the conversation and the exit status."""

    def __init__(self, emulator, rows, columns, env=None, cwd=None, program=OBMENU):
        """`program`: what starts obmenu, where something is to run before it."""
        directory = tempfile.mkdtemp(prefix=f"obmenu-{emulator.name}-")
        self.log = os.path.join(directory, "conversation")
        self.status = os.path.join(directory, "status")
        self.screen, self.stream = pyte_emulator(columns, rows, repeat=True)
        self.fed = 0
        super().__init__(emulator, rows, columns, directory,
                         [sys.executable, os.path.join(HERE, "relay.py"), self.log, self.status,
                          os.path.abspath(program)], "obmenu", env, cwd)

    def resize_like(self, other):
        """The window made the size of `other`'s, in pixels and so in cells."""
        shot = other.shot()
        self.xdotool("windowsize", "--sync", self.id, str(shot.width), str(shot.height))
        self.rows, self.columns = other.rows, other.columns
        self.screen.resize(other.rows, other.columns)

    def keys(self, *names):
        if not self.emulator.holds_keys:
            return super().keys(*names)
        for name in names:
            self.handed_on(lambda: super(ObmenuWindow, self).keys(name))

    def type(self, text):
        if not self.emulator.holds_keys:
            return super().type(text)
        for character in text:
            self.handed_on(lambda: super(ObmenuWindow, self).type(character))

    def handed_on(self, press):
        """One key pressed; then, until the terminal has sent it on or the
        program has ended, the pointer moved to and fro in the window: the
        next event, which brings out a key the terminal holds."""
        before = len(self.received())
        press()
        places = itertools.cycle([("2", "2"), ("1", "1")])

        def sent_on():
            if len(self.received()) > before or os.path.exists(self.status):
                return True
            self.xdotool("mousemove", "--window", self.id, *next(places))
            return False
        poll(sent_on, "the terminal to send the key on")

    def records(self):
        """[(relay.OUT or relay.IN, bytes), ...] so far."""
        return relay.read_log(self.log) if os.path.exists(self.log) else []

    def sent(self):
        """All that obmenu and its tools wrote to the terminal."""
        return b"".join(data for direction, data in self.records() if direction == relay.OUT)

    def received(self):
        """All that the terminal sent to obmenu and its tools."""
        return b"".join(data for direction, data in self.records() if direction == relay.IN)

    def lines(self):
        """The screen as obmenu has written it so far (not as the emulator shows it)."""
        output = self.sent()
        self.stream.feed(output[self.fed:])
        self.fed = len(output)
        return self.screen.display

    def wait_for(self, predicate, what):
        try:
            poll(predicate, what)
        except AssertionError as error:
            raise AssertionError(f"{error}; obmenu wrote:\n" + "\n".join(self.lines())) from None

    def wait_text(self, text, row=None):
        def shown():
            lines = self.lines()
            return any(text in line for line in (lines if row is None else [lines[row - 1]]))
        self.wait_for(shown, f"{text!r} on the screen")

    def exit_status(self, pressing=None):
        """obmenu's exit status, once it has ended; with `pressing`, that
        key is pressed again and again meanwhile."""
        def status():
            if os.path.exists(self.status):
                with open(self.status) as status_file:
                    return status_file.read().strip()
            if pressing:
                self.keys(pressing)
            return None
        return int(poll(status, "obmenu to end"))
