"""What obmenu.exe hands the interpreter and the tools: each name as a batch
file's %~1 and a program's C runtime read it, the interpreter's command line,
COMSPEC unset or empty, quoted or naming a folder with a blank, and the console's
output mode after a tool; then --help, and a standard handle that is not the
console."""
import os
import subprocess
import time
import unittest

from wine_pane import CONSOLE_PROBE, HIT_ANY_KEY, OBMENU_EXE, PAUSE, WineTestCase, windows_path


def unspaced(text):
    return "".join(text.split())


class InterpreterTest(WineTestCase):
    def test_each_name_as_a_batch_file_and_a_program_read_it(self):
        # (typed, what %~1 and the program get, the arguments on the program's
        # command line). Without a blank or a character cmd.exe reads, a name
        # goes as typed; with one, a batch file sees a backslash before the
        # closing quote doubled.
        cases = [("PAYROLL", "PAYROLL", "PAYROLL", "PAYROLL"),
                 ("C:\\work\\", "C:\\work\\", "C:\\work\\", "C:\\work\\"),
                 ("/Q", "\\Q", "\\Q", "\\Q"),
                 ("-rf", "./-rf", "./-rf", "./-rf"),
                 ("my file", "my file", "my file", '"my file"'),
                 ("a b\\", "a b\\\\", "a b\\", '"a b\\\\"'),
                 ("e;f,g=h", "e;f,g=h", "e;f,g=h", '"e;f,g=h"')]
        self.tools.install_recorder("compile")
        pane = self.at_menu()
        for typed, batch_reads, program_reads, passed in cases:
            with self.subTest(name=typed):
                calls_before = len(self.tools.calls())
                self.run_action(pane, "5", typed)
                self.back_to_menu(pane)
                self.run_action(pane, "2", typed)
                self.back_to_menu(pane)
                self.assertEqual(self.tools.calls()[calls_before:], [["obdb", batch_reads], ["compile", program_reads]])
                self.assertEqual(self.tools.command_lines()[-1], "compile " + passed)
        self.leave(pane)

    def test_the_interpreter_named_by_comspec_with_its_own_switches(self):
        # In quotes, as some installers set it, and without; in a folder
        # whose name has a blank.
        folder = os.path.join(self.tools.dir, "Program Files")
        os.mkdir(folder)
        shell = windows_path(self.tools.install_recorder("shell", folder))
        for comspec in (f'"{shell}"', shell):
            with self.subTest(comspec=comspec):
                calls_before = len(self.tools.calls())
                pane = self.at_menu(probe=[os.path.join(self.tools.dir, "modes.log"), "set", f"COMSPEC={comspec}"])
                self.run_action(pane, "2", "PAYROLL")
                self.back_to_menu(pane)
                self.leave(pane)
                self.assertEqual(self.tools.calls()[calls_before:],
                                 [["shell", "/D", "/V:OFF", "/c", "compile", "PAYROLL"]])
                self.assertEqual(self.tools.command_lines()[-1], f'"{shell}" /D /V:OFF /c compile PAYROLL')

    def test_without_comspec_the_systems_cmd_runs_not_one_in_the_current_folder(self):
        # An empty COMSPEC counts as unset.
        self.tools.install_recorder("cmd")
        for without in (["unset", "COMSPEC"], ["set", "COMSPEC="]):
            with self.subTest(without=without):
                calls_before = len(self.tools.calls())
                pane = self.at_menu(probe=[os.path.join(self.tools.dir, "modes.log"), *without])
                self.run_action(pane, "2", "PAYROLL")
                self.back_to_menu(pane)
                self.leave(pane)
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", "PAYROLL"]])

    def test_a_comspec_without_a_folder_is_found_on_path_never_in_the_current_folder(self):
        # A cmd.exe in the current folder and in a folder that PATH names
        # relative to it, before the system's; empty and "." entries too.
        self.tools.install_recorder("cmd")
        os.mkdir(os.path.join(self.tools.dir, "sub"))
        self.tools.install_recorder("cmd", os.path.join(self.tools.dir, "sub"))
        path = ";".join(["sub", ".", "", "C:\\windows\\system32", windows_path(self.tools.dir)])
        for comspec in ("cmd.exe", "cmd", "CMD.EXE"):
            with self.subTest(comspec=comspec):
                calls_before = len(self.tools.calls())
                pane = self.at_menu(probe=[os.path.join(self.tools.dir, "modes.log"), "set", f"COMSPEC={comspec}",
                                           "set", f"PATH={path}"])
                self.run_action(pane, "2", "PAYROLL")
                self.back_to_menu(pane)
                self.leave(pane)
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", "PAYROLL"]])

    def test_a_comspec_found_nowhere_on_path_is_named_in_the_failure(self):
        self.tools.install_recorder("nowhere")
        pane = self.at_menu(probe=[os.path.join(self.tools.dir, "modes.log"), "set", "COMSPEC=nowhere.exe",
                                   "set", "PATH=C:\\windows\\system32"])
        pane.type("3")
        pane.wait_text(HIT_ANY_KEY)
        self.assertEqual(pane.wait_exit(pressing=" "), 1)
        pane.wait_text('obmenu: cannot start the command interpreter "nowhere.exe": ')
        self.assertEqual(self.tools.calls(), [])

    def test_the_failure_is_told_in_the_consoles_characters(self):
        # A COMSPEC in a folder named with an é, in consoles of other code
        # pages than the system's ANSI one: on the console as its own
        # character, and to a file in the console's output code page.
        comspec = windows_path(os.path.join(self.tools.dir, "caf\u00e9", "shell.exe"))
        line = f'obmenu: cannot start the command interpreter "{comspec}": '
        log = os.path.join(self.tools.dir, "run.log")
        errors = os.path.join(self.tools.dir, "errors.txt")
        for code_page, encoding in (("437", "cp437"), ("850", "cp850"), ("65001", "utf-8")):
            for to_file in (False, True):
                with self.subTest(code_page=code_page, to_file=to_file):
                    redirection = ["stderr", windows_path(errors)] if to_file else []
                    pane = self.at_menu(probe=[log, "set", f"COMSPEC={comspec}", "codepage", code_page, *redirection])
                    pane.type("3")
                    pane.wait_text(HIT_ANY_KEY)
                    self.assertEqual(pane.wait_exit(pressing=" "), 1)
                    if to_file:
                        with open(errors, "rb") as written:
                            self.assertEqual(written.read()[:len(line.encode(encoding))], line.encode(encoding))
                    else:
                        # The line wraps near the window's edge.
                        pane.wait_for(lambda: unspaced(line) in unspaced("".join(pane.lines())), "the line")
                    pane.close()

    def test_a_tool_and_what_it_started_end_with_obmenu(self):
        # The tool's own child waits for ever; obmenu.exe is ended from
        # outside while the tool runs.
        log, lingering = os.path.join(self.tools.dir, "run.log"), os.path.join(self.tools.dir, "lingering")
        self.tools.install("obcmdf", then=f'"{windows_path(CONSOLE_PROBE)}" linger "{windows_path(lingering)}"')
        pane = self.at_menu(probe=[log])
        pane.type("3")
        child = self.wait_for_file(lingering, "the tool's child")[0]
        self.addCleanup(self.probe, "end", child)
        obmenu = self.started_under_probe(log)
        self.assertEqual(self.probe("end", obmenu), 0)
        pane.wait_for(lambda: self.probe("alive", child) == 1, "the tool's child to end")

    def test_what_a_tool_left_running_outlives_an_exit_and_ends_with_an_end_from_outside(self):
        # The tool starts a program of its own, without a console so that the
        # console's end does not end it, and ends; obmenu.exe ends by its own
        # X, which leaves the program alone, or is ended from outside, which
        # ends it with the tools' job.
        log, lingering = os.path.join(self.tools.dir, "run.log"), os.path.join(self.tools.dir, "lingering")
        started = windows_path(os.path.join(self.tools.dir, "started"))
        probe = windows_path(CONSOLE_PROBE)
        self.tools.install("obcmdf", then=f'"{probe}" start detached "{started}" "{probe}" linger "{windows_path(lingering)}"')
        for ending, lives_on in [("X", True), ("ended from outside", False)]:
            with self.subTest(ending):
                pane = self.at_menu(probe=[log])
                self.run_action(pane, "3")
                left = self.wait_for_file(lingering, "the program the tool left")[0]
                self.addCleanup(self.probe, "end", left)
                self.back_to_menu(pane)
                if lives_on:
                    self.leave(pane)
                    time.sleep(1)  # what a job's end would have ended has had the time to go
                    self.assertEqual(self.probe("alive", left), 0, "the program the tool left was ended")
                else:
                    self.assertEqual(self.probe("end", self.started_under_probe(log)), 0)
                    pane.wait_for(lambda: self.probe("alive", left) == 1, "the program the tool left to end")
                pane.close()
                os.remove(lingering)

    def test_a_program_that_asks_to_leave_the_tools_job_may(self):
        started, lingering = os.path.join(self.tools.dir, "started"), os.path.join(self.tools.dir, "lingering")
        probe = windows_path(CONSOLE_PROBE)
        self.tools.install("obcmdf", then=f'"{probe}" start breakaway "{windows_path(started)}" "{probe}" linger '
                                          f'"{windows_path(lingering)}"')
        pane = self.at_menu()
        self.run_action(pane, "3")
        outcome = self.wait_for_file(started, "the start out of the job")[0]
        self.assertTrue(outcome.startswith("started "), outcome)
        left = self.wait_for_file(lingering, "the program out of the job")[0]
        self.addCleanup(self.probe, "end", left)
        self.back_to_menu(pane)
        self.leave(pane)

    def test_the_output_mode_a_tool_leaves_is_put_back(self):
        # Without processed output the bell would show as a glyph after the name.
        self.tools.install("obcmdf", then=f'"{windows_path(CONSOLE_PROBE)}" processed-output-off')
        pane = self.at_menu()
        self.run_action(pane, "3")
        self.back_to_menu(pane)
        pane.type("2")
        self.wait_for_prompt(pane)
        pane.type("AB")
        pane.wait_for(lambda: "AB" in pane.row_text(21), "the name")
        start = pane.row_text(21).index("AB") + 1
        pane.type(("key", "Up"), ("key", "Left"))
        pane.wait_for(lambda: pane.cursor()[:2] == (21, start + 1), "the cursor back on the B")
        self.assertEqual(pane.row_text(21)[start - 1:start + 2], "AB ")
        pane.type(("key", "Enter"))
        pane.wait_for(lambda: pane.row_text(23).startswith(PAUSE), "the pause")
        self.back_to_menu(pane)
        self.leave(pane)
        self.assertEqual(self.tools.calls(), [["obcmdf"], ["compile", "AB"]])


class OutsideTheConsoleTest(WineTestCase):
    def wine(self, *arguments, **redirections):
        return subprocess.run(["wine", OBMENU_EXE, *arguments], env=self.prefix.env, capture_output=True, text=True,
                              timeout=60, **redirections)

    def test_help_tells_how_tools_run_and_what_obmenu_needs(self):
        done = self.wine("--help", stdin=subprocess.DEVNULL)
        self.assertEqual(done.returncode, 0)
        self.assertIn('Tools run as "%COMSPEC%" /D /V:OFF /c LINE', done.stdout)
        self.assertIn("Standard input and output must both be the console, else the status is 1.", done.stdout)

    def test_input_that_is_not_the_console_ends_with_status_1(self):
        done = self.wine(stdin=subprocess.DEVNULL)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.strip(), "obmenu: standard input and output must be the console")


if __name__ == "__main__":
    unittest.main()
