"""The six tool actions with stand-in tools that record how they were called."""
import os
import re
import shutil
import tempfile
import unittest

import pictures
from harness import Session, StandInTools
from words_and_keys import F5, HIT_ANY_KEY, HOME, INSERT, LEFT, PAUSE, RIGHT

NARROW_PROMPTS = {
    "1": (17, " Enter the program to edit (Without extension) "),
    "2": (16, " Enter the program to compile(Without extension) "),
    "5": (16, " Enter the database to edit  (Without extension) "),
    "6": (16, " Enter the .MSG file to edit (Without extension) "),
}
FIRST_DLL_PROMPT = " Enter the compiled program name (Without extension) "
SECOND_DLL_PROMPT = " Enter the name of the DLL to make (Without extension) "
FAILURE_REPORT = re.compile(r"^Illegal function call in module OBMENU   at address [0-9A-F]{4}:[0-9A-F]{4}$")


def stty_form(modes):
    """Terminal modes as `stty -g` prints them."""
    iflag, oflag, cflag, lflag, _, _, chars = modes
    values = [iflag, oflag, cflag, lflag] + [c if isinstance(c, int) else ord(c) for c in chars]
    return ":".join(f"{value:x}" for value in values) + "\n"


def prompt_picture(box_left, box_right, prompt_column, prompt):
    picture = pictures.first_menu().box(20, box_left, 22, box_right, 14, 0)
    picture.put(20, prompt_column, prompt, 14, 0)
    return picture


class ActionTest(unittest.TestCase):
    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def start(self, env=None, cwd=None):
        self.session = Session(env={**self.tools.env(), **(env or {})}, cwd=cwd or self.tools.dir)
        self.addCleanup(self.session.close)
        self.session.wait_text(pictures.TITLE)
        self.session.send(" ")
        pictures.wait_for_picture(self.session, pictures.first_menu())

    def wait_for_prompt(self, text):
        self.session.wait_for(lambda: text in self.session.row_text(20))

    def run_action(self, key, names):
        """Runs an action to its pause; the names are typed at their prompts."""
        self.session.send(key)
        for name in names:
            self.wait_for_prompt("Enter the")
            self.session.send(name + "\r")
        self.wait_for_pause()

    def wait_for_pause(self):
        self.session.wait_for(lambda: self.session.row_text(23).startswith(PAUSE))

    def back_to_menu(self):
        self.session.send(" ")
        pictures.wait_for_picture(self.session, pictures.menu_again(cleared_fg=7))

    def assert_terminal_given_back(self, at=None):
        self.assertEqual(self.session.modes_now(), self.session.modes_before)
        self.assertTrue(self.session.cursor()[2], "cursor hidden")
        if at:
            self.assertEqual(self.session.cursor()[:2], at)

    def assert_failure_reported(self, why):
        """The report of a failed run on the screen cleared for the tool; a key then ends with status 1,
        and once the terminal has been given back, standard error says why."""
        self.session.wait_for(lambda: self.session.row_text(4).startswith(HIT_ANY_KEY))
        self.assertRegex(self.session.row_text(2).rstrip(), FAILURE_REPORT)
        self.assertEqual(self.session.press_until_exit(), 1)
        self.assert_terminal_given_back()
        self.assertTrue(self.session.row_text(5).startswith("obmenu: "), "not said at the cursor left on row 5")
        output = bytes(self.session.output)
        said = output.find(b"obmenu: " + why.encode() + b"\r\n")
        self.assertNotEqual(said, -1, output[-300:])
        self.assertGreater(said, output.rfind(b"\x1b[?25h"), "said before the terminal was given back")
        self.assertEqual(output.count(b"obmenu: "), 1)

    def test_every_key_runs_its_tool(self):
        cases = [
            ("1", ["PAYROLL"], ["obedit", "PAYROLL.OBA"]),
            ("2", ["PAYROLL"], ["compile", "PAYROLL"]),
            ("3", [], ["obcmdf"]),
            ("4", ["INVOICE", "INVLIB"], ["ob2dll", "INVOICE.obc", "INVLIB.DLL"]),
            ("5", ["CUSTOMER"], ["obdb", "CUSTOMER"]),
            ("6", ["ERRORS"], ["obedit", "ERRORS.MSG"]),
            ("1", ["A.B"], ["obedit", "A.B.OBA"]),
            ("2", ["payroll"], ["compile", "payroll"]),
            # A name that begins with "-" reaches the tool as the same file, never as an option.
            ("5", ["-rf"], ["obdb", "./-rf"]),
            ("1", ["--help"], ["obedit", "./--help.OBA"]),
            ("6", ["-"], ["obedit", "./-.MSG"]),
            ("4", ["-o x", "--"], ["ob2dll", "./-o x.obc", "./--.DLL"]),
            ("4", ["a", "-b"], ["ob2dll", "a.obc", "./-b.DLL"]),
            # Nor one that begins with "+", which vim and less read as a command.
            ("1", ["+5"], ["obedit", "./+5.OBA"]),
            ("5", ["+"], ["obdb", "./+"]),
        ]
        self.start()
        for key, names, call in cases:
            with self.subTest(key=key, names=names):
                calls_before = len(self.tools.calls())
                self.run_action(key, names)
                self.assertEqual(self.tools.calls()[calls_before:], [call])
                self.assertEqual(self.session.cell(23, 1)[1:3], (7, 0))
                self.assertFalse(self.session.cursor()[2], "cursor shown at the pause")
                self.back_to_menu()

    def test_key_3_runs_its_tool_without_a_prompt(self):
        self.start()
        self.session.send("3")
        self.wait_for_pause()
        self.assertNotIn(b"Enter the", self.session.output)
        self.assertEqual(self.tools.calls(), [["obcmdf"]])

    def test_narrow_prompt_boxes(self):
        for key, (column, prompt) in NARROW_PROMPTS.items():
            with self.subTest(key=key):
                self.start()
                self.session.send(key)
                pictures.wait_for_picture(self.session, prompt_picture(15, 65, column, prompt))
                self.assertEqual(self.session.cursor(), (21, 17, True))
                self.session.send("NAME")
                self.session.wait_for(lambda: self.session.cursor() == (21, 21, True))
                self.assertEqual([self.session.cell(21, 17 + i)[:3] for i in range(4)],
                                 [(ch, 15, 0) for ch in "NAME"])

    def test_wide_prompt_box_asks_twice(self):
        self.start()
        self.session.send("4")
        picture = prompt_picture(10, 70, 14, FIRST_DLL_PROMPT)
        pictures.wait_for_picture(self.session, picture)
        self.assertEqual(self.session.cursor(), (21, 12, True))
        # The wipe covers 21 columns: the tail of a longer first name stays
        # until the second name is typed over it.
        first = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        self.session.send(first + "\r")
        picture.put(21, 12, " " * 21 + first[21:], 15, 0)
        picture.put(20, 13, SECOND_DLL_PROMPT, 14, 0)
        pictures.wait_for_picture(self.session, picture)
        self.assertEqual(self.session.cursor(), (21, 12, True))
        self.session.send("LIB\r")
        self.wait_for_pause()
        self.assertEqual(self.tools.calls(), [["ob2dll", first + ".obc", "LIB.DLL"]])

    def test_names_reach_the_tool_as_typed(self):
        names = ["my prog", "a;touch x", "$(id)", "it's", '"q"', "café", "π░ü", "  lead", "*", "a\\b", "a-b"]
        self.start()
        for name in names:
            with self.subTest(name=name):
                calls_before = len(self.tools.calls())
                self.run_action("1", [name])
                self.assertEqual(self.tools.calls()[calls_before:], [["obedit", name + ".OBA"]])
                self.back_to_menu()
        self.run_action("4", ["it's a", "b;c"])
        self.assertEqual(self.tools.calls()[-1], ["ob2dll", "it's a.obc", "b;c.DLL"])
        self.assertFalse(os.path.exists(os.path.join(self.tools.dir, "x")))

    def test_an_empty_name_runs_nothing(self):
        for keys in [["1", ""], ["2", ""], ["4", ""], ["4", "INVOICE", ""], ["5", ""], ["6", ""]]:
            with self.subTest(keys=keys):
                self.start()
                self.session.send(keys[0])
                for name in keys[1:]:
                    self.wait_for_prompt("Enter the")
                    self.session.send(name + "\r")
                pictures.wait_for_picture(self.session, pictures.menu_again(cleared_fg=15))
                self.session.settle()
                self.assertNotIn(PAUSE.encode(), self.session.output)
                self.assertEqual(self.tools.calls(), [])

    def test_the_pause_stands_over_the_tools_output(self):
        full_screen = "i=0; while [ $i -lt 25 ]; do printf '%080d\\n' 0 | tr 0 Z; i=$((i+1)); done"
        self.tools.install("obdb", then=full_screen)
        self.start()
        self.run_action("5", ["CUSTOMER"])
        self.assertEqual(self.session.row_text(23), PAUSE + "Z" * (80 - len(PAUSE)))
        self.assertEqual(self.session.row_text(22), "Z" * 80)
        self.back_to_menu()
        self.assertFalse(any("Z" in line for line in self.session.lines()))

    def test_a_tool_writes_in_the_colours_of_the_clear(self):
        # White on black after a prompt; dark grey on black, the menu's last colours, for key 3.
        for key, names, tool, colours in (("2", ["A"], "compile", (15, 0)), ("3", [], "obcmdf", (8, 0)),
                                          ("5", ["A"], "obdb", (15, 0))):
            with self.subTest(key=key):
                self.tools.install(tool, then="printf 'OUTPUT'")
                self.start()
                self.run_action(key, names)
                self.assertEqual([self.session.cell(1, column)[:3] for column in range(1, 7)],
                                 [(ch, *colours) for ch in "OUTPUT"])
                self.back_to_menu()

    def test_keys_typed_while_a_tool_runs_wait_for_the_menu(self):
        self.tools.install("obcmdf", then="until [ -e go ]; do sleep 0.05; done")
        self.start()
        self.session.send("3")
        self.session.wait_for(lambda: self.tools.calls() == [["obcmdf"]])
        # The first key ends the pause, the second leaves the menu.
        self.session.send("xx")
        open(os.path.join(self.tools.dir, "go"), "w").close()
        self.assertEqual(self.session.wait_exit(), 0)
        self.assert_terminal_given_back()

    def test_keys_that_arrive_with_the_enter_are_the_menus(self):
        # The tool takes whatever key it finds within half a second; those
        # sent with the Enter are the launcher's: the first ends the pause,
        # the next leaves the menu.
        self.tools.install("compile", then="stty -icanon min 0 time 5; dd bs=1 count=1 of=got 2>/dev/null")
        self.start()
        self.session.send("2")
        self.wait_for_prompt("Enter the")
        self.session.send("NAME\r x")
        self.assertEqual(self.session.wait_exit(), 0)
        self.assertEqual(self.tools.calls(), [["compile", "NAME"]])
        with open(os.path.join(self.tools.dir, "got"), "rb") as got:
            self.assertEqual(got.read(), b"")
        self.assert_terminal_given_back()

    def test_any_key_at_the_pause_is_one_key(self):
        self.start()
        for key in [INSERT, F5, RIGHT, "\x03"]:
            with self.subTest(key=key):
                self.run_action("3", [])
                self.session.send(key)
                pictures.wait_for_picture(self.session, pictures.menu_again(cleared_fg=7))
                self.session.settle()
                pictures.wait_for_picture(self.session, pictures.menu_again(cleared_fg=7), limit=0)
        self.assertEqual(self.tools.calls(), [["obcmdf"]] * 4)

    def test_a_tool_gets_the_terminal_as_found(self):
        # The tool reads a line in the terminal's own modes, on a cleared
        # screen with the cursor shown; Ctrl-C stops the tool, not the launcher.
        log = self.tools.log
        self.tools.install("obedit", then=f'stty -g > modes; read line; echo "$line" >> {log}')
        self.tools.install("obcmdf", then=f"trap 'echo interrupted >> {log}; exit 130' INT; read line")
        self.start()
        self.session.send("1")
        self.wait_for_prompt("Enter the")
        self.session.send("PAYROLL\r")
        self.session.wait_for(lambda: os.path.exists(os.path.join(self.tools.dir, "modes")))
        self.session.wait_for(lambda: self.session.cursor() == (1, 1, True))
        pictures.wait_for_picture(self.session, pictures.Picture(15, 0), limit=0)
        self.session.send("typed\r")
        self.wait_for_pause()
        with open(os.path.join(self.tools.dir, "modes")) as modes:
            self.assertEqual(modes.read(), stty_form(self.session.modes_before))
        self.back_to_menu()
        self.session.send("3")
        self.session.wait_for(lambda: len(self.tools.calls()) == 2)
        self.session.send("\x03")
        self.wait_for_pause()
        self.assertEqual(self.tools.calls(), [["obedit", "PAYROLL.OBA", "typed"], ["obcmdf", "interrupted"]])
        self.back_to_menu()

    def test_a_command_line_longer_than_124_characters_fails(self):
        # The limit counts the characters typed, not their quoting or UTF-8 bytes.
        self.start()
        for name in ["N" * 113, "'" * 113, "é" * 113]:
            with self.subTest(name=name[:3]):
                self.run_action("1", [name])
                self.assertEqual(self.tools.calls()[-1], ["obedit", name + ".OBA"])
                self.back_to_menu()
        self.session.send("1")
        self.wait_for_prompt("Enter the")
        self.session.send("N" * 114 + "\r")
        self.assert_failure_reported("the command line is longer than 124 characters")
        self.assertEqual(len(self.tools.calls()), 3)

    def test_ctrl_c_in_a_prompt_breaks_off(self):
        # "*Break*" follows the typed text wherever the cursor was.
        for keys in ["ABC", "ABC" + HOME, "ABC" + LEFT + LEFT]:
            with self.subTest(keys=keys):
                self.start()
                self.session.send("1")
                self.wait_for_prompt("Enter the")
                self.session.send(keys)
                self.session.wait_for(lambda: self.session.row_text(21)[16:19] == "ABC")
                self.session.settle()
                self.session.send("\x03")
                self.session.wait_for(lambda: self.session.row_text(22).startswith(HIT_ANY_KEY))
                self.assertEqual(self.session.row_text(21)[16:26], "ABC*Break*")
                self.assertEqual(self.session.press_until_exit(), 130)
                self.assert_terminal_given_back(at=(23, 1))
                self.assertEqual(self.tools.calls(), [])

    def test_an_interpreter_that_cannot_start_fails(self):
        not_executable = os.path.join(self.tools.dir, "not-executable")
        open(not_executable, "w").close()
        cases = [
            (os.path.join(self.tools.dir, "no-such-shell"), "No such file or directory"),
            (self.tools.dir, "Is a directory"),
            (self.tools.dir + "/", "Is a directory"),
            (not_executable, "Permission denied"),
            ("no-such-shell", "No such file or directory"),  # looked up on PATH
        ]
        for comspec, reason in cases:
            with self.subTest(comspec=comspec):
                self.start(env={"COMSPEC": comspec})
                self.session.send("3")
                self.assert_failure_reported(f'cannot start the command interpreter "{comspec}" (COMSPEC): {reason}')
                self.assertEqual(self.tools.calls(), [])

    def test_an_interpreter_named_without_a_slash_is_looked_up_on_path(self):
        # A shell planted in the folder obmenu runs in is run only when
        # COMSPEC names it by a path.
        project = tempfile.mkdtemp(prefix="obmenu-project-")
        self.addCleanup(shutil.rmtree, project, ignore_errors=True)
        planted_log = os.path.join(project, "planted.log")
        for name in ["sh", "bash"]:
            planted = os.path.join(project, name)
            with open(planted, "w") as script:
                script.write(f'#!/bin/sh\necho {name} >> {planted_log}\nexec /bin/sh "$@"\n')
            os.chmod(planted, 0o755)
        for comspec, planted_ran in [("sh", []), ("bash", []), ("./sh", ["sh"])]:
            with self.subTest(comspec=comspec):
                calls_before = len(self.tools.calls())
                self.start(env={"COMSPEC": comspec}, cwd=project)
                self.run_action("3", [])
                self.assertEqual(self.tools.calls()[calls_before:], [["obcmdf"]])
                with open(planted_log, "a+") as log:
                    log.seek(0)
                    self.assertEqual(log.read().split(), planted_ran)
                os.remove(planted_log)

    def test_an_interpreter_on_path_is_never_taken_from_the_current_folder(self):
        # An empty entry, ".", or any relative one, names the current folder or
        # one below it: the shell planted there is not run, the one further on
        # PATH is, and one found nowhere else does not start.
        project = tempfile.mkdtemp(prefix="obmenu-project-")
        self.addCleanup(shutil.rmtree, project, ignore_errors=True)
        planted_log = os.path.join(project, "planted.log")
        os.mkdir(os.path.join(project, "bin"))
        for folder in [project, os.path.join(project, "bin")]:
            for name in ["sh", "evilsh"]:
                planted = os.path.join(folder, name)
                with open(planted, "w") as script:
                    script.write(f'#!/bin/sh\necho {name} >> {planted_log}\nexec /bin/sh "$@"\n')
                os.chmod(planted, 0o755)
        system = "/usr/bin:/bin"
        for path in [f":{self.tools.dir}:{system}", f"{self.tools.dir}:{system}:", f"{self.tools.dir}::{system}",
                     f".:{self.tools.dir}:{system}", f"bin:{self.tools.dir}:{system}",
                     f"./bin:{self.tools.dir}:{system}"]:
            with self.subTest(path=path):
                calls_before = len(self.tools.calls())
                self.start(env={"COMSPEC": "sh", "PATH": path}, cwd=project)
                self.run_action("3", [])
                self.back_to_menu()
                self.session.send("x")
                self.assertEqual(self.session.wait_exit(), 0)
                self.assertEqual(self.tools.calls()[calls_before:], [["obcmdf"]])
                self.assertFalse(os.path.exists(planted_log), "the planted shell ran")

                self.start(env={"COMSPEC": "evilsh", "PATH": path}, cwd=project)
                self.session.send("3")
                self.assert_failure_reported(
                    'cannot start the command interpreter "evilsh" (COMSPEC): No such file or directory')
                self.assertFalse(os.path.exists(planted_log), "the planted shell ran")
                self.assertEqual(self.tools.calls()[calls_before:], [["obcmdf"]])

    def test_an_empty_comspec_is_as_if_unset(self):
        self.start(env={"COMSPEC": ""})
        self.run_action("3", [])
        self.assertEqual(self.tools.calls(), [["obcmdf"]])

    def test_the_interpreter_is_taken_from_comspec(self):
        shell = os.path.join(self.tools.dir, "shell")
        with open(shell, "w") as script:
            script.write('#!/bin/sh\nprintf "%s\\n" "$@" > shell.log\nexec /bin/sh "$@"\n')
        os.chmod(shell, 0o755)
        self.start(env={"COMSPEC": shell})
        self.run_action("2", ["PAYROLL"])
        with open(os.path.join(self.tools.dir, "shell.log")) as log:
            self.assertEqual(log.read().splitlines()[0], "-c")
        self.assertEqual(self.tools.calls(), [["compile", "PAYROLL"]])

    def test_a_failing_or_missing_tool_still_pauses(self):
        self.tools.install("compile", then="echo compile failed; exit 3")
        self.tools.remove("obdb")
        self.start()
        self.run_action("2", ["PAYROLL"])
        self.session.wait_text("compile failed")
        self.back_to_menu()
        self.run_action("5", ["CUSTOMER"])
        self.session.wait_text("not found")
        self.back_to_menu()
        self.assertEqual(self.tools.calls(), [["compile", "PAYROLL"]])


if __name__ == "__main__":
    unittest.main()
