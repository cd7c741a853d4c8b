"""What the fault tests need beyond the harness: runs whose standard input or
output is a pipe, a terminal that stops reading, floods of bytes, stand-in
tools that stay running, and the checks that the terminal was given back and
that nothing the run started is left behind."""
import fcntl
import os
import pty
import random
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time

import pyte

from harness import OBMENU, Feed, PcScreen, Session, StandInTools

# The build follows a tool's job as Linux lets it (every descendant, what
# reads the keyboard among them, orphans adopted), or as any POSIX system
# does (the process group its interpreter leads).
LINUX_JOB = os.environ.get("OBMENU_JOB", "linux") == "linux"
CURSOR_SHAPE = re.compile(rb"\x1b\[(\d*) q")  # DECSCUSR
# Button presses and releases, and their SGR form.
MOUSE_MODES = (1000, 1006)
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def environment(extra=None):
    """The test's environment for a run, with `extra` over it; None unsets."""
    env = dict(os.environ)
    env.setdefault("LANG", "C.UTF-8")
    env["TERM"] = env.get("TERM_FOR_TEST", "xterm-256color")
    for name, value in (extra or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


# A job-control shell in miniature: it runs the program in a process group
# of its own, in the terminal's foreground, and stays in the session, so that
# a stop really stops the program; it then ends as the program ended.
JOB_CONTROL_PARENT = """
import os, signal, sys
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpid())
    for sig in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(sig, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
code = os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])
if code < 0:
    signal.signal(-code, signal.SIG_DFL)
    os.kill(os.getpid(), -code)
sys.exit(code)
"""

# How the run is started: by this process itself, as the leader of a
# session of its own; under a shell without job control, which shares its
# process group and ends with its status; or under a job-control parent.
PARENTS = {
    None: [],
    "shell": ["/bin/sh", "-c", '"$0"; exit $?'],
    "job control": [sys.executable, "-c", JOB_CONTROL_PARENT],
}


class Run(Session):
    """An obmenu run on a pty of `size` (rows, columns) whose standard input
    may be the pty, a pipe or a file holding `keys` and nothing more, and
    whose standard output may be the pty, a pipe or the file of that name.
    `controlling`: the pty becomes the run's controlling terminal, so that
    its hang-up sends SIGHUP. `ignored` and `blocked`: signals the run starts
    with ignored or blocked. `file_size_limit`: the most bytes it may write
    to a file. `parent`: see PARENTS; `pid` is obmenu's own. `closed`: the
    standard descriptors it starts with closed (a shell's `<&-`, `>&-`, `2>&-`).
    `args`: obmenu's arguments."""

    def __init__(self, env=None, cwd=None, stdin="pty", stdout="pty", keys=b"", controlling=True,
                 ignored=(), blocked=(), file_size_limit=None, parent=None, size=(25, 80), closed=(),
                 args=()):
        self.rows, self.columns = size
        self.master, self.slave = pty.openpty()
        self.resize_pty(self.rows, self.columns)
        self.modes_before = termios.tcgetattr(self.slave)
        self.settings_before = stty_settings(self.slave)
        self.screen = PcScreen(self.columns, self.rows)
        self.stream = pyte.ByteStream(self.screen)
        self.output = bytearray()
        # Only the terminal answers questions: output that goes elsewhere asks none of it.
        self.terminal = Feed(self.stream, self.screen, self.send if stdout == "pty" else lambda answer: None)
        child_ends = []
        stdin_fd = stdout_fd = self.slave
        if stdin == "pipe":
            stdin_fd, keys_end = os.pipe()
            child_ends.append(stdin_fd)
        elif stdin == "file":
            with tempfile.TemporaryFile() as keys_file:
                keys_file.write(keys)
                keys_file.seek(0)
                stdin_fd = os.dup(keys_file.fileno())
            child_ends.append(stdin_fd)
        if stdout == "pipe":
            self.reads_from, stdout_fd = os.pipe()
            child_ends.append(stdout_fd)
        else:
            self.reads_from = self.master
        if stdout not in ("pty", "pipe"):
            stdout_fd = os.open(stdout, os.O_WRONLY)
            child_ends.append(stdout_fd)

        def prepare():
            # No core files from the crash signals the tests send.
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
            for sig in ignored:
                signal.signal(sig, signal.SIG_IGN)
            signal.pthread_sigmask(signal.SIG_BLOCK, blocked)
            if controlling:
                fcntl.ioctl(2, termios.TIOCSCTTY, 0)
            for fd in closed:
                os.close(fd)

        self.proc = subprocess.Popen(
            PARENTS[parent] + [OBMENU, *args], stdin=stdin_fd, stdout=stdout_fd, stderr=self.slave,
            env=environment(env), cwd=cwd, start_new_session=True, preexec_fn=prepare)
        for fd in child_ends:
            os.close(fd)
        if stdin == "pipe":
            os.write(keys_end, keys)  # small enough for the pipe's buffer
            os.close(keys_end)
        self.pid = self.proc.pid if parent is None else child_running(self.proc.pid, os.path.basename(OBMENU))

    def terminal_output(self):
        """All that came out on the pty: with standard output elsewhere,
        what standard error said."""
        if self.reads_from == self.master:
            self.pump(0.1)
            return bytes(self.output)
        said = b""
        while select.select([self.master], [], [], 0.1)[0]:
            try:
                said += os.read(self.master, 65536)
            except OSError:
                break
        return said

    def close(self):
        super().close()
        if self.reads_from not in (self.master, -1):
            os.close(self.reads_from)
        self.reads_from = -1


def stty_settings(fd):
    """The terminal's modes as `stty -g` gives them, to be set again exactly."""
    return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, text=True, check=True).stdout


def start_at_menu(session):
    """Leaves the title screen and waits for the menu."""
    session.wait_text(" Orvenbrook Launch Menu ")
    session.send(" ")
    session.wait_text("(X) Exit to DOS")
    session.settle()


def open_prompt(session, key="2", typed=""):
    session.send(key)
    session.wait_for(lambda: "Enter the" in session.row_text(20))
    if typed:
        session.send(typed)
        session.wait_for(lambda: typed in session.row_text(21))
    session.settle()


# -- processes ----------------------------------------------------------------

def proc_stat(pid):
    """The fields of /proc/<pid>/stat after the command name, or None."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            text = stat.read()
    except OSError:
        return None
    return text[text.rindex(")") + 2:].split()


def child_running(parent, name, limit=10):
    """The process id of the child of `parent` that runs the program `name`."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        for entry in os.listdir("/proc"):
            fields = proc_stat(int(entry)) if entry.isdigit() else None
            if fields is not None and int(fields[1]) == parent and command_name(int(entry)) == name:
                return int(entry)
        time.sleep(0.02)
    raise AssertionError(f"{name} did not start under {parent}")


def command_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return None


def alive(pid):
    fields = proc_stat(pid)
    return fields is not None and fields[0] != "Z"


def in_session(sid):
    """Live processes of the session: a run and everything it started."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = proc_stat(int(entry))
            if fields is not None and fields[0] != "Z" and int(fields[3]) == sid:
                found.append(int(entry))
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline") as cmdline:
            return f"{pid} " + cmdline.read().replace("\0", " ").strip()
    except OSError:
        return f"{pid} (gone)"


def cpu_seconds(pid):
    fields = proc_stat(pid)
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def wait_unreaped(proc, limit):
    """Waits for the process to end without reaping it, so that its
    /proc entry can still be read; False if it did not end in time."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None:
            return True
        time.sleep(0.02)
    return False


def kill_session(sid):
    for pid in in_session(sid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class Tools(StandInTools):
    """Stand-ins that can also note their process ids and stay running."""

    def __init__(self):
        super().__init__()
        self.pid_file = os.path.join(self.dir, "pids")

    def install_lingering(self, name, seconds):
        self.install(name, then=f"echo $$ >> {self.pid_file}\nsleep {seconds}")

    def pids(self):
        if not os.path.exists(self.pid_file):
            return []
        with open(self.pid_file) as pids:
            return [int(line) for line in pids.read().split()]

    def wait_started(self, session, count=1):
        session.wait_for(lambda: len(self.pids()) >= count)


# -- terminal input -----------------------------------------------------------

def random_bytes(seed, size, keep):
    """`size` random bytes, each of which `keep` allows."""
    rng = random.Random(seed)
    pieces = [b"\x1b", b"\x1b[", b"\x1bO", b"\x1b[1;", b"\x1b[[", b"\x1b\x1b[", b"\x9b", b"\x1b[200~"]
    out = bytearray()
    while len(out) < size:
        if rng.random() < 0.05:
            out += rng.choice(pieces)
        else:
            out.append(rng.randrange(256))
    return bytes(b for b in out if keep(b))


def flood(session, data, chunk=512):
    """Writes `data` to the terminal while reading what the program writes,
    so that neither side can block the other."""
    flags = fcntl.fcntl(session.master, fcntl.F_GETFL)
    fcntl.fcntl(session.master, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    try:
        view = memoryview(data)
        while view:
            readable, writable, _ = select.select([session.reads_from], [session.master], [], 0.1)
            if readable:
                session.pump(0.001)
            if not writable:
                continue
            try:
                view = view[os.write(session.master, view[:chunk]):]
            except BlockingIOError:
                pass
            if session.proc.poll() is not None:
                raise AssertionError(f"obmenu ended during the flood with status {session.proc.returncode}")
    finally:
        fcntl.fcntl(session.master, fcntl.F_SETFL, flags)


def fill_terminal(session):
    """As another writer on the same terminal would: fills the pty's buffer
    with NULs, which terminals ignore. Through a file description of its own,
    so that the program's stays blocking."""
    fd = os.open(os.ttyname(session.slave), os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY)
    try:
        while True:
            os.write(fd, bytes(1024))
    except BlockingIOError:
        pass
    finally:
        os.close(fd)


def read_slowly(session, chunk, between, quiet=0.5, limit=60):
    """Reads the program's output `chunk` bytes at a time, calling `between`
    after each read, until it has been quiet for `quiet` seconds."""
    end = time.monotonic() + limit
    last_read = time.monotonic()
    while time.monotonic() - last_read < quiet:
        if time.monotonic() > end:
            raise AssertionError("the program never stopped writing")
        ready, _, _ = select.select([session.reads_from], [], [], 0.005)
        data = os.read(session.reads_from, chunk) if ready else b""
        if data:
            session.take(data)
            last_read = time.monotonic()
        between()


# -- checks -------------------------------------------------------------------

class FaultChecks:
    """Mixed into a TestCase: the checks every fault test ends with."""

    def track(self, session):
        """Registers the run's cleanup: whatever it left is killed, after the test has looked."""
        self.addCleanup(session.close)
        self.addCleanup(kill_session, session.proc.pid)
        return session

    def assert_ended_by(self, session, sig, limit=15):
        self.assertEqual(session.wait_exit(limit), -sig)

    def assert_given_back(self, session):
        """Modes as found, cursor shown in the terminal's own shape, its own colours."""
        self.assertEqual(session.modes_now(), session.modes_before, "terminal modes not restored")
        self.assertEqual(stty_settings(session.slave), session.settings_before, "terminal modes not restored")
        self.assertTrue(session.cursor()[2], "cursor left hidden")
        self.assertEqual([mode for mode in MOUSE_MODES if mode << 5 in session.screen.mode], [], "mouse left on")
        attrs = session.screen.cursor.attrs
        self.assertEqual((attrs.fg, attrs.bg, attrs.bold), ("default", "default", False),
                         "colours left set")
        shapes = CURSOR_SHAPE.findall(session.output)
        if shapes:
            self.assertIn(shapes[-1], (b"", b"0"), "cursor shape not given back")

    def assert_nothing_left(self, session, tools=None, limit=10):
        """The run and all it started are gone (orphans may take a moment to end)."""
        self.assertIsNotNone(session.proc.poll(), "obmenu still running")
        started = tools.pids() if tools else []
        end = time.monotonic() + limit
        while time.monotonic() < end and (in_session(session.proc.pid) or any(map(alive, started))):
            time.sleep(0.05)
        left = sorted(set(in_session(session.proc.pid) + [pid for pid in started if alive(pid)]))
        self.assertEqual(left, [], "left running: " + ", ".join(map(command_line, left)))
