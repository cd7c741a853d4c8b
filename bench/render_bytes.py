"""Measures obmenu in a pseudo-terminal of 80x25 read by pyte: the bytes of
each screen of a session (title, menu, a prompt, the menu after the action)
on a terminal with REP and on one without, against what ncurses sends for
the same screens (bench_ncurses_paint, run here) and against the least the
screen's changed glyphs could cost; the start-up time against a program that only writes the same bytes,
and the peak memory against a program that only prints a line. Each figure
is the median of several runs.

A screen is complete when the program sleeps in poll or read on standard
input with no time limit (/proc/PID/syscall) and its output has stopped.
The terminal answers the program's questions about its cursor, the one at
start included. A cell has changed when it looks different from the screen
before (a blank terminal at start; a blank shows only its background).
Three floors count glyph bytes only, never colours or cursor motion:
"glyphs" the UTF-8 bytes of every changed cell, "erase" the same with runs
of changed blanks free, "repeat" one glyph for each run of changed cells
that look the same, within a row, and blank runs free. The whole frame is
what the program sends after a window-size signal, when it trusts nothing
on the terminal. Start-up time runs from starting the process to the last
byte of the title screen, the answer to the question at start included.
Peak RSS is VmHWM, read while the program's last write (after the whole
session above, its exit included) is held back by stopped terminal output:
the most pages resident at once, those of the shared libraries and locale
files that every process mapping them shares included; beside it RssAnon at
that write, the pages of the program's own (heap, stack, written data)."""
import argparse
import fcntl
import itertools
import os
import platform
import pty
import select
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Feed, emulator  # noqa: E402
from pictures import look  # noqa: E402

ROWS, COLUMNS = 25, 80
TERM = "xterm-256color"

SCREENS = (("title", "title screen"), ("menu", "menu"), ("prompt", "prompt"), ("back", "menu again"))
# The session's bytes at most, as a share of ncurses', on a terminal without
# REP; with it, the frames after the title, which the probe's answer reaches
# (the title goes out before it, and costs no more than ncurses').
SESSION_SHARE = 0.9
AFTER_TITLE_SHARE_WITH_REP = 0.45

# System call numbers: those that wait for input, and write.
SYSCALLS = {
    "x86_64": {"read": 0, "write": 1, "poll": 7, "ppoll": 271},
    "aarch64": {"read": 63, "write": 64, "ppoll": 73},
}.get(platform.machine(), {})
NO_TIMEOUT = 0xFFFFFFFF  # poll's int -1 as the kernel shows it


class Blocked:
    """What /proc says a process is doing: None when it cannot tell."""

    def __init__(self, pid):
        self.pid = pid

    def _call(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            with open(f"/proc/{self.pid}/syscall") as f:
                fields = f.read().split()
        except (OSError, IndexError):
            return None
        if state != "S" or not fields or fields[0] == "running" or not SYSCALLS:
            return ("busy", [])
        return int(fields[0]), [int(a, 16) for a in fields[1:7]]

    def _first_pollfd(self, address):
        try:
            with open(f"/proc/{self.pid}/mem", "rb") as mem:
                mem.seek(address)
                fd, events = struct.unpack("ih", mem.read(6))
            return fd, events
        except (OSError, struct.error, ValueError):
            return None

    def reading_keys(self):
        """Asleep until standard input has bytes, with no time limit."""
        call = self._call()
        if call is None:
            return None
        nr, args = call
        if nr == SYSCALLS.get("read"):
            return args[0] == 0
        if nr == SYSCALLS.get("poll"):
            endless = args[2] & 0xFFFFFFFF == NO_TIMEOUT
        elif nr == SYSCALLS.get("ppoll"):
            endless = args[2] == 0  # no timespec
        else:
            return False
        if not endless:
            return False
        first = self._first_pollfd(args[0])
        return first is None or (first[0] == 0 and first[1] & select.POLLIN != 0)

    def writing(self):
        """Held up writing to standard output: in write, or in the poll for
        room to write that comes before it."""
        call = self._call()
        if call is None or call[0] == "busy":
            return False
        nr, args = call
        if nr == SYSCALLS.get("write"):
            return True
        if nr not in (SYSCALLS.get("poll"), SYSCALLS.get("ppoll")):
            return False
        first = self._first_pollfd(args[0])
        return first is not None and first[0] == 1 and first[1] & select.POLLOUT != 0


def take_terminal():
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class PtyRun:
    """One program on a fresh pseudo-terminal, its output fed to pyte, which
    answers questions about the cursor when `answers` is set."""

    def __init__(self, argv, output_held=False, answers=False, repeat=False, output_as_is=False):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        if output_as_is:
            modes = termios.tcgetattr(self.slave)
            modes[1] &= ~termios.OPOST
            termios.tcsetattr(self.slave, termios.TCSANOW, modes)
        if output_held:
            self.hold_output()
        self.screen, self.stream = emulator(COLUMNS, ROWS, repeat)
        # Answered where each question stands in the output, as a terminal does.
        self.terminal = Feed(self.stream, self.screen, lambda answer: os.write(self.master, answer))
        if not answers:
            self.terminal.answers.delay = None
        env = dict(os.environ, LANG="C.UTF-8", TERM=TERM)
        env.pop("LC_ALL", None)
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(argv, stdin=self.slave, stdout=self.slave, stderr=self.slave, env=env,
                                     start_new_session=True, preexec_fn=take_terminal)
        self.blocked = Blocked(self.proc.pid)
        self.last_byte_at = self.started
        self.libraries = set()  # the shared objects mapped when the peak was read

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return b""
        if data:
            self.last_byte_at = time.perf_counter()
            self.terminal.feed(data)
        return data

    def _drain(self, quiet):
        out = bytearray()
        while data := self._read(quiet):
            out += data
        return bytes(out)

    def until_waiting(self, limit=10):
        """The bytes written until the program sleeps waiting for a key."""
        out = bytearray()
        end = time.monotonic() + limit
        while time.monotonic() < end:
            data = self._read(0.002)
            if data:
                out += data
                continue
            waiting = self.blocked.reading_keys()
            if waiting is None:  # /proc cannot tell: take a long silence for the wait
                out += self._drain(0.3)
                break
            if waiting:
                out += self._drain(0.02)  # what the kernel still had in flight
                break
        else:
            raise RuntimeError("the program never waited for a key")
        return bytes(out)

    def until_bytes(self, count, limit=10):
        out = bytearray()
        end = time.monotonic() + limit
        while len(out) < count and time.monotonic() < end:
            out += self._read(0.05)
        return bytes(out)

    def send(self, data):
        os.write(self.master, data)

    def cells(self):
        """What each cell looks like."""
        return [tuple(look((c.data, c.fg, c.bg, c.bold)) for c in (self.screen.buffer[y][x] for x in range(COLUMNS)))
                for y in range(ROWS)]

    def hold_output(self):
        termios.tcflow(self.slave, termios.TCOOFF)

    def memory_at_write(self):
        """VmHWM and RssAnon in kB, taken while the program's write is held
        back by stopped terminal output (see hold_output), so that even a
        program that ends at once can be read."""
        end = time.monotonic() + 10
        while not self.blocked.writing():
            if time.monotonic() > end:
                raise RuntimeError("the program never wrote")
            time.sleep(0.001)
        with open(f"/proc/{self.proc.pid}/status") as f:
            status = dict(line.split(":", 1) for line in f)
        self.libraries = self.shared_libraries()
        termios.tcflow(self.slave, termios.TCOON)
        return tuple(int(status[key].split()[0]) for key in ("VmHWM", "RssAnon"))

    def shared_libraries(self):
        with open(f"/proc/{self.proc.pid}/maps") as f:
            paths = {line.split()[-1] for line in f if len(line.split()) >= 6}
        return {os.path.basename(p) for p in paths if ".so" in os.path.basename(p)}

    def finish(self, limit=10):
        end = time.monotonic() + limit
        while self.proc.poll() is None and time.monotonic() < end:
            self._read(0.01)
        self._drain(0.01)
        self.close()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        os.close(self.master)
        os.close(self.slave)


def changed_runs(before, after):
    """For each row, the runs of consecutive cells that changed."""
    runs = []
    for row_before, row_after in zip(before, after):
        run = []
        for a, b in zip(row_before, row_after):
            if a != b:
                run.append(b)
            elif run:
                runs.append(run)
                run = []
        if run:
            runs.append(run)
    return runs


def floors(before, after):
    """The glyph bytes of the changed cells: all of them, with blank runs
    erased, and with runs of one look repeated and blank runs erased."""
    runs = changed_runs(before, after)
    glyphs = sum(len(cell[0].encode()) for run in runs for cell in run)
    erase = sum(len(cell[0].encode()) for run in runs for cell in run if cell[0] != " ")
    repeat = sum(len(cell[0].encode()) for run in runs for cell, _ in itertools.groupby(run) if cell[0] != " ")
    return {"glyphs": glyphs, "erase": erase, "repeat": repeat}


BLANK = [tuple(look((" ", "default", "default", False)) for _ in range(COLUMNS)) for _ in range(ROWS)]


def obmenu_run(obmenu, repeat):
    """One session: title, menu, an action abandoned, a full repaint, exit."""
    run = PtyRun([obmenu], answers=True, repeat=repeat)
    figures = {}
    try:
        shown = {"start": BLANK}
        output = {}
        output["title"] = run.until_waiting()
        figures["title_time"] = run.last_byte_at - run.started
        shown["title"] = run.cells()
        for name, key in (("menu", b" "), ("prompt", b"1"), ("back", b"\r")):
            run.send(key)
            output[name] = run.until_waiting()
            shown[name] = run.cells()
        # The same size again: the program no longer trusts the terminal and paints all.
        os.killpg(run.proc.pid, signal.SIGWINCH)
        afresh = run.until_waiting()
        if run.cells() != shown["back"]:
            raise RuntimeError("the repainted menu differs from the one before")
        if repeat and run.screen.repeated == 0:
            raise RuntimeError("the program did not use REP on a terminal that has it")
        run.hold_output()
        run.send(b"x")
        figures["peak_kb"], figures["anonymous_kb"] = run.memory_at_write()
        figures["libraries"] = run.libraries
        run.finish()
    finally:
        if run.proc.poll() is None:
            run.close()
    order = ["start"] + [name for name, _ in SCREENS]
    for before, name in zip(order, order[1:]):
        figures[f"{name}_bytes"] = len(output[name])
        for floor, value in floors(shown[before], shown[name]).items():
            figures[f"{name}_{floor}"] = value
    figures.update(afresh_bytes=len(afresh), title_output=output["title"])
    return figures


def writer_time(writer, path, count):
    """The time for the bytes of the file to arrive, as they are: they are
    what the driver made of obmenu's output."""
    run = PtyRun([writer, path], output_as_is=True)
    try:
        if len(run.until_bytes(count)) != count:
            raise RuntimeError("the writer's bytes did not all arrive")
        return run.last_byte_at - run.started
    finally:
        run.finish()


def hello_memory(hello):
    run = PtyRun([hello], output_held=True)
    try:
        return run.memory_at_write(), run.libraries
    finally:
        run.finish()


def ncurses_bytes(program):
    """What ncurses sends for the same screens on the same terminal."""
    output = subprocess.run([program, "--bytes"], check=True, capture_output=True, text=True).stdout
    sent = dict(line.split("\t") for line in output.splitlines())
    return {key: int(sent[name]) for key, name in SCREENS}


def verdict(ok):
    return "PASS" if ok else "MISS"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--obmenu", required=True)
    parser.add_argument("--writer", required=True, help="program that writes a file's bytes in one write")
    parser.add_argument("--hello", required=True, help="program that only prints a line")
    parser.add_argument("--ncurses", required=True, help="bench_ncurses_paint, for ncurses' bytes")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    ncurses_sent = ncurses_bytes(args.ncurses)
    kinds = {True: "with REP", False: "without REP"}
    runs = {repeat: [] for repeat in kinds}
    writer_times = {repeat: [] for repeat in kinds}
    hello_memories = []
    title_files = {repeat: tempfile.NamedTemporaryFile(prefix="obmenu-title-") for repeat in kinds}
    with title_files[True], title_files[False]:
        for _ in range(args.runs):
            for repeat, title_file in title_files.items():
                figures = obmenu_run(args.obmenu, repeat)
                runs[repeat].append(figures)
                if title_file.tell() == 0:
                    title_file.write(figures["title_output"])
                    title_file.flush()
                writer_times[repeat].append(writer_time(args.writer, title_file.name, len(figures["title_output"])))
            memory, hello_libraries = hello_memory(args.hello)
            hello_memories.append(memory)

    def median(key, repeat=False):
        return statistics.median(f[key] for f in runs[repeat])

    def session(repeat):
        return sum(median(f"{name}_bytes", repeat) for name, _ in SCREENS)

    failures = 0

    def report(name, value, target, ok, detail=""):
        nonlocal failures
        failures += not ok
        print(f"{name:<32} {value:<30} target {target:<22} {verdict(ok)}{detail}")

    print(f"obmenu in an {COLUMNS}x{ROWS} pseudo-terminal, TERM={TERM}, median of {args.runs} runs\n")
    print(f"{'bytes':<12} {'with REP':>9} {'without':>9} {'ncurses':>9}   floors: {'glyphs':>7} {'erase':>7} {'repeat':>7}")
    for key, name in SCREENS:
        floor = "".join(f" {median(f'{key}_{kind}'):>7.0f}" for kind in ("glyphs", "erase", "repeat"))
        print(f"{name:<12} {median(f'{key}_bytes', True):>9.0f} {median(f'{key}_bytes'):>9.0f}"
              f" {ncurses_sent[key]:>9}          {floor}")
    ncurses = sum(ncurses_sent.values())
    print(f"{'session':<12} {session(True):>9.0f} {session(False):>9.0f} {ncurses:>9}\n")

    report("session without REP", f"{session(False):.0f} / {ncurses} = {session(False) / ncurses:.3f}",
           f"<= {SESSION_SHARE} of ncurses", session(False) <= SESSION_SHARE * ncurses)
    after_title = session(True) - median("title_bytes", True)
    ncurses_after_title = ncurses - ncurses_sent["title"]
    report("after the title with REP", f"{after_title:.0f} / {ncurses_after_title} = {after_title / ncurses_after_title:.3f}",
           f"<= {AFTER_TITLE_SHARE_WITH_REP} of ncurses", after_title <= AFTER_TITLE_SHARE_WITH_REP * ncurses_after_title)
    title = median("title_bytes", True)
    report("title with REP", f"{title:.0f} / {ncurses_sent['title']} = {title / ncurses_sent['title']:.3f}",
           "<= ncurses'", title <= ncurses_sent["title"])
    for key, name, limit in (("title", "title screen", 1.15), ("menu", "menu", 1.4)):
        b, f = median(f"{key}_bytes"), median(f"{key}_glyphs")
        report(f"{name} bytes/glyphs, no REP", f"{b:.0f} / {f:.0f} = {b / f:.3f}", f"<= {limit}", b / f <= limit)
    # With REP the whole frame shrinks far more than the round trip, whose
    # blank columns 1 and 80 cost the same either way: the share is shown,
    # the target is the one set for a terminal without REP.
    for repeat, kind in kinds.items():
        trip = median("prompt_bytes", repeat) + median("back_bytes", repeat)
        afresh = median("afresh_bytes", repeat)
        value = f"{trip:.0f} = {trip / afresh:.3f} of {afresh:.0f}"
        if repeat:
            print(f"{'round trip bytes ' + kind:<32} {value}")
        else:
            report(f"round trip bytes {kind}", value, "<= 1/3 of whole frame", trip <= afresh / 3)
    for repeat, kind in kinds.items():
        own, bare = median("title_time", repeat), statistics.median(writer_times[repeat])
        report(f"start-up time {kind}", f"{own * 1e3:.2f} / {bare * 1e3:.2f} ms = {own / bare:.2f}", "<= 2",
               own / bare <= 2)
    peak, hello = max(median("peak_kb", repeat) for repeat in kinds), statistics.median(m[0] for m in hello_memories)
    report("peak RSS", f"{peak:.0f} / {hello:.0f} kB = {peak / hello:.2f}", "<= 1.3", peak / hello <= 1.3)
    own, hello_own = max(median("anonymous_kb", repeat) for repeat in kinds), statistics.median(m[1] for m in hello_memories)
    print("  peak RSS: VmHWM at the last write of the session, its exit included, with the pages of shared\n"
          "  libraries and locale files that every process mapping them shares; anonymous pages then (heap,\n"
          f"  stack, written data): obmenu {own:.0f} kB, hello {hello_own:.0f} kB")
    if runs[False][0]["libraries"] != hello_libraries:
        print(f"\nnote: the yardstick for memory loads {sorted(hello_libraries)},"
              f" obmenu {sorted(runs[False][0]['libraries'])}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
