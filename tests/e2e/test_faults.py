"""The classic failures of terminal programs: signals, a terminal that goes
away or stops reading, input and output that are not terminals, resizes,
line noise and interrupted system calls. Every run must leave the terminal
as it found it and nothing running."""
import os
import shlex
import signal
import threading
import time
import unittest

import pyte

import faultkit
import harness
import pictures
from faultkit import FaultChecks, Run, Tools
from test_real_keys import Tmux
from words_and_keys import PAUSE

COMPILE_PROMPT = " Enter the program to compile(Without extension) "
TERMINATING = [signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGINT]
PASSED_ON = [signal.SIGTERM, signal.SIGHUP]
CRASHING = [signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGTRAP,
            signal.SIGSYS]
# The other signals whose default action ends a process, the crash signals
# aside: the real-time ones by the first, one between and the last.
ENDING = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU,
          signal.SIGXFSZ, signal.SIGSYS, signal.SIGTRAP, signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT,
          signal.SIGPIPE, signal.SIGRTMIN, signal.SIGRTMIN + 7, signal.SIGRTMAX]


def signal_bits(signals):
    """The signals as /proc/PID/status shows a set of them."""
    return sum(1 << (sig - 1) for sig in signals)


def compile_prompt(typed="", menu=None):
    picture = (menu or pictures.first_menu()).box(20, 15, 22, 65, 14, 0)
    picture.put(20, 16, COMPILE_PROMPT, 14, 0)
    picture.put(21, 17, typed, 15, 0)
    return picture


def differences(session, picture, allowed=lambda row, column, shown: False):
    """The cells of the picture the terminal can show and shows otherwise,
    but for those `allowed` lets pass."""
    found = []
    for row in range(1, min(session.rows, pictures.ROWS) + 1):
        for column in range(1, min(session.columns, pictures.COLUMNS) + 1):
            shown, wanted = session.cell(row, column)[:3], picture.cells[row - 1][column - 1]
            if pictures.look(shown) != pictures.look(wanted) and not allowed(row, column, shown):
                found.append(f"({row},{column}) shows {shown}, expected {wanted}")
    return found


def painted(session, stdout):
    """What the run has written to its standard output: the pty, a pipe or a file."""
    if stdout in ("pty", "pipe"):
        return bytes(session.output)
    with open(stdout, "rb") as screen:
        return screen.read()


def erased_by_the_editor(row, column, shown):
    """A cell that a line of up to 255 characters from (21, 17) covered,
    erased in the line's colours."""
    index = (row - 21) * 80 + column - 17
    return 0 <= index < 255 and pictures.look(shown) == pictures.look((" ", 15, 0))


def wait_for_visible(session, picture, limit=10):
    session.wait_for(lambda: not differences(session, picture), limit)


class FaultTest(FaultChecks, unittest.TestCase):
    def setUp(self):
        self.tools = Tools()
        self.addCleanup(self.tools.close)

    def run_obmenu(self, env=None, **ends):
        return self.track(Run(env={**self.tools.env(), **(env or {})}, cwd=self.tools.dir, **ends))

    def at_menu(self, env=None, **ends):
        session = self.run_obmenu(env, **ends)
        faultkit.start_at_menu(session)
        pictures.wait_for_picture(session, pictures.first_menu())
        return session

    def start_tool(self, session, keys):
        """Sends the keys that start a lingering stand-in; waits until it runs."""
        started = len(self.tools.pids())
        session.send(keys)
        self.tools.wait_started(session, started + 1)

    def wait_for_pause(self, session):
        session.wait_for(lambda: session.row_text(23).startswith(PAUSE))

    def leave_pause(self, session):
        """A key at the pause brings the menu back over a cleared screen."""
        session.send(" ")
        pictures.wait_for_picture(session, pictures.menu_again(cleared_fg=7))

    def leave(self, session, keys="x"):
        """Ends the run from the menu with its keys; it must end with status 0."""
        session.send(keys)
        self.assertEqual(session.wait_exit(), 0)
        self.assert_given_back(session)
        self.assert_nothing_left(session, self.tools)


class SignalTest(FaultTest):
    def test_a_terminating_signal_at_the_menu(self):
        for sig in TERMINATING:
            with self.subTest(signal=sig.name):
                session = self.at_menu()
                os.kill(session.proc.pid, sig)
                self.assert_ended_by(session, sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session)

    def test_a_terminating_signal_in_a_name_prompt(self):
        # The prompt shows the cursor in its overwrite shape: both go back.
        for sig in TERMINATING:
            with self.subTest(signal=sig.name):
                session = self.at_menu()
                faultkit.open_prompt(session, "1", "PAY")
                self.assertTrue(session.cursor()[2])
                os.kill(session.proc.pid, sig)
                self.assert_ended_by(session, sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session)
                self.assertEqual(self.tools.calls(), [])

    def test_every_signal_that_ends_a_process_gives_the_terminal_back_first(self):
        cases = [(sig, "menu") for sig in ENDING] + [
            (sig, "prompt") for sig in [signal.SIGUSR1, signal.SIGTRAP, signal.SIGRTMAX]]
        for sig, place in cases:
            with self.subTest(signal=sig, place=place):
                session = self.at_menu()
                if place == "prompt":
                    faultkit.open_prompt(session, "1", "PAY")
                os.kill(session.pid, sig)
                self.assert_ended_by(session, sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session)

    def test_a_stop_from_outside_gives_the_terminal_back_and_a_continue_takes_it_again(self):
        # Under a job-control parent the stop really happens; what comes
        # before and after it is the program's own. In a prompt the cursor
        # has a shape of its own, which goes back as well.
        for place in ["menu", "prompt"]:
            with self.subTest(place=place):
                session = self.at_menu(parent="job control")
                picture = pictures.first_menu()
                if place == "prompt":
                    faultkit.open_prompt(session, "2", "AB")
                    picture = compile_prompt("AB")
                os.kill(session.pid, signal.SIGTSTP)
                session.wait_for(lambda: faultkit.proc_stat(session.pid)[0] == "T")
                session.settle()
                self.assert_given_back(session)
                session.stream.feed(b"\x1b[0m\x1b[2J")  # the shell has the screen meanwhile
                os.kill(session.pid, signal.SIGCONT)
                pictures.wait_for_picture(session, picture)
                session.wait_for(lambda: session.modes_now() != session.modes_before
                                 and session.cursor()[2] == (place == "prompt"))
                if place == "prompt":
                    session.send("\r")
                    self.wait_for_pause(session)
                    self.assertEqual(self.tools.calls()[-1], ["compile", "AB"])
                    self.leave_pause(session)
                self.leave(session)

    def test_where_a_stop_cannot_happen_the_terminal_is_taken_back_at_once(self):
        # The run leads a session of its own: its process group is orphaned
        # and the kernel discards the stop, so no continue will follow.
        session = self.at_menu()
        os.kill(session.pid, signal.SIGTSTP)
        session.settle()
        pictures.wait_for_picture(session, pictures.first_menu())
        self.assertNotEqual(session.modes_now(), session.modes_before)
        self.assertFalse(session.cursor()[2], "cursor left shown")
        session.send("3")
        self.wait_for_pause(session)
        self.leave_pause(session)
        self.leave(session)

    def test_with_stops_ignored_at_start_a_stop_changes_nothing(self):
        # As without job control: there is no shell to hand the terminal to.
        session = self.at_menu(ignored=[signal.SIGTSTP])
        written = len(session.output)
        os.kill(session.pid, signal.SIGTSTP)
        session.settle()
        self.assertEqual(bytes(session.output[written:]), b"")
        self.assertNotEqual(session.modes_now(), session.modes_before)
        session.send("3")
        self.wait_for_pause(session)
        self.leave_pause(session)
        self.leave(session)

    def test_a_crash_signal_from_outside_ends_it_by_that_signal(self):
        # As a real crash does: the terminal given back, then the end by the
        # signal, which the shell that started it reports as 128 + the signal.
        cases = [(signal.SIGSEGV, "menu")] + [
            (sig, "prompt") for sig in [signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL]]
        for sig, place in cases:
            with self.subTest(signal=sig.name, place=place):
                session = self.at_menu(parent="shell", controlling=False)
                if place == "prompt":
                    faultkit.open_prompt(session, "1", "PAY")
                os.kill(session.pid, sig)
                self.assertEqual(session.wait_exit(), 128 + sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session)

    def test_a_tool_starts_with_the_signals_ignored_and_blocked_that_obmenu_was_started_with(self):
        # Nothing more ignored, nothing less, and the mask as found. SIGTERM
        # and SIGHUP blocked at start still end obmenu itself.
        some_ignored = [signal.SIGPIPE, signal.SIGTSTP, signal.SIGCHLD, signal.SIGWINCH, signal.SIGUSR1,
                        signal.SIGRTMIN + 4]
        some_blocked = [signal.SIGTERM, signal.SIGHUP, signal.SIGUSR2, signal.SIGALRM, signal.SIGRTMIN + 5]
        cases = [
            ("nothing ignored or blocked", [], [], signal.SIGTERM),
            ("some of each, ended by SIGTERM", some_ignored, some_blocked, signal.SIGTERM),
            ("some of each, ended by SIGHUP", some_ignored, some_blocked, signal.SIGHUP),
        ]
        report = os.path.join(self.tools.dir, "signals")
        for name, ignored, blocked, ending in cases:
            with self.subTest(name):
                session = self.at_menu(env={"COMSPEC": harness.SIGNAL_REPORT}, ignored=ignored, blocked=blocked)
                session.send("3")
                self.wait_for_pause(session)
                with open(report) as lines:
                    started_with = dict(line.split(":") for line in lines.read().splitlines())
                os.remove(report)
                self.assertEqual(int(started_with["SigIgn"], 16), signal_bits(ignored), started_with)
                self.assertEqual(int(started_with["SigBlk"], 16), signal_bits(blocked), started_with)
                os.kill(session.pid, ending)
                self.assert_ended_by(session, ending)
                self.assert_given_back(session)
                self.assert_nothing_left(session)

    def test_a_signal_ignored_at_start_stays_ignored_for_it_and_its_tools(self):
        # As under nohup: the hang-up signal was ignored when the run began.
        self.tools.install("compile", then="grep SigIgn /proc/self/status")
        previous = signal.signal(signal.SIGHUP, signal.SIG_IGN)
        try:
            session = self.at_menu()
        finally:
            signal.signal(signal.SIGHUP, previous)
        os.kill(session.proc.pid, signal.SIGHUP)
        faultkit.open_prompt(session, "2", "PAYROLL")
        session.send("\r")
        self.wait_for_pause(session)
        ignored = next(line for line in session.lines() if line.startswith("SigIgn:"))
        self.assertTrue(int(ignored.split()[1], 16) & (1 << (signal.SIGHUP - 1)), ignored)
        self.leave(session, " x")

    def test_a_terminating_signal_while_a_tool_runs_ends_the_tool_too(self):
        # The stand-in is a script with a child of its own under the
        # interpreter: all of it must go, not only the interpreter. The run
        # does not lead a session with this terminal: as under a login shell,
        # its end does not hang the terminal up, which would end the tool anyway.
        self.tools.install_lingering("compile", 30)
        for sig in PASSED_ON + [signal.SIGUSR1, signal.SIGRTMIN]:
            with self.subTest(signal=sig.name):
                session = self.at_menu(controlling=False)
                faultkit.open_prompt(session, "2", "PAYROLL")
                self.start_tool(session, "\r")
                os.kill(session.proc.pid, sig)
                self.assert_ended_by(session, sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session, self.tools)

    def test_a_crash_signal_while_a_tool_runs_ends_the_tool_too(self):
        # From the signal handler: the tool, in modes of its own, and its
        # child are gone, the terminal is given back as found, and the end
        # is by the signal. An interpreter that holds out is killed. As
        # above, the run's end does not hang the terminal up.
        noted = os.path.join(self.tools.dir, "noted")
        shell = os.path.join(self.tools.dir, "stubborn-shell")
        with open(shell, "w") as script:
            script.write(f"#!/bin/sh\ntrap 'echo $$ >> {noted}' TERM\necho $$ >> {self.tools.pid_file}\n"
                         "while :; do sleep 0.1; done\n")
        os.chmod(shell, 0o755)
        self.tools.install("compile", then=f"stty -echo -icanon; echo $$ >> {self.tools.pid_file}; sleep 30")
        cases = [(sig, {}) for sig in CRASHING] + [(signal.SIGSEGV, {"COMSPEC": shell})]
        for sig, env in cases:
            with self.subTest(signal=sig.name, interpreter=env.get("COMSPEC", "sh")):
                session = self.at_menu(env=env, controlling=False)
                faultkit.open_prompt(session, "2", "PAYROLL")
                self.start_tool(session, "\r")
                os.kill(session.pid, sig)
                self.assert_ended_by(session, sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session, self.tools)
        with open(noted) as pids:
            self.assertEqual(pids.read().split(), [str(self.tools.pids()[-1])])

    def test_an_ending_signal_ends_the_grandchildren_that_outlive_their_parents(self):
        # The tool and each of its children ignore SIGTERM and SIGHUP, and
        # each child waits for one of its own that ignores them too: killed
        # at the end of the grace, each leaves its own to obmenu, which must
        # end them as well. From the signal handler and the main loop alike.
        pids = self.tools.pid_file
        child = f"trap '' TERM HUP; echo $$ >> {pids}; sleep 777 & echo $! >> {pids}; wait"
        count = 100
        self.tools.install("compile", then=f"trap '' TERM HUP; i=0; while [ $i -lt {count} ]; do "
                                           f"sh -c {shlex.quote(child)} & i=$((i + 1)); done; echo $$ >> {pids}; wait")
        for sig in [signal.SIGSEGV, signal.SIGTERM]:
            with self.subTest(signal=sig.name):
                session = self.at_menu(controlling=False)
                started = len(self.tools.pids())
                faultkit.open_prompt(session, "2", "PAYROLL")
                session.send("\r")
                self.tools.wait_started(session, started + 2 * count + 1)
                os.kill(session.pid, sig)
                self.assert_ended_by(session, sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session, self.tools)

    def test_a_command_that_holds_out_is_waited_for_then_killed(self):
        # The interpreter itself ignores the signal, noting that it came.
        noted = os.path.join(self.tools.dir, "noted")
        shell = os.path.join(self.tools.dir, "stubborn-shell")
        with open(shell, "w") as script:
            script.write(f"#!/bin/sh\ntrap 'echo $$ >> {noted}' TERM HUP\necho $$ >> {self.tools.pid_file}\n"
                         "while :; do sleep 0.1; done\n")
        os.chmod(shell, 0o755)
        for sig in PASSED_ON:
            with self.subTest(signal=sig.name):
                session = self.at_menu(env={"COMSPEC": shell})
                self.start_tool(session, "3")
                os.kill(session.proc.pid, sig)
                self.assert_ended_by(session, sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session, self.tools)
                with open(noted) as pids:
                    self.assertIn(str(self.tools.pids()[-1]), pids.read().split())

    def test_a_terminating_signal_reaches_the_whole_job_and_never_the_shell_that_started_it(self):
        # Under a shell without job control the run shares the shell's
        # process group without leading it: the signal reaches every process
        # of the tool, and the shell lives on to report the run's end.
        self.tools.install_lingering("compile", 30)
        for sig in PASSED_ON:
            with self.subTest(signal=sig.name):
                session = self.at_menu(parent="shell", controlling=False)
                faultkit.open_prompt(session, "2", "PAYROLL")
                self.start_tool(session, "\r")
                os.kill(session.pid, sig)
                self.assertEqual(session.wait_exit(), 128 + sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session, self.tools)

    def test_the_keyboards_signals_while_a_tool_runs_end_only_the_tool(self):
        # The keys make the signals in the terminal's own modes; a signal to
        # the whole foreground process group reaches the launcher as well.
        def to_foreground(sig):
            return lambda session: os.killpg(os.tcgetpgrp(session.master), sig)

        cases = [
            ("Ctrl-\\ typed", lambda session: session.send(b"\x1c")),
            ("SIGQUIT to the foreground", to_foreground(signal.SIGQUIT)),
            ("SIGINT to the foreground", to_foreground(signal.SIGINT)),
        ]
        self.tools.install_lingering("obcmdf", 30)
        for name, interrupt in cases:
            with self.subTest(name):
                session = self.at_menu()
                self.start_tool(session, "3")
                interrupt(session)
                self.wait_for_pause(session)
                self.assertFalse(faultkit.alive(self.tools.pids()[-1]), "the tool still runs")
                self.leave_pause(session)
                self.leave(session)


# What a tool that crashed may leave switched on: the alternate screen, a
# scroll region with origin mode, no autowrap, insert mode, application
# cursor keys and keypad, every mouse mode, bracketed paste, focus reports,
# line drawing in G0 and shifted out, a block cursor.
LEFT_ON = (b"\x1b[?1049h\x1b[5;20r\x1b[?6h\x1b[?7l\x1b[4h\x1b[?1h\x1b="
           b"\x1b[?9h\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1005h\x1b[?1006h\x1b[?1015h"
           b"\x1b[?2004h\x1b[?1004h\x1b(0\x0e\x1b[2 q"
           b"\x1b[20h\x1b[?5h\x1b[?69h\x1b[>4;2m")
PRIVATE_MODES_LEFT_ON = [1, 5, 6, 9, 69, 1000, 1002, 1003, 1004, 1005, 1006, 1015, 1049, 2004]


def printing(data):
    """Shell text that writes the bytes, as printf understands them."""
    return "printf '" + "".join(chr(b) if 0x20 <= b < 0x7F and b not in b"\\'%" else f"\\{b:03o}"
                                for b in data) + "'"


def last_of(output, *choices):
    """Which of the byte strings comes last in the output."""
    return max(choices, key=lambda choice: bytes(output).rfind(choice))


class LeftoverModesTest(FaultTest):
    def test_the_pause_and_the_menu_stand_where_they_belong_and_nothing_is_left_on(self):
        self.tools.install("obcmdf", then=printing(LEFT_ON))
        session = self.at_menu()
        session.send("3")
        self.wait_for_pause(session)
        self.assertEqual([session.cell(23, column)[:3] for column in range(1, len(PAUSE) + 1)],
                         [(ch, 7, 0) for ch in PAUSE])
        self.leave_pause(session)
        self.leave(session)
        modes = session.screen.mode
        self.assertEqual([mode for mode in PRIVATE_MODES_LEFT_ON if mode << 5 in modes], [])
        self.assertIn(pyte.modes.DECAWM, modes)
        self.assertNotIn(pyte.modes.IRM, modes)
        self.assertNotIn(pyte.modes.LNM, modes)
        self.assertEqual(last_of(session.output, b"\x1b[>4;2m", b"\x1b[>4m"), b"\x1b[>4m", "modifyOtherKeys left on")
        self.assertEqual(last_of(session.output, b"\x1b=", b"\x1b>"), b"\x1b>", "application keypad left on")
        self.assertEqual(last_of(session.output, b"\x1b(0", b"\x1b(B"), b"\x1b(B", "line drawing left in G0")
        self.assertEqual(last_of(session.output, b"\x0e", b"\x0f"), b"\x0f", "G1 left in use")

    def test_a_real_terminal_is_left_with_none_of_them(self):
        self.tools.install("obcmdf", then=printing(LEFT_ON))
        pane = Tmux("xterm-256color", self.tools.env()["PATH"])
        self.addCleanup(pane.close)
        pane.wait_for(lambda: pane.shows(pictures.TITLE), "the title screen")
        pane.type([" "])
        pane.wait_for(lambda: pane.shows(pictures.EXIT_ITEM), "the menu")
        pane.type(["3"])
        pane.wait_for(lambda: pane.lines()[22].startswith(PAUSE), "the pause on row 23")
        pane.type([" "])
        pane.wait_for(lambda: pane.shows(pictures.EXIT_ITEM), "the menu again")
        pane.type(["x"])
        pane.wait_for(lambda: pane.exit_status() is not None, "obmenu to end")
        self.assertEqual(pane.exit_status(), 0)
        flags = ["alternate_on", "origin_flag", "insert_flag", "keypad_flag", "keypad_cursor_flag",
                 "mouse_any_flag", "mouse_standard_flag", "mouse_button_flag", "mouse_all_flag",
                 "mouse_utf8_flag", "mouse_sgr_flag"]
        self.assertEqual({flag: pane.value(flag) for flag in flags}, {flag: "0" for flag in flags})
        self.assertEqual(pane.value("wrap_flag"), "1")
        self.assertEqual((pane.value("scroll_region_upper"), pane.value("scroll_region_lower")), ("0", "24"))


class BigWindowTest(FaultTest):
    def test_after_a_tool_a_bigger_window_holds_only_the_menu(self):
        # The tool writes past row 25 and column 80 of a 120x35 window; what
        # lies outside the 80x25 screen is cleared in the terminal's own colours.
        rows, columns = 35, 120
        self.tools.install("compile", then="i=1; while [ $i -le 40 ]; do printf 'compile line %d %0140d\\n' $i 0;"
                                           " i=$((i+1)); done")
        session = self.at_menu(size=(rows, columns))

        def written_outside():
            return [(row, column) for row in range(1, rows + 1) for column in range(1, columns + 1)
                    if (row > pictures.ROWS or column > pictures.COLUMNS)
                    and session.cell(row, column) != (" ", "default", "default", False)]

        faultkit.open_prompt(session, "2", "PAYROLL")
        session.send("\r")
        self.wait_for_pause(session)
        self.assertNotEqual(written_outside(), [])
        self.leave_pause(session)
        self.assertEqual(written_outside(), [])
        self.leave(session)


class WriteFailureTest(FaultTest):
    def test_a_screen_that_cannot_be_written_is_a_failure(self):
        # A file over its size limit fails the write with SIGXFSZ besides,
        # which must not end the program before the failure is told.
        limited = os.path.join(self.tools.dir, "screen")
        open(limited, "w").close()
        cases = [("a full device", {"stdout": "/dev/full"}, "No space left on device"),
                 ("a file at its size limit", {"stdout": limited, "file_size_limit": 1000}, "File too large")]
        for name, ends, reason in cases:
            with self.subTest(name):
                session = self.run_obmenu(**ends)
                self.assertEqual(session.wait_exit(), 1)
                self.assertIn(f"obmenu: cannot write to the terminal: {reason}\r\n".encode(), session.output)
                self.assertEqual(session.modes_now(), session.modes_before)
                self.assert_nothing_left(session)


class HangUpTest(FaultTest):
    def test_a_closed_terminal_ends_it_without_spinning(self):
        # Without its controlling terminal it only sees the input end (EIO)
        # and ends with 0; with it, it may see the SIGHUP first. Without it
        # a tool gets no SIGHUP from the system either: obmenu sees to it.
        # The terminal is gone, so there are no modes left to compare.
        self.tools.install_lingering("compile", 30)
        cases = [("menu", False, {0}), ("menu", True, {0, -signal.SIGHUP}),
                 ("prompt", False, {0}), ("prompt", True, {0, -signal.SIGHUP}),
                 ("tool", False, {0}), ("tool", True, {0, -signal.SIGHUP})]
        for place, controlling, statuses in cases:
            with self.subTest(place=place, controlling=controlling):
                session = self.at_menu(controlling=controlling)
                if place != "menu":
                    faultkit.open_prompt(session, "2", "PAYROLL")
                if place == "tool":
                    self.start_tool(session, "\r")
                cpu_before = faultkit.cpu_seconds(session.proc.pid)
                hung_up = time.monotonic()
                session.hang_up()
                self.assertTrue(faultkit.wait_unreaped(session.proc, 10), "obmenu did not end")
                elapsed = time.monotonic() - hung_up
                spent = faultkit.cpu_seconds(session.proc.pid) - cpu_before
                self.assertIn(session.proc.wait(), statuses)
                self.assertLess(spent, elapsed / 2 + 0.1, "busy while the terminal was gone")
                self.assert_nothing_left(session, self.tools)


class NotATerminalTest(FaultTest):
    def test_end_of_input_ends_with_status_0(self):
        for stdin in ["pipe", "file"]:
            for keys in [b"", b"a", b" ab", b" 1ab", b" 4LIB\rab"]:
                with self.subTest(stdin=stdin, keys=keys):
                    session = self.run_obmenu(stdin=stdin, keys=keys)
                    self.assertEqual(session.wait_exit(), 0)
                    self.assert_given_back(session)
                    self.assert_nothing_left(session)
                    self.assertEqual(self.tools.calls(), [])

    def test_keys_from_a_pipe_run_the_tool(self):
        # No question about the cursor goes out: with the keyboard elsewhere
        # its answer would end up as input to whatever reads the terminal next.
        for stdout in ["pty", "pipe"]:
            with self.subTest(stdout=stdout):
                calls_before = len(self.tools.calls())
                session = self.run_obmenu(stdin="pipe", stdout=stdout, keys=b"\r2PAYROLL\r x")
                self.assertEqual(session.wait_exit(), 0)
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", "PAYROLL"]])
                self.assertEqual(session.terminal.questions, 0)
                self.assert_given_back(session)
                self.assert_nothing_left(session)

    def test_output_to_a_pipe(self):
        session = self.run_obmenu(stdout="pipe")
        faultkit.start_at_menu(session)
        pictures.wait_for_picture(session, pictures.first_menu())
        for _ in range(3):
            faultkit.open_prompt(session, "2", "PAYROLL")
            session.send("\r")
            self.wait_for_pause(session)
            self.leave_pause(session)
        self.assertEqual(session.terminal.questions, 0)
        self.assertEqual(self.tools.calls(), [["compile", "PAYROLL"]] * 3)
        self.leave(session)

    def test_output_away_from_the_keyboards_terminal_is_said_and_the_menu_goes_on(self):
        # Said where a person types; where a script does, nothing is said.
        # The terminal is no reason to stop: TERM=dumb neither.
        not_a_terminal = b"obmenu: standard output is not a terminal\r\n"
        screen = os.path.join(self.tools.dir, "screen")
        cases = [("pty", "pipe", "xterm-256color", not_a_terminal), ("pty", screen, "xterm-256color", not_a_terminal),
                 ("pty", "pipe", "dumb", not_a_terminal), ("pipe", "pipe", "dumb", b""), ("pipe", "pty", "dumb", b"")]
        for stdin, stdout, term, said in cases:
            with self.subTest(stdin=stdin, stdout=stdout, term=term):
                open(screen, "w").close()
                calls_before = len(self.tools.calls())
                session = self.run_obmenu(env={"TERM": term}, stdin=stdin, stdout=stdout, keys=b"\r2PAYROLL\r x")
                if stdin == "pty":
                    # The keys only once they are read raw, after the title.
                    session.wait_for(lambda: pictures.TITLE.encode() in painted(session, stdout))
                    session.send("\r2PAYROLL\r")
                    session.wait_for(lambda: PAUSE.encode() in painted(session, stdout))
                    session.send(" x")
                self.assertEqual(session.wait_exit(), 0)
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", "PAYROLL"]])
                self.assertTrue(pictures.TITLE.encode() in painted(session, stdout), "no title painted")
                if stdout == "pty":
                    self.assertNotIn(b"obmenu:", session.output)
                else:
                    self.assertEqual(session.terminal_output(), said)
                self.assert_nothing_left(session)

    def test_nothing_is_asked_after_a_tool(self):
        # Whatever the tool left reading the terminal would read the answer.
        session = self.at_menu()
        asked_at_start = session.terminal.questions
        for _ in range(3):
            session.send("3")
            self.wait_for_pause(session)
            self.leave_pause(session)
        self.assertEqual(session.terminal.questions, asked_at_start)
        self.leave(session)


class ClosedDescriptorTest(FaultTest):
    """Started with standard input, output or error closed, obmenu opens
    nothing of its own there: a closed input is the end of input, a closed
    output cannot be written, a closed error stream changes nothing else."""

    def test_a_closed_input_is_the_end_of_input_and_a_closed_output_an_error(self):
        cannot_write = b"obmenu: cannot write to the terminal: Bad file descriptor\r\n"
        # The title goes out before any key is read: with both closed, the output fails first.
        cases = [((0,), 0, b""), ((0, 2), 0, b""), ((1,), 1, cannot_write), ((1, 2), 1, b""), ((0, 1, 2), 1, b"")]
        for closed, status, said in cases:
            with self.subTest(closed=closed):
                session = self.run_obmenu(closed=closed)
                self.assertEqual(session.wait_exit(), status)
                if said:
                    self.assertTrue(session.output.endswith(said), session.output[-200:])
                if 1 in closed:
                    self.assertEqual(session.output, said, "written to the terminal")
                else:
                    self.assertIn(pictures.TITLE.encode(), session.output)
                self.assertEqual(session.modes_now(), session.modes_before)
                self.assert_nothing_left(session)

    def test_with_error_closed_the_menu_runs_its_tools(self):
        # A tool's standard error is taken too: a file it opens does not land there.
        self.tools.install("compile", then='ls -l /proc/$$/fd/2 > fd2.log')
        session = self.at_menu(closed=(2,))
        faultkit.open_prompt(session, "2", "PAYROLL")
        session.send("\r")
        self.wait_for_pause(session)
        self.leave_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", "PAYROLL"]])
        with open(os.path.join(self.tools.dir, "fd2.log")) as log:
            self.assertIn("/dev/null", log.read())
        self.leave(session)


class TerminalThatCannotDrawTest(FaultTest):
    def test_help_and_version_go_wherever_output_goes(self):
        screen = os.path.join(self.tools.dir, "screen")
        for option, first_line in [("--help", b"Usage: obmenu "), ("--version", b"obmenu (Orvenbrook) ")]:
            for stdout, term in [("pty", "dumb"), (screen, "xterm-256color"), (screen, "dumb")]:
                with self.subTest(option=option, stdout=stdout, term=term):
                    open(screen, "w").close()
                    session = self.run_obmenu(env={"TERM": term}, stdout=stdout, args=[option])
                    self.assertEqual(session.wait_exit(), 0)
                    on_the_terminal = session.terminal_output()
                    if stdout == "pty":
                        self.assertTrue(on_the_terminal.startswith(first_line), on_the_terminal[:100])
                    else:
                        self.assertEqual(on_the_terminal, b"")
                        self.assertTrue(painted(session, stdout).startswith(first_line))
                    self.assertNotIn(b"obmenu:", on_the_terminal)


    def test_a_terminal_that_cannot_move_the_cursor_is_refused_before_anything_is_painted(self):
        # Emacs' shell buffer says dumb, or dumb-emacs-ansi where it reads colours.
        for term in ["dumb", "dumb-emacs-ansi", "glasstty"]:
            with self.subTest(term=term):
                session = self.run_obmenu(env={"TERM": term})
                self.assertEqual(session.wait_exit(), 1)
                said = f'obmenu: the terminal "{term}" (TERM) cannot move the cursor\r\n'
                self.assertEqual(bytes(session.output), said.encode())
                self.assert_given_back(session)
                self.assert_nothing_left(session)

    def test_without_an_entry_for_term_the_menu_runs(self):
        for term in [None, "", "no-such-terminal"]:
            with self.subTest(term=term):
                session = self.at_menu(env={"TERM": term})
                self.assertNotIn(b"obmenu:", session.output)
                self.leave(session)


class ResizeTest(FaultTest):
    def test_resizes_at_the_menu_show_every_cell_that_fits(self):
        session = self.at_menu()
        for rows, columns in [(20, 60), (25, 80), (24, 70), (30, 100), (25, 80), (25, 40), (25, 80)]:
            with self.subTest(size=(rows, columns)):
                session.resize(rows, columns)
                wait_for_visible(session, pictures.first_menu())
                session.settle()
                self.assertEqual(differences(session, pictures.first_menu()), [])
        self.leave(session)

    def test_a_resize_in_a_prompt_keeps_the_line_and_the_cursor(self):
        session = self.at_menu()
        faultkit.open_prompt(session, "2", "PAY")
        session.resize(20, 60)
        session.resize(25, 80)
        pictures.wait_for_picture(session, compile_prompt("PAY"))
        self.assertEqual(session.cursor(), (21, 20, True))
        session.send("ROLL\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", "PAYROLL"]])
        self.leave_pause(session)
        self.leave(session)

    def test_a_resize_while_a_tool_runs(self):
        # Back at full size only at the pause: its message must be painted again.
        self.tools.install_lingering("compile", 1)
        session = self.at_menu()
        faultkit.open_prompt(session, "2", "PAYROLL")
        self.start_tool(session, "\r")
        session.resize(20, 60)
        # The pause's row is clipped away: it cannot be seen coming.
        session.wait_for(lambda: not faultkit.alive(self.tools.pids()[-1]))
        session.settle()
        session.resize(25, 80)
        self.wait_for_pause(session)
        self.leave_pause(session)
        self.leave(session)


    def test_a_window_change_or_continue_while_a_tool_runs_leaves_what_it_printed(self):
        # tmux sends both when a client attaches; the pause stands over the compiler's errors.
        self.tools.install("compile", then="printf 'ERROR ON LINE 12\\n'; until [ -e go ]; do sleep 0.05; done")
        for sig in (signal.SIGWINCH, signal.SIGCONT):
            with self.subTest(signal=sig.name):
                session = self.at_menu()
                faultkit.open_prompt(session, "2", "PAYROLL")
                session.send("\r")
                session.wait_text("ERROR ON LINE 12")
                os.kill(session.pid, sig)
                session.settle()
                open(os.path.join(self.tools.dir, "go"), "w").close()
                self.wait_for_pause(session)
                session.settle()
                os.remove(os.path.join(self.tools.dir, "go"))
                self.assertEqual(session.row_text(1).rstrip(), "ERROR ON LINE 12")
                self.leave_pause(session)
                self.leave(session)


class LineNoiseTest(FaultTest):
    FLOOD_SIZE = 100_000

    def test_a_flood_at_the_menu_selects_nothing(self):
        # Left out: the keys that select something, and the keypad's digits
        # 1 to 6 (ESC O q to ESC O v).
        noise = faultkit.random_bytes(seed=1994, size=self.FLOOD_SIZE, keep=lambda b: b not in b"123456xXqrstuv")
        session = self.at_menu()
        faultkit.flood(session, noise)
        session.settle()
        pictures.wait_for_picture(session, pictures.first_menu(), limit=0)
        self.assertFalse(session.cursor()[2], "cursor shown at the menu")
        self.assertEqual(self.tools.calls(), [])
        self.leave(session)

    def test_a_flood_in_a_prompt_leaves_the_editor_working(self):
        # Left out: what ends the line (Enter, Ctrl-J, keypad Enter ESC O M)
        # and Ctrl-C.
        noise = faultkit.random_bytes(seed=2001, size=self.FLOOD_SIZE, keep=lambda b: b not in b"\r\n\x03M")
        session = self.at_menu()
        faultkit.open_prompt(session, "2", "PAY")
        faultkit.flood(session, noise)
        session.settle()
        self.assertEqual(self.tools.calls(), [])
        session.keys("\x1b")  # Esc: empty line, overwrite mode
        self.assertEqual(session.cursor(), (21, 17, True))
        self.assertEqual(differences(session, compile_prompt(), erased_by_the_editor), [])
        session.send("NAME\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", "NAME"]])
        self.leave_pause(session)
        self.leave(session)


class InterruptedCallsTest(FaultTest):
    def window_change_storm(self, session):
        """SIGWINCH every millisecond or two until the returned function is called."""
        stop = threading.Event()

        def storm():
            while not stop.wait(0.001):
                os.kill(session.proc.pid, signal.SIGWINCH)

        thread = threading.Thread(target=storm)
        thread.start()

        def end():
            stop.set()
            thread.join()
        self.addCleanup(end)
        return end

    def test_a_window_change_storm_while_typing_loses_and_doubles_nothing(self):
        # Each change repaints the whole screen: reads, polls and long writes
        # are all interrupted, many times over.
        name = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
        session = self.at_menu()
        faultkit.open_prompt(session, "2")
        end_storm = self.window_change_storm(session)
        for ch in name:
            session.send(ch)
            session.pump(0.02)
        session.wait_for(lambda: session.cursor()[:2] == (21, 17 + len(name)))
        end_storm()
        session.settle()
        pictures.wait_for_picture(session, compile_prompt(name))
        session.send("\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", name]])
        self.leave_pause(session)
        self.leave(session)

    def test_a_terminal_that_reads_slowly_gets_the_whole_picture(self):
        # Another writer has filled the pty when the menu comes back, and
        # the terminal then reads a little at a time: the repaint goes out in
        # pieces, its writes cut short by signals that repaint nothing. The
        # keys typed meanwhile queue up behind it.
        session = self.at_menu()
        session.send("3")
        self.wait_for_pause(session)
        session.settle()
        faultkit.fill_terminal(session)
        session.send(" 2AB")
        time.sleep(0.3)
        faultkit.read_slowly(session, chunk=256, between=lambda: os.kill(session.proc.pid, signal.SIGCHLD))
        pictures.wait_for_picture(session, compile_prompt("AB", pictures.menu_again(cleared_fg=7)), limit=0)
        self.assertEqual(session.cursor(), (21, 19, True))
        session.send("\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["obcmdf"], ["compile", "AB"]])
        self.leave_pause(session)
        self.leave(session)

    def test_a_terminal_that_stops_reading_does_not_keep_a_signal_from_ending_it(self):
        # The terminal takes no more output, so the cursor cannot be shown
        # again; the modes can, and the program must not hang in its writes.
        for before in ["a repaint", "an echo"]:
            with self.subTest(before):
                session = self.at_menu()
                faultkit.open_prompt(session, "2", "AB")
                faultkit.fill_terminal(session)
                if before == "a repaint":
                    os.kill(session.proc.pid, signal.SIGWINCH)
                else:
                    session.send("C")
                time.sleep(0.3)
                os.kill(session.proc.pid, signal.SIGTERM)
                self.assertTrue(faultkit.wait_unreaped(session.proc, 10), "obmenu hangs in a write")
                self.assertEqual(session.modes_now(), session.modes_before)
                self.assert_ended_by(session, signal.SIGTERM)
                self.assert_nothing_left(session)


if __name__ == "__main__":
    unittest.main()
