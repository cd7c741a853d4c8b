"""A tool's job as the launcher hands the terminal over to it and takes it
back: what the job leaves running, which of it can still read the keyboard,
the foreground it may give away, a stop while it runs."""
import os
import shlex
import signal
import sys
import unittest

import faultkit
from test_faults import PASSED_ON, FaultTest
from words_and_keys import PAUSE

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
TAKE_FOREGROUND = os.path.join(SUPPORT, "take_foreground.py")
SUSPENDING_TOOL = os.path.join(SUPPORT, "suspending_tool.py")
LEAVING_A_STOPPED_JOB = os.path.join(SUPPORT, "leaving_a_stopped_job.py")


# Holds the terminal as its input for a while, then becomes a daemon.
LEAVES_LATER = "import os, time; time.sleep(0.5); os.setsid(); time.sleep(30)"


class JobTest(FaultTest):
    """What a tool leaves running when its interpreter has ended."""

    def reader(self, lines):
        """Shell text that notes its process id, then reads a line into `lines`."""
        return f'echo $$ >> {self.tools.pid_file}; read line; echo "$line" >> {lines}'

    @unittest.skipUnless(faultkit.LINUX_JOB, "the portable job ends with its interpreter")
    def test_the_menu_waits_for_what_still_reads_the_keyboard(self):
        # Until the reader has its line the terminal keeps the modes it was
        # found in, and the keys typed meanwhile are all the reader's.
        lines = os.path.join(self.tools.dir, "lines")
        pids = self.tools.pid_file
        wrapper = os.path.join(self.tools.dir, "wrapping-shell")
        with open(wrapper, "w") as script:
            script.write('#!/bin/sh\n/bin/sh "$@"\nexit $?\n')  # not replaced by the command
        os.chmod(wrapper, 0o755)
        # As `seq 1 500 | less`: the pager reads its keys from /dev/tty, on
        # descriptors beyond standard error, and lives on when Ctrl-\ ends
        # the shell; its standard input is the pipe.
        pager = f"trap '' QUIT; exec 3</dev/tty; echo $$ >> {pids}; exec head -n 1 /dev/fd/3 >> {lines}"
        # As `read x < /dev/tty &`; the tool ends once the reader has the terminal.
        on_tty = f'exec </dev/tty; echo $$ >> {pids}; read line; echo "$line" >> {lines}'
        cases = [
            ("the interpreter ended by Ctrl-\\ while the tool reads on",
             {"COMSPEC": wrapper}, "trap '' QUIT; " + self.reader(lines), b"\x1c"),
            ("a reader left behind by the tool", {},
             f"exec 3<&0; sh -c {shlex.quote(self.reader(lines))} <&3 &", b""),
            ("a pager reading /dev/tty after Ctrl-\\ ended its shell", {},
             f"seq 1 500 | sh -c {shlex.quote(pager)}", b"\x1c"),
            ("a background process reading /dev/tty", {},
             f"sh -c {shlex.quote(on_tty)} </dev/null & while ! grep -qx $! {pids}; do sleep 0.05; done", b""),
        ]
        for name, env, tool, interrupt in cases:
            with self.subTest(name):
                self.tools.install("obcmdf", then=tool)
                session = self.at_menu(env=env)
                self.start_tool(session, "3")
                session.send(interrupt)
                session.settle(quiet=0.5)
                self.assertFalse(session.row_text(23).startswith(PAUSE), "the menu did not wait for the reader")
                self.assertEqual(session.modes_now(), session.modes_before)
                session.send("one line\r")
                self.wait_for_pause(session)
                with open(lines) as read:
                    self.assertEqual(read.read(), "one line\n")
                os.remove(lines)
                self.leave_pause(session)
                self.leave(session)

    def test_what_runs_on_without_the_keyboard_is_not_waited_for_and_reaped_when_it_ends(self):
        # A background process of a shell without job control reads
        # /dev/null; a daemon has a session of its own. Once the tool has
        # ended they are the launcher's children, and it reaps them.
        cases = [
            ("a background process", "sleep 30 &"),
            ("a background process writing to /dev/tty", "sleep 30 </dev/null >/dev/tty 2>/dev/tty &"),
            ("a daemon with the terminal as its input", "exec 3<&0; setsid sleep 30 <&3 &"),
            ("a reader that leaves the session later, without ending",
             f"exec 3<&0; {shlex.quote(sys.executable)} -c {shlex.quote(LEAVES_LATER)} <&3 &"),
        ]
        for name, started in cases:
            with self.subTest(name):
                self.tools.install("obcmdf", then=f"{started}\necho $! >> {self.tools.pid_file}")
                session = self.at_menu()
                session.send("3")
                self.wait_for_pause(session)
                left = self.tools.pids()[-1]
                self.assertTrue(faultkit.alive(left))
                if faultkit.LINUX_JOB:  # elsewhere the system's reaper adopts it
                    session.wait_for(lambda: int(faultkit.proc_stat(left)[1]) == session.pid)
                os.kill(left, signal.SIGKILL)
                session.wait_for(lambda: faultkit.proc_stat(left) is None)
                self.leave_pause(session)
                self.leave(session)

    def test_a_job_left_stopped_is_hung_up_and_continued_once_nothing_else_can_continue_it(self):
        # As the system does with a stopped process group that is orphaned:
        # the job a tool with job control of its own left stopped has no one
        # to continue it but obmenu, which adopted it; one whose parent
        # lives on in another group may still be continued by it.
        hung_up = os.path.join(self.tools.dir, "hung-up")
        leaving = f"{shlex.quote(sys.executable)} {shlex.quote(LEAVING_A_STOPPED_JOB)}"
        for name, argument, released in [("a stopped job alone", "", True),
                                         ("a stopped job whose parent lives on", "kept", False)]:
            with self.subTest(name):
                self.tools.install("obcmdf", then=f"{leaving} {argument}")
                started = len(self.tools.pids())
                session = self.at_menu()
                session.send("3")
                self.wait_for_pause(session)
                left = self.tools.pids()[started:]
                if released:
                    session.wait_for(lambda: not faultkit.alive(left[0]))
                    with open(hung_up) as hung:
                        self.assertEqual(hung.read().split(), [str(left[0])])
                    os.remove(hung_up)
                else:
                    session.settle(quiet=0.5)
                    self.assertEqual(faultkit.proc_stat(left[0])[0], "T")
                    self.assertFalse(os.path.exists(hung_up))
                    for pid in left:
                        os.kill(pid, signal.SIGKILL)
                self.leave_pause(session)
                self.leave(session)

    @unittest.skipUnless(faultkit.LINUX_JOB, "without obmenu's adoption the system itself judges the group")
    def test_a_stopped_group_that_holds_a_process_of_no_tool_is_left_alone(self):
        # A process of the tool joins the group of the job-control shell
        # that started obmenu, stops there and is left behind: that group
        # is the shell's, and neither the shell nor the process hears of it.
        hung_up = os.path.join(self.tools.dir, "hung-up")
        self.tools.install("obcmdf", then=f"{shlex.quote(sys.executable)} {shlex.quote(LEAVING_A_STOPPED_JOB)} outsider")
        session = self.at_menu(parent="job control")
        session.send("3")
        self.wait_for_pause(session)
        stopped = self.tools.pids()[-1]
        session.settle(quiet=0.5)
        self.assertIsNone(session.proc.poll(), "the shell that started obmenu was hung up")
        self.assertEqual(faultkit.proc_stat(stopped)[0], "T")
        self.assertFalse(os.path.exists(hung_up))
        os.kill(stopped, signal.SIGKILL)
        self.leave_pause(session)
        self.leave(session)

    def test_a_job_that_stops_stops_obmenu_or_is_continued_where_nothing_could_continue_it(self):
        # As a shell treats a stopped job: under a shell with job control
        # obmenu stops, and the shell's `fg` continues it with the job;
        # started by no such shell, obmenu continues the job itself. The
        # tool notes its process id, then waits for the file "go".
        go = os.path.join(self.tools.dir, "go")
        waiting = f"echo $$ >> {self.tools.pid_file}; until [ -e {go} ]; do sleep 0.05; done"
        stopping = f"echo $$ >> {self.tools.pid_file}; kill -STOP $$; touch {go}"

        def interpreter(tool, session):
            parent = int(faultkit.proc_stat(tool)[1])
            return tool if parent == session.pid else parent

        cases = [
            ("the interpreter stopped from outside", waiting, interpreter),
            ("a process under the interpreter stopped from outside", f"sh -c {shlex.quote(waiting)}",
             lambda tool, session: tool),
            ("a process under the interpreter that stops itself", f"sh -c {shlex.quote(stopping)}", None),
        ]
        for name, tool_text, stopped in cases:
            if not faultkit.LINUX_JOB and "under the interpreter" in name:
                continue  # the portable job sees its interpreter stop, and no process under it
            self.tools.install("obcmdf", then=tool_text)
            for parent in ("job control", None):
                with self.subTest(name, parent=parent):
                    session = self.at_menu(parent=parent)
                    self.start_tool(session, "3")
                    tool = self.tools.pids()[-1]
                    if stopped:
                        os.kill(stopped(tool, session), signal.SIGSTOP)
                    if parent:
                        session.wait_for(lambda: faultkit.proc_stat(session.pid)[0] == "T")
                        os.killpg(session.pid, signal.SIGCONT)  # as by fg
                    else:
                        session.wait_for(lambda: (faultkit.proc_stat(tool) or ["gone"])[0] != "T")
                    open(go, "a").close()
                    self.wait_for_pause(session)
                    os.remove(go)
                    self.leave_pause(session)
                    self.leave(session)

    def test_a_tool_that_gives_the_foreground_to_another_group_leaves_it_to_the_menu(self):
        # As a tool with job control of its own that ends with another of
        # its process groups in the terminal's foreground: obmenu, in the
        # background, would read EIO as a session leader and be stopped
        # under a job-control shell. A process the tool left behind may do
        # the same while the pause waits for its key, where a shell would
        # stop obmenu until its `fg`.
        taken, go = os.path.join(self.tools.dir, "taken"), os.path.join(self.tools.dir, "go")
        take = f"{shlex.quote(sys.executable)} {shlex.quote(TAKE_FOREGROUND)}"
        cases = [
            ("as the tool ends", take, [None, "job control"]),
            ("later, at the pause", f"{take} go </dev/null &", [None]),
        ]
        for name, tool, parents in cases:
            self.tools.install("obcmdf", then=tool)
            for parent in parents:
                with self.subTest(name, parent=parent):
                    session = self.at_menu(parent=parent)
                    session.send("3")
                    self.wait_for_pause(session)
                    open(go, "w").close()
                    session.wait_for(lambda: os.path.exists(taken))
                    with open(taken) as foreground:
                        self.assertNotEqual(int(foreground.read()), os.getpgid(session.pid))
                    os.remove(taken)
                    os.remove(go)
                    self.leave_pause(session)
                    self.leave(session)

    @unittest.skipUnless(faultkit.LINUX_JOB, "the portable job ends with its interpreter")
    def test_a_terminating_signal_reaches_what_still_reads_the_keyboard(self):
        lines = os.path.join(self.tools.dir, "lines")
        self.tools.install("obcmdf", then=f"exec 3<&0; sh -c {shlex.quote(self.reader(lines))} <&3 &")
        for sig in PASSED_ON:
            with self.subTest(signal=sig.name):
                session = self.at_menu(controlling=False)
                self.start_tool(session, "3")
                os.kill(session.pid, sig)
                self.assert_ended_by(session, sig)
                self.assert_given_back(session)
                self.assert_nothing_left(session, self.tools)
                self.assertFalse(os.path.exists(lines))


class StoppedToolTest(FaultTest):
    """A stop from outside while a tool runs."""

    def test_a_stop_while_a_tool_runs_stops_the_tool_and_keeps_its_modes(self):
        # The tool puts the terminal in modes of its own; stopped, the
        # terminal goes to the shell as found, and continued, back to the
        # tool in the tool's modes, however the continue is sent. A tool
        # that suspends itself as vim does sees to its modes itself, also
        # after Ctrl-Z, which stops the whole group. Where the stop cannot
        # happen (the run leads its session) nothing stops.
        before, after, go = (os.path.join(self.tools.dir, name) for name in ("before", "after", "go"))
        plain = (f"stty raw -echo; stty -g > {before}; echo $$ >> {self.tools.pid_file}; "
                 f"until [ -e {go} ]; do sleep 0.05; done; stty -g > {after}")
        suspending = f"{shlex.quote(sys.executable)} {shlex.quote(SUSPENDING_TOOL)}"

        def from_outside(session):
            os.kill(session.pid, signal.SIGTSTP)

        def ctrl_z(session):
            session.send(b"\x1a")

        def as_by_fg(pid):
            os.killpg(pid, signal.SIGCONT)

        cases = [
            ("the whole group continued, as by fg", plain, "job control", from_outside, as_by_fg),
            ("obmenu alone continued", plain, "job control", from_outside,
             lambda pid: os.kill(pid, signal.SIGCONT)),
            ("a tool that suspends itself", suspending, "job control", from_outside, as_by_fg),
            ("Ctrl-Z in a tool that suspends itself", suspending, "job control", ctrl_z, as_by_fg),
            ("no stop can happen", plain, None, from_outside, None),
        ]
        for name, tool_text, parent, stop, carry_on in cases:
            with self.subTest(name):
                self.tools.install("obcmdf", then=tool_text)
                session = self.at_menu(parent=parent)
                self.start_tool(session, "3")
                tool = self.tools.pids()[-1]
                with open(before) as settings:
                    tool_modes = settings.read()
                stop(session)
                if carry_on:
                    session.wait_for(lambda: faultkit.proc_stat(session.pid)[0] == "T")
                    if faultkit.LINUX_JOB:
                        self.assertEqual(faultkit.proc_stat(tool)[0], "T", "the tool ran on")
                        self.assertEqual(faultkit.stty_settings(session.slave), session.settings_before)
                    else:  # the portable job sees the interpreter stop, and the tool may stop after it
                        session.wait_for(lambda: faultkit.proc_stat(tool)[0] == "T"
                                         and faultkit.stty_settings(session.slave) == session.settings_before)
                    carry_on(session.pid)
                else:
                    session.settle()
                    self.assertNotEqual(faultkit.proc_stat(tool)[0], "T")
                session.wait_for(lambda: faultkit.stty_settings(session.slave) == tool_modes)
                open(go, "w").close()
                self.wait_for_pause(session)
                with open(after) as settings:
                    self.assertEqual(settings.read(), tool_modes)
                for path in (before, after, go):
                    os.remove(path)
                self.leave_pause(session)
                self.leave(session)


if __name__ == "__main__":
    unittest.main()
