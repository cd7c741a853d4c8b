"""xterm.js, the terminal of web pages and editors, without a browser
(@xterm/headless under node): obmenu on a pseudo-terminal whose output it
reads and whose input its answers are, and its cells read back, glyph and
colours, beside its cells of the reference painter's picture."""
import base64
import fcntl
import json
import os
import pty
import queue
import shutil
import struct
import subprocess
import termios
import threading
import unittest

import painter
from windows import poll
from xserver import ended_with_the_test

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "xtermjs")
# The keys the tests press, as xterm.js sends them.
KEYS = {"space": b" ", "Return": b"\r", "Left": b"\x1b[D", "Insert": b"\x1b[2~"}


def look(glyph, fg, bg, blink):
    """A cell as it is seen: a blank's foreground and blink show nothing."""
    return (glyph, None, bg, False) if glyph == " " else (glyph, fg, bg, blink)


class XtermJs:
    name = "xterm.js"

    def __init__(self, rows, columns, program, env=None, cwd=None):
        """`program` on a pseudo-terminal of rows x columns, with TERM as xterm.js's users set it."""
        if shutil.which("node") is None or not os.path.isdir(os.path.join(FOLDER, "node_modules", "@xterm", "headless")):
            raise unittest.SkipTest("xterm.js cannot start: node or @xterm/headless is not installed"
                                    " (scripts/deps installs them)")
        self.rows, self.columns = rows, columns
        self.node = subprocess.Popen(["node", os.path.join(FOLDER, "terminal.js")], cwd=FOLDER,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, preexec_fn=ended_with_the_test)
        self.told = queue.Queue()
        self.lock = threading.Lock()
        for terminal in ("obmenu", "reference"):
            self.tell({"id": terminal, "rows": rows, "columns": columns})
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.chdir(cwd or ".")
            os.execvpe(program, [program], {**os.environ, "TERM": "xterm-256color", **(env or {})})
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.status = None
        threading.Thread(target=self.pass_output, daemon=True).start()
        threading.Thread(target=self.pass_answers, daemon=True).start()

    def tell(self, message):
        with self.lock:
            self.node.stdin.write((json.dumps(message) + "\n").encode())
            self.node.stdin.flush()

    def write(self, terminal, data):
        self.tell({"id": terminal, "write": base64.b64encode(data).decode()})

    def pass_output(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                data = b""
            if not data:
                break
            self.write("obmenu", data)
        _, status = os.waitpid(self.pid, 0)
        self.status = os.waitstatus_to_exitcode(status)

    def pass_answers(self):
        for line in self.node.stdout:
            message = json.loads(line)
            if "answer" in message:
                try:
                    os.write(self.master, base64.b64decode(message["answer"]))
                except OSError:
                    pass
            else:
                self.told.put(message)

    def cells(self, terminal="obmenu"):
        """[[(glyph, fg, bg, blink), ...], ...] and the cursor's (row, column)."""
        self.tell({"id": terminal, "cells": True})
        message = self.told.get(timeout=30)
        return [[look(*cell) for cell in row] for row in message["cells"]], tuple(message["cursor"])

    def painted(self, cells, cursor=None):
        """The reference painter's picture of the cells, as xterm.js takes it."""
        self.write("reference", b"\x1bc" + painter.painting({"cells": cells, "cursor": cursor}, self.rows,
                                                           self.columns))
        return self.cells("reference")

    def lines(self):
        return ["".join(cell[0] for cell in row) for row in self.cells()[0]]

    def keys(self, *names):
        """Keys by their X names, as xterm.js sends them."""
        for name in names:
            os.write(self.master, KEYS.get(name) or name.encode())

    def type(self, text):
        os.write(self.master, text.encode())

    def wait_text(self, text, row=None):
        def shown():
            lines = self.lines()
            return any(text in line for line in (lines if row is None else [lines[row - 1]]))
        poll(shown, f"{text!r} in xterm.js")

    def exit_status(self):
        poll(lambda: self.status is not None, "obmenu to end")
        return self.status

    def close(self):
        if self.status is None:
            os.kill(self.pid, 9)
        self.node.terminate()
        self.node.wait()
        self.node.stdin.close()
        self.node.stdout.close()
        os.close(self.master)


def wait_for_cells(live, picture, cursor=None):
    """Waits until obmenu's cells in xterm.js are its cells of the reference
    painter's picture of pictures.Picture `picture`, with the cursor at
    (row, column) if given."""
    wanted, _ = live.painted([[[glyph, fg, bg, False] for glyph, fg, bg in row] for row in picture.cells],
                             cursor and (*cursor, 2))
    last = [None]

    def matches():
        cells, at = last[0] = live.cells()
        return cells == wanted and (cursor is None or at == cursor)
    try:
        poll(matches, "the picture in xterm.js")
    except AssertionError:
        cells, at = last[0]
        differing = [f"({row + 1},{column + 1}) expected {want}, shown {shown}"
                     for row, (wanted_row, shown_row) in enumerate(zip(wanted, cells))
                     for column, (want, shown) in enumerate(zip(wanted_row, shown_row)) if want != shown]
        raise AssertionError(f"{len(differing)} cells differ, the cursor at {at} (wanted {cursor}):\n"
                             + "\n".join(differing[:20])) from None
