"""The classic failures of terminal programs: signals, a terminal that goes
away or stops reading, input and output that are not terminals, resizes,
line noise and interrupted system calls. Every run must leave the terminal
as it found it and nothing running."""
import os
import signal
import threading
import time
import unittest

import faultkit
import pictures
from faultkit import FaultChecks, Run, Tools

PAUSE = "Press any key to continue..."
COMPILE_PROMPT = " Enter the program to compile(Without extension) "
TERMINATING = [signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGINT]
PASSED_ON = [signal.SIGTERM, signal.SIGHUP]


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

    def test_a_stop_from_outside_gives_the_terminal_back_and_a_continue_takes_it_again(self):
        # The kernel drops the stop itself for a session leader like this
        # run; what comes before and after it is the program's own.
        session = self.at_menu()
        os.kill(session.proc.pid, signal.SIGTSTP)
        session.wait_for(lambda: session.modes_now() == session.modes_before and session.cursor()[2])
        session.stream.feed(b"\x1b[0m\x1b[2J")  # the shell has the screen meanwhile
        os.kill(session.proc.pid, signal.SIGCONT)
        pictures.wait_for_picture(session, pictures.first_menu())
        session.wait_for(lambda: session.modes_now() != session.modes_before and not session.cursor()[2])
        self.leave(session)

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
        for sig in PASSED_ON:
            with self.subTest(signal=sig.name):
                session = self.at_menu(controlling=False)
                faultkit.open_prompt(session, "2", "PAYROLL")
                self.start_tool(session, "\r")
                os.kill(session.proc.pid, sig)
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


class HangUpTest(FaultTest):
    def test_a_closed_terminal_ends_it_without_spinning(self):
        # Without its controlling terminal it only sees the input end (EIO)
        # and ends with 0; with it, it may see the SIGHUP first. The
        # terminal is gone, so there are no modes left to compare.
        self.tools.install_lingering("compile", 30)
        cases = [("menu", False, {0}), ("menu", True, {0, -signal.SIGHUP}),
                 ("prompt", False, {0}), ("prompt", True, {0, -signal.SIGHUP}),
                 ("tool", True, {0, -signal.SIGHUP})]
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
                self.assertEqual(session.questions, 0)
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
        self.assertEqual(session.questions, 0)
        self.assertEqual(self.tools.calls(), [["compile", "PAYROLL"]] * 3)
        self.leave(session)

    def test_a_terminal_that_never_answers_does_not_hold_up_the_tools(self):
        # The question about the cursor goes out once for each command, and
        # the program goes on without its answer.
        session = self.at_menu()
        session.answer_cursor_queries = False
        asked_at_start = session.questions
        for round_trip in range(1, 4):
            session.send("3")
            self.wait_for_pause(session)
            self.assertEqual(session.questions - asked_at_start, round_trip)
            self.leave_pause(session)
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
