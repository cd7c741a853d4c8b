"""Measures obmenu in a pseudo-terminal of 80x25 read by pyte: the bytes each
screen costs against the least its changed glyphs could cost, the start-up
time against a program that only writes the same bytes, and the peak memory
against a program that only prints a line. Each figure is the median of
several runs.

A screen is complete when the program sleeps in poll or read on standard
input with no time limit (/proc/PID/syscall) and its output has stopped.
The floor of a screen is the UTF-8 length of the glyphs of the cells whose
glyph or colours differ from the screen before (a blank terminal at start);
colours and cursor motion count nothing. The whole frame is what the
program sends after a window-size signal, when it trusts nothing on the
terminal. Start-up time runs from starting the process to the last byte of
the title screen. Peak memory is VmHWM, read while the program's last write
is held back by stopped terminal output."""
import argparse
import fcntl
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
import pyte  # noqa: E402
from harness import PcScreen  # noqa: E402

ROWS, COLUMNS = 25, 80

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
    """One program on a fresh pseudo-terminal, its output fed to pyte."""

    def __init__(self, argv, output_held=False):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        if output_held:
            self.hold_output()
        self.screen = PcScreen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        env = dict(os.environ, LANG="C.UTF-8", TERM="xterm-256color")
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
        self.stream.feed(bytes(out))
        return bytes(out)

    def until_bytes(self, count, limit=10):
        out = bytearray()
        end = time.monotonic() + limit
        while len(out) < count and time.monotonic() < end:
            out += self._read(0.05)
        self.stream.feed(bytes(out))
        return bytes(out)

    def send(self, data):
        os.write(self.master, data)

    def cells(self):
        return [tuple((c.data, c.fg, c.bg, c.bold) for c in (self.screen.buffer[y][x] for x in range(COLUMNS)))
                for y in range(ROWS)]

    def hold_output(self):
        termios.tcflow(self.slave, termios.TCOOFF)

    def peak_memory_at_write(self):
        """VmHWM in kB, taken while the program's write is held back by
        stopped terminal output (see hold_output), so that even a program
        that ends at once can be read."""
        end = time.monotonic() + 10
        while not self.blocked.writing():
            if time.monotonic() > end:
                raise RuntimeError("the program never wrote")
            time.sleep(0.001)
        with open(f"/proc/{self.proc.pid}/status") as f:
            peak = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
        self.libraries = self.shared_libraries()
        termios.tcflow(self.slave, termios.TCOON)
        return peak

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


def floor_bytes(before, after):
    """The UTF-8 bytes of the glyphs of the cells that differ."""
    return sum(len(b[0].encode()) for row_a, row_b in zip(before, after) for a, b in zip(row_a, row_b) if a != b)


BLANK = [tuple((" ", "default", "default", False) for _ in range(COLUMNS)) for _ in range(ROWS)]


def obmenu_run(obmenu):
    """One session: title, menu, an action abandoned, a full repaint, exit."""
    run = PtyRun([obmenu])
    figures = {}
    try:
        title = run.until_waiting()
        figures["title_time"] = run.last_byte_at - run.started
        title_cells = run.cells()
        run.send(b" ")
        menu = run.until_waiting()
        menu_cells = run.cells()
        run.send(b"1")
        prompt = run.until_waiting()
        prompt_cells = run.cells()
        run.send(b"\r")
        back = run.until_waiting()
        back_cells = run.cells()
        # The same size again: the program no longer trusts the terminal and paints all.
        os.killpg(run.proc.pid, signal.SIGWINCH)
        afresh = run.until_waiting()
        if run.cells() != back_cells:
            raise RuntimeError("the repainted menu differs from the one before")
        run.hold_output()
        run.send(b"x")
        figures["peak_kb"] = run.peak_memory_at_write()
        figures["libraries"] = run.libraries
        run.finish()
    finally:
        if run.proc.poll() is None:
            run.close()
    figures.update(
        title_bytes=len(title), title_floor=floor_bytes(BLANK, title_cells),
        menu_bytes=len(menu), menu_floor=floor_bytes(title_cells, menu_cells),
        trip_bytes=len(prompt) + len(back),
        trip_floor=floor_bytes(menu_cells, prompt_cells) + floor_bytes(prompt_cells, back_cells),
        afresh_bytes=len(afresh), title_output=title)
    return figures


def writer_time(writer, path, count):
    run = PtyRun([writer, path])
    try:
        if len(run.until_bytes(count)) != count:
            raise RuntimeError("the writer's bytes did not all arrive")
        return run.last_byte_at - run.started
    finally:
        run.finish()


def hello_peak(hello):
    run = PtyRun([hello], output_held=True)
    try:
        return run.peak_memory_at_write(), run.libraries
    finally:
        run.finish()


def verdict(ok):
    return "PASS" if ok else "MISS"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--obmenu", required=True)
    parser.add_argument("--writer", required=True, help="program that writes a file's bytes in one write")
    parser.add_argument("--hello", required=True, help="program that only prints a line")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    runs, writer_times, hello_peaks = [], [], []
    with tempfile.NamedTemporaryFile(prefix="obmenu-title-") as title_file:
        for _ in range(args.runs):
            figures = obmenu_run(args.obmenu)
            runs.append(figures)
            if title_file.tell() == 0:
                title_file.write(figures["title_output"])
                title_file.flush()
            writer_times.append(writer_time(args.writer, title_file.name, len(figures["title_output"])))
            peak, hello_libraries = hello_peak(args.hello)
            hello_peaks.append(peak)

    def median(key):
        return statistics.median(f[key] for f in runs)

    failures = 0

    def report(name, value, target, ok, detail=""):
        nonlocal failures
        failures += not ok
        print(f"{name:<24} {value:<30} target {target:<22} {verdict(ok)}{detail}")

    print(f"obmenu in an {COLUMNS}x{ROWS} pseudo-terminal, median of {args.runs} runs\n")
    for key, name, limit in (("title", "title screen", 1.15), ("menu", "menu", 1.4)):
        b, f = median(f"{key}_bytes"), median(f"{key}_floor")
        report(f"{name} bytes/floor", f"{b:.0f} / {f:.0f} = {b / f:.3f}", f"<= {limit}", b / f <= limit)
    trip, afresh, trip_floor = median("trip_bytes"), median("afresh_bytes"), median("trip_floor")
    report("round trip bytes", f"{trip:.0f} = {trip / afresh:.3f} of {afresh:.0f}", "<= 1/3 of whole frame",
           trip <= afresh / 3, f"   (floor {trip_floor:.0f}, bytes/floor {trip / trip_floor:.3f})")
    own, bare = median("title_time"), statistics.median(writer_times)
    report("start-up time", f"{own * 1e3:.2f} / {bare * 1e3:.2f} ms = {own / bare:.2f}", "<= 2", own / bare <= 2)
    peak, hello = median("peak_kb"), statistics.median(hello_peaks)
    report("peak memory", f"{peak:.0f} / {hello:.0f} kB = {peak / hello:.2f}", "<= 1.3", peak / hello <= 1.3)
    if runs[0]["libraries"] != hello_libraries:
        print(f"\nnote: the yardstick for memory loads {sorted(hello_libraries)},"
              f" obmenu {sorted(runs[0]['libraries'])}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
