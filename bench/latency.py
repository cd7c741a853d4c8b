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
median of several runs.

Then the pause is timed again (no round trip, the question answered) with
many idle processes on the machine beside it (idle_processes.cpp), against
the pause without them: the launcher must find its tool's job among its own
processes, not among the machine's. The figure is the ratio, with a target."""
import argparse
import collections
import fcntl
import os
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

from render_bytes import COLUMNS, ROWS, TERM, PtyRun

ROUND_TRIPS_MS = (0, 50)
OBMENU_MENU_KEYS = [b" "]  # from the title to the menu
TOOL_KEY = b"3"
TOOL = "obcmdf"
PAUSE = "Press any key to continue..."


class Link(PtyRun):
    """A program in a pseudo-terminal and, half a round trip away each way,
    a terminal emulator that answers the program's questions or never does.
    The bytes move only in the calls below."""

    def __init__(self, argv, round_trip_ms, answers):
        self.half_trip = round_trip_ms / 2000
        # (when it arrives, bytes), in order, on the way to the terminal and back
        self.to_terminal = collections.deque()
        self.to_program = collections.deque()
        self.arrived = None  # when the bytes the emulator is reading arrived
        self.sleeps_before_input = None  # the program's count of sleeps when it was last written to
        super().__init__(argv, repeat=True)
        self.screen.write_process_input = self._answer if answers else lambda _: None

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

    def attributes(self):
        """Each row as glyphs and PC attributes (blink, background, foreground)."""
        rows = []
        for y in range(ROWS):
            row = [self.screen.buffer[y][x] for x in range(COLUMNS)]
            if any(not isinstance(c.fg, int) or not isinstance(c.bg, int) for c in row):
                raise RuntimeError(f"row {y + 1} has cells in the terminal's default colours")
            rows.append([(c.data, c.bold << 7 | c.bg << 4 | c.fg) for c in row])
        return rows


class Yardsticks:
    """obmenu's title and pause screens and the curses program's title file;
    the stand-in tool goes first on PATH, for every program started after."""

    def __init__(self, obmenu, scratch):
        tools = os.path.join(scratch, "tools")
        os.mkdir(tools)
        with open(os.path.join(tools, TOOL), "w") as tool:
            tool.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(tools, TOOL), 0o755)
        os.environ["PATH"] = tools + os.pathsep + os.environ["PATH"]
        for name in ("LC_CTYPE", "COMSPEC"):  # LANG and TERM are set for each program
            os.environ.pop(name, None)

        link = Link([obmenu], 0, answers=True)
        try:
            link.settle()
            self.title, title_cells = link.cells(), link.attributes()
            for key in OBMENU_MENU_KEYS + [TOOL_KEY]:
                link.send(key)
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


def times(argv, menu_keys, yardsticks, round_trip_ms, answers):
    """(time to title, time to pause) in seconds; `menu_keys` lead from the
    title to where the tool's key runs it."""
    link = Link(argv, round_trip_ms, answers)
    try:
        title = link.until(lambda: link.cells() == yardsticks.title) - link.started
        link.settle()
        for key in menu_keys:
            link.send(key)
            link.settle()
        sent = link.send(TOOL_KEY)
        return title, link.until(lambda: link.cells() == yardsticks.pause) - sent
    finally:
        link.close()


IDLE_PROCESSES = 10000
IDLE_PROCESSES_RATIO = 1.5  # the most the pause may take with them beside it, against without


class IdleProcesses:
    """That many idle processes while the block runs; they end with it,
    or with this program, however it ends."""

    def __init__(self, program, count):
        self.program, self.count = program, count

    def __enter__(self):
        self.proc = subprocess.Popen([self.program, str(self.count)], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        started = self.proc.stdout.readline()
        if started.strip() != str(self.count).encode():
            self.__exit__()
            raise RuntimeError(f"{self.program} did not start {self.count} processes")
        return self

    def __exit__(self, *_):
        self.proc.stdin.close()
        self.proc.stdout.close()
        self.proc.wait(30)


def pause_beside_processes(obmenu, idle_processes, yardsticks, runs):
    """The pause's median with the idle processes beside it, and without."""
    def pause():
        return statistics.median(times([obmenu], OBMENU_MENU_KEYS, yardsticks, 0, True)[1] for _ in range(runs))

    alone = pause()
    with IdleProcesses(idle_processes, IDLE_PROCESSES):
        beside = pause()
    return beside, alone


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--obmenu", required=True)
    parser.add_argument("--ncurses", required=True, help="the curses program of ncurses_launcher.cpp")
    parser.add_argument("--idle-processes", required=True, help="the program of idle_processes.cpp")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    cases = [(trip, answers) for answers in (True, False) for trip in ROUND_TRIPS_MS]
    measured = collections.defaultdict(list)
    with tempfile.TemporaryDirectory(prefix="obmenu-latency-") as scratch:
        yardsticks = Yardsticks(args.obmenu, scratch)
        # The curses program runs the tool on its first key.
        programs = {"obmenu": ([args.obmenu], OBMENU_MENU_KEYS),
                    "ncurses": ([args.ncurses, yardsticks.title_file, TOOL], [])}
        for _ in range(args.runs):
            for case in cases:
                for name, (argv, menu_keys) in programs.items():
                    measured[name, case].append(times(argv, menu_keys, yardsticks, *case))
        beside_processes = pause_beside_processes(args.obmenu, args.idle_processes, yardsticks, args.runs)

    print(f"\nlatency in an {COLUMNS}x{ROWS} pseudo-terminal over a relay, TERM={TERM}, median of {args.runs} runs")
    for index, screen in enumerate(("title", "pause")):
        for trip, answers in cases:
            label = f"time to {screen}, {trip} ms round trip" + ("" if answers else ", never answered")
            figures = ", ".join(f"{name} {statistics.median(t[index] for t in measured[name, (trip, answers)]) * 1e3:.1f} ms"
                                for name in programs)
            print(f"{label}: {figures}")
    beside, alone = beside_processes
    ratio = beside / alone
    verdict = "PASS" if ratio <= IDLE_PROCESSES_RATIO else "MISS"
    print(f"pause after a tool, {IDLE_PROCESSES} processes: {ratio:.2f}"
          f" ({beside * 1e3:.1f} ms beside {alone * 1e3:.1f} ms without; target <= {IDLE_PROCESSES_RATIO}: {verdict})")
    return 0 if ratio <= IDLE_PROCESSES_RATIO else 1


if __name__ == "__main__":
    sys.exit(main())
