"""Times obmenu against a curses program over a link with a round trip: from
starting the program to its title screen complete on the terminal, and from
the key that runs a tool (3: obcmdf, a stand-in that ends at once) to
"Press any key to continue..." complete after it.

Each program runs in an 80x25 pseudo-terminal behind a relay that holds
every byte for half the round trip on its way to the terminal and on its
way back. At the far end a terminal emulator (pyte, with REP, as xterm)
draws what arrives and answers the cursor position question (CSI 6n), or
never answers. A screen is complete when every cell looks as it does on
obmenu's screen once obmenu waits for the next key (glyph and colours; a
blank shows only its background); the time is when the bytes that
completed it reached the terminal. The curses program
(ncurses_launcher.cpp) paints obmenu's title screen from its cells, and on
a key clears the screen, runs the same command as curses programs run one
(endwin, system, refresh) and shows the same pause text. Each figure is the
median of several runs."""
import argparse
import collections
import fcntl
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

from render_bytes import COLUMNS, ROWS, TERM, Blocked, emulator, look, take_terminal

ROUND_TRIPS_MS = (0, 50)
TOOL_KEY = b"3"
TOOL = "obcmdf"
PAUSE = "Press any key to continue..."


class Link:
    """A program in a pseudo-terminal and, half a round trip away each way,
    a terminal emulator that answers the program's questions or never does."""

    def __init__(self, argv, env, round_trip_ms, answers):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.half_trip = round_trip_ms / 2000
        self.screen, self.stream = emulator(COLUMNS, ROWS, repeat=True)
        self.screen.write_process_input = self._answer if answers else lambda _: None
        # (when it arrives, bytes), in order, on the way to the terminal and back
        self.to_terminal = collections.deque()
        self.to_program = collections.deque()
        self.arrived = None  # when the bytes the emulator is reading arrived
        self.sleeps_before_input = None  # the program's count of sleeps when it was last written to
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(argv, stdin=self.slave, stdout=self.slave, stderr=self.slave, env=env,
                                     start_new_session=True, preexec_fn=take_terminal)
        self.blocked = Blocked(self.proc.pid)

    def _answer(self, text):
        self.to_program.append((self.arrived + self.half_trip, text.encode()))

    def send(self, keys):
        """Types the keys on the terminal; gives when."""
        now = time.perf_counter()
        self.to_program.append((now + self.half_trip, keys))
        return now

    def _take_output(self):
        while select.select([self.master], [], [], 0)[0]:
            try:
                data = os.read(self.master, 65536)
            except OSError:  # the program has ended
                return
            if not data:
                return
            self.to_terminal.append((time.perf_counter() + self.half_trip, data))

    def _sleeps(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            return next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches:"))

    def _pass_input(self):
        now = time.perf_counter()
        while self.to_program and self.to_program[0][0] <= now:
            self.sleeps_before_input = self._sleeps()
            os.write(self.master, self.to_program.popleft()[1])

    def _step(self, shown):
        """Moves the bytes on, waiting for output or the next arrival for a
        short while; gives when the bytes arrived that made `shown` true."""
        due = [queue[0][0] for queue in (self.to_terminal, self.to_program) if queue]
        wait = min([0.05] + [when - time.perf_counter() for when in due])
        if select.select([self.master], [], [], max(wait, 0))[0]:
            self._take_output()
        self._pass_input()
        while self.to_terminal and self.to_terminal[0][0] <= time.perf_counter():
            self.arrived, data = self.to_terminal.popleft()
            self.stream.feed(data)
            self._pass_input()  # an answer with no time to travel goes at once
            if shown is not None and shown():
                return self.arrived
            self._take_output()  # what came meanwhile, stamped before the emulator reads on
        return None

    def _running(self):
        if self.proc.poll() is not None:
            raise RuntimeError(f"{self.proc.args[0]} ended with status {self.proc.returncode}:\n"
                               + "\n".join(self.screen.display))

    def until(self, shown, limit=10):
        """When the bytes that made `shown` true reached the terminal."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            self._running()
            arrived = self._step(shown)
            if arrived is not None:
                return arrived
        raise RuntimeError(f"{self.proc.args[0]}: the screen never came; it shows:\n" + "\n".join(self.screen.display))

    def _input_taken(self):
        """The program has woken since it was last written to, and has left
        nothing unread: bytes written may take a moment to reach its queue."""
        unread = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]
        return unread == 0 and (self.sleeps_before_input is None or self._sleeps() > self.sleeps_before_input)

    def settle(self, limit=10):
        """Moves bytes until the program has taken every key, waits for the
        next one, and no bytes are on their way."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            self._running()
            self._step(None)
            if self.to_terminal or self.to_program or select.select([self.master], [], [], 0)[0]:
                continue
            if not self._input_taken():
                continue
            waiting = self.blocked.reading_keys()
            if waiting is None:  # /proc cannot tell: take a long silence for the wait
                if not select.select([self.master], [], [], 0.3)[0]:
                    return
            elif waiting:
                return
        raise RuntimeError(f"{self.proc.args[0]} never waited for a key")

    def cells(self):
        """What each cell looks like."""
        return [[look((c.data, c.fg, c.bg, c.bold)) for c in (self.screen.buffer[y][x] for x in range(COLUMNS))]
                for y in range(ROWS)]

    def attributes(self):
        """Each row as glyphs and PC attributes (blink, background, foreground)."""
        rows = []
        for y in range(ROWS):
            row = [self.screen.buffer[y][x] for x in range(COLUMNS)]
            if any(not isinstance(c.fg, int) or not isinstance(c.bg, int) for c in row):
                raise RuntimeError(f"row {y + 1} has cells in the terminal's default colours")
            rows.append([(c.data, c.bold << 7 | c.bg << 4 | c.fg) for c in row])
        return rows

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        os.close(self.master)
        os.close(self.slave)


class Yardsticks:
    """obmenu's title and pause screens, the curses program's title file,
    and the environment both run in, with the stand-in tool on PATH."""

    def __init__(self, obmenu, scratch):
        tools = os.path.join(scratch, "tools")
        os.mkdir(tools)
        with open(os.path.join(tools, TOOL), "w") as tool:
            tool.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(tools, TOOL), 0o755)
        self.env = dict(os.environ, TERM=TERM, LANG="C.UTF-8", PATH=tools + os.pathsep + os.environ["PATH"])
        for name in ("LC_ALL", "LC_CTYPE", "COMSPEC"):
            self.env.pop(name, None)

        link = Link([obmenu], self.env, 0, answers=True)
        try:
            link.settle()
            self.title, title_cells = link.cells(), link.attributes()
            link.send(b" ")
            link.settle()
            link.send(TOOL_KEY)
            link.settle()
            self.pause = link.cells()
            if not any(PAUSE in line for line in link.screen.display):
                raise RuntimeError("obmenu showed no pause after the tool:\n" + "\n".join(link.screen.display))
        finally:
            link.close()
        self.title_file = os.path.join(scratch, "title")
        with open(self.title_file, "w", encoding="utf-8") as out:
            for row in title_cells:
                out.write("".join(f"{glyph}{attribute:02x}" for glyph, attribute in row) + "\n")


def obmenu_times(obmenu, yardsticks, round_trip_ms, answers):
    """(time to title, time to pause) in seconds."""
    link = Link([obmenu], yardsticks.env, round_trip_ms, answers)
    try:
        title = link.until(lambda: link.cells() == yardsticks.title) - link.started
        link.settle()
        link.send(b" ")
        link.settle()
        sent = link.send(TOOL_KEY)
        return title, link.until(lambda: link.cells() == yardsticks.pause) - sent
    finally:
        link.close()


def ncurses_times(ncurses, yardsticks, round_trip_ms, answers):
    """(time to title, time to pause) in seconds; its key at the title runs the tool."""
    link = Link([ncurses, yardsticks.title_file, TOOL], yardsticks.env, round_trip_ms, answers)
    try:
        title = link.until(lambda: link.cells() == yardsticks.title) - link.started
        link.settle()
        sent = link.send(TOOL_KEY)
        return title, link.until(lambda: link.cells() == yardsticks.pause) - sent
    finally:
        link.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--obmenu", required=True)
    parser.add_argument("--ncurses", required=True, help="the curses program of ncurses_launcher.cpp")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    programs = {"obmenu": lambda *a: obmenu_times(args.obmenu, *a),
                "ncurses": lambda *a: ncurses_times(args.ncurses, *a)}
    cases = [(trip, answers) for answers in (True, False) for trip in ROUND_TRIPS_MS]
    times = collections.defaultdict(list)
    with tempfile.TemporaryDirectory(prefix="obmenu-latency-") as scratch:
        yardsticks = Yardsticks(args.obmenu, scratch)
        for _ in range(args.runs):
            for case in cases:
                for name, timed in programs.items():
                    times[name, case].append(timed(yardsticks, *case))

    print(f"\nlatency in an {COLUMNS}x{ROWS} pseudo-terminal over a relay, TERM={TERM}, median of {args.runs} runs")
    for index, screen in enumerate(("title", "pause")):
        for trip, answers in cases:
            label = f"time to {screen}, {trip} ms round trip" + ("" if answers else ", never answered")
            figures = ", ".join(f"{name} {statistics.median(t[index] for t in times[name, (trip, answers)]) * 1e3:.1f} ms"
                                for name in programs)
            print(f"{label}: {figures}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
