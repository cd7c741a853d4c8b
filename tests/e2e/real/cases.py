"""What every emulator is put through: the pictures of a session, compared
with the reference painter's, in an 80x25 window and a bigger one, and the
line editor's keys as the emulator sends them, judged by the name a
stand-in tool receives."""
import os
import shlex
import sys
import unittest

import ask
import modes
import pictures
from compare import wait_for_picture
from harness import OBMENU, StandInTools
from windows import HERE, ObmenuWindow, ReferenceWindow, poll
from words_and_keys import PAUSE

PROMPT = " Enter the program to edit (Without extension) "
COMPILE_PROMPT = "Enter the program to compile"
BLOCK = 1  # DECSCUSR: the blinking block of insert mode


def junk():
    """What a careless tool leaves: rows of coloured text that run past the
    80x25 cells and scroll, in the alternate screen too, with colours and
    modes left on."""
    out = bytearray()
    colours = ["31;44", "1;33;41", "4;92;45", "7;36", "38;5;202;48;5;17", "38;2;10;200;30;48;2;90;0;90", "5;97;42"]
    for screen in (b"", b"\x1b[?1049h"):
        out += screen
        for line in range(40):
            out += f"\x1b[{colours[line % len(colours)]}m".encode()
            out += f"junk {line:2} ".encode() + "░▒▓█ ═║╔ ".encode() * 14 + b"\r\n"
    # A scroll region in origin mode, left and right margins, reverse video,
    # no autowrap, insert mode, application cursor keys and keypad, line
    # drawing in G0 and shifted out, a steady block cursor, hidden, and the
    # colours.
    out += (b"\x1b[5;20r\x1b[?6h\x1b[?69h\x1b[10;70s\x1b[?5h\x1b[?7l\x1b[4h\x1b[?1h\x1b=\x1b(0\x0e"
            b"\x1b[2 q\x1b[?25l\x1b[1;4;7;38;5;200;48;2;10;200;30m")
    return bytes(out)


def printable(data):
    """The bytes as printf's %b writes them back."""
    return "".join(chr(b) if 0x20 <= b < 0x7F and b != 0x5C else f"\\0{b:03o}" for b in data)


def prompt_picture(name):
    picture = pictures.first_menu().box(20, 15, 22, 65, 14, 0)
    picture.put(20, 17, PROMPT, 14, 0)
    picture.put(21, 17, name, 15, 0)
    return picture


def session_tools(test):
    """Stand-in tools, obedit writing junk over the screen."""
    tools = StandInTools()
    test.addCleanup(tools.close)
    with open(os.path.join(tools.dir, "junk"), "wb") as junk_file:
        junk_file.write(junk())
    tools.install("obedit", then='cat "$(dirname "$0")/junk"')
    return tools


def run_pictured_session(test, live, tools, expect):
    """The title, the menu, a name edited in a prompt, the tool's junk, the
    menu again and X, each picture checked by expect(picture, cursor)."""
    expect(pictures.title_screen())
    live.keys("space")
    expect(pictures.first_menu())
    live.keys("1")
    live.wait_text(PROMPT, row=20)
    # PAYROLL, two to the left, insert XY: the cursor on the first L.
    live.type("PAYROLL")
    live.keys("Left", "Left", "Insert")
    live.type("XY")
    expect(prompt_picture("PAYROXYLL"), cursor=(21, 24))
    live.keys("Return")
    live.wait_text(PAUSE, row=23)
    live.keys("space")
    expect(pictures.menu_again(cleared_fg=7))
    live.keys("x")
    test.assertEqual(live.exit_status(), 0)
    test.assertEqual(tools.calls(), [["obedit", "PAYROXYLL.OBA"]])


class PicturesTest(unittest.TestCase):
    """The title, the menu, a name typed in insert mode and the menu after a
    careless tool, each the reference painter's picture of the same cells."""

    emulator = None

    def run_session(self, rows, columns):
        tools = session_tools(self)
        reference = ReferenceWindow(self.emulator, rows, columns)
        self.addCleanup(reference.close)
        live = ObmenuWindow(self.emulator, rows, columns, env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        run_pictured_session(self, live, tools, lambda picture, cursor=None: wait_for_picture(
            live, reference, picture, cursor=cursor and cursor + (BLOCK,)))

    def test_pictures_in_an_80x25_window(self):
        self.run_session(25, 80)

    def test_pictures_in_a_bigger_window(self):
        self.run_session(35, 120)

    def test_pictures_after_the_window_grows(self):
        # A terminal that brings back lines it had pushed off, or wraps them
        # anew, fills what the window gains with what was there before.
        tools = StandInTools()
        self.addCleanup(tools.close)
        reference = ReferenceWindow(self.emulator, 30, 100)
        self.addCleanup(reference.close)
        live = ObmenuWindow(self.emulator, 25, 80, env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        live.wait_text(pictures.TITLE)
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.resize_like(reference)
        wait_for_picture(live, reference, pictures.first_menu())

    def test_nothing_of_the_questions_stays_below_the_screen(self):
        # The shell's cursor low in a bigger window, where the first frame
        # paints nothing: a terminal that prints what it cannot read of a
        # question would leave it there.
        rows, columns = 35, 120
        tools = StandInTools()
        self.addCleanup(tools.close)
        start = os.path.join(tools.dir, "start")
        with open(start, "w") as script:
            script.write(f"#!/bin/sh\nprintf '\\033[{rows - 2}H'\nexec {shlex.quote(os.path.abspath(OBMENU))}\n")
        os.chmod(start, 0o755)
        reference = ReferenceWindow(self.emulator, rows, columns)
        self.addCleanup(reference.close)
        live = ObmenuWindow(self.emulator, rows, columns, env=tools.env(), cwd=tools.dir, program=start)
        self.addCleanup(live.close)
        wait_for_picture(live, reference, pictures.title_screen())


class Key(str):
    """A key by its X name (as xdotool takes it), as opposed to text typed."""


HOME, END, INSERT, DELETE = Key("Home"), Key("End"), Key("Insert"), Key("Delete")
LEFT, RIGHT, UP, DOWN, PAGE_UP, PAGE_DOWN = Key("Left"), Key("Right"), Key("Up"), Key("Down"), Key("Prior"), Key("Next")
CTRL_LEFT, CTRL_RIGHT, CTRL_END = Key("ctrl+Left"), Key("ctrl+Right"), Key("ctrl+End")
F1, F5, F12, ESCAPE, BACKSPACE, TAB = Key("F1"), Key("F5"), Key("F12"), Key("Escape"), Key("BackSpace"), Key("Tab")
RETURN = Key("Return")

# Keys typed at the compile prompt, and the name they make; a key misread
# spoils its own line.
SCRIPTS = [
    (["abcdef", HOME, RIGHT, DELETE], "acdef"),
    (["abcdef", LEFT, LEFT, INSERT, "XY"], "abcdXYef"),
    (["abcdef", HOME, RIGHT, RIGHT, CTRL_END], "ab"),
    (["abcdef", ESCAPE, "gh"], "gh"),
    (["ab", F1, "c", F5, "d", F12, "e"], "abcde"),
    (["ab", UP, DOWN, PAGE_UP, PAGE_DOWN, "c"], "abc"),
    (["ab", TAB, "c"], "ab      c"),
    (["abc", HOME, END, BACKSPACE, "d"], "abd"),
    (["ab", RIGHT, "c"], "ab c"),
    (["one two three", CTRL_LEFT, CTRL_LEFT, DELETE, HOME, CTRL_RIGHT, CTRL_RIGHT, DELETE], "one wo hree"),
]


def type_keys(live, keys):
    """Keys and text typed in turn at a prompt."""
    for key in keys:
        if isinstance(key, Key):
            live.keys(key)
        else:
            live.type(key)
        if key == ESCAPE:
            # A lone Esc is told from a sequence by a pause: the next
            # keys wait until it has cleared the line.
            live.wait_for(lambda: live.lines()[20][16:64].strip() == "", "Esc to clear the line")


class KeysTest(unittest.TestCase):
    """The line editor's keys typed in the emulator, all in one run of obmenu."""

    emulator = None
    scripts = SCRIPTS

    def test_editing_keys(self):
        tools = StandInTools()
        self.addCleanup(tools.close)
        live = ObmenuWindow(self.emulator, 25, 80, env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        live.wait_text(pictures.TITLE)
        live.keys("space")
        for keys, line in self.scripts:
            live.wait_text(pictures.EXIT_ITEM)
            calls_before = len(tools.calls())
            live.keys("2")
            live.wait_text(COMPILE_PROMPT, row=20)
            type_keys(live, keys + [RETURN])
            live.wait_text(PAUSE, row=23)
            live.keys("space")
            with self.subTest(keys=keys):
                self.assertEqual(tools.calls()[calls_before:], [["compile", line]])
        # Ctrl-C in a name ends the program, after a key.
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("2")
        live.wait_text(COMPILE_PROMPT, row=20)
        type_keys(live, ["ab", Key("ctrl+c")])
        live.wait_text("*Break*")
        # The report throws away keys typed during its short pause.
        self.assertEqual(live.exit_status(pressing="space"), 130)
        self.assertEqual(len(tools.calls()), len(self.scripts))


class ClicksTest(unittest.TestCase):
    """Clicks as the emulator reports them: the title screen, item 3, the
    pause, a place in a name, the Exit item."""

    emulator = None

    def test_clicks(self):
        tools = StandInTools()
        self.addCleanup(tools.close)
        live = ObmenuWindow(self.emulator, 25, 80, env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        live.wait_text(pictures.TITLE)
        live.click(5, 5)
        live.wait_text(pictures.EXIT_ITEM)
        live.click(10, 40)
        live.wait_text(PAUSE, row=23)
        self.assertEqual(tools.calls(), [["obcmdf"]])
        live.click(24, 70)
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("2")
        live.wait_text(COMPILE_PROMPT, row=20)
        live.type("abcd")
        live.wait_text("abcd", row=21)
        live.click(21, 18)
        live.type("X")
        live.keys("Return")
        live.wait_text(PAUSE, row=23)
        self.assertEqual(tools.calls(), [["obcmdf"], ["compile", "aXcd"]])
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.click(15, 30)
        self.assertEqual(live.exit_status(), 0)

    def test_drags(self):
        """A press on one target and a release on another is nothing: item 1
        to item 5, (3) to (X), the name to the prompt's words; along a row
        it is that item, and in the name the cursor goes where it ends."""
        tools = StandInTools()
        self.addCleanup(tools.close)
        live = ObmenuWindow(self.emulator, 25, 80, env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        live.wait_text(pictures.TITLE)
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.drag((8, 40), (12, 40))
        live.drag((10, 40), (15, 40))
        live.drag((10, 20), (10, 60))
        live.wait_text(PAUSE, row=23)
        self.assertEqual(tools.calls(), [["obcmdf"]])
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("2")
        live.wait_text(COMPILE_PROMPT, row=20)
        live.type("abcd")
        live.wait_text("abcd", row=21)
        live.drag((21, 18), (20, 18))
        live.drag((21, 17), (21, 19))
        live.type("X")
        live.keys("Return")
        live.wait_text(PAUSE, row=23)
        self.assertEqual(tools.calls(), [["obcmdf"], ["compile", "abXd"]])
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.click(15, 30)
        self.assertEqual(live.exit_status(), 0)


class ModesTest(unittest.TestCase):
    """What a tool left on, asked from inside the next tool and at the shell
    after X: no mode, no mouse report of a click, no keyboard flag, and the
    cursor shape the user had set before obmenu began."""

    emulator = None
    clicks_reach_it = True  # a click in its window goes to the program
    USERS_SHAPE = 4  # the steady underline, no terminal's default

    @classmethod
    def setUpClass(cls):
        tools = StandInTools()
        cls.addClassCleanup(tools.close)
        answers = {place: os.path.join(tools.dir, place) for place in ("inside", "after")}
        clicks = {place: path + "-clicks" for place, path in answers.items()}
        asking = f"{shlex.quote(sys.executable)} {shlex.quote(os.path.join(HERE, 'ask.py'))}"
        left_on = os.path.join(tools.dir, "left-on")
        tools.install("obcmdf", then=f"if [ -e {left_on} ]; then {asking} {answers['inside']} {clicks['inside']};"
                                     f" else printf '%b' {shlex.quote(printable(modes.LEFT_ON))}; touch {left_on}; fi")
        start = os.path.join(tools.dir, "start")
        with open(start, "w") as script:
            script.write(f"#!/bin/sh\nprintf '\\033[{cls.USERS_SHAPE} q'\n{shlex.quote(os.path.abspath(OBMENU))}\n"
                         f"status=$?\n{asking} {answers['after']} {clicks['after']}\nexit $status\n")
        os.chmod(start, 0o755)
        live = cls.window(tools, start)
        cls.addClassCleanup(live.close)
        live.wait_text(pictures.TITLE)
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("3")
        live.wait_text(PAUSE, row=23)
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("3")
        cls.click(live)
        live.wait_text(PAUSE, row=23)
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("x")
        cls.click(live)
        cls.status = live.exit_status()
        cls.answers = {place: cls.read(path) for place, path in answers.items()}
        cls.clicks = {place: cls.read(path) for place, path in clicks.items()}

    @classmethod
    def click(cls, live):
        """A click in the window once ask.py waits for it, and the full stop."""
        live.wait_text(ask.CLICK_HERE.decode())
        if cls.clicks_reach_it:
            live.click()
        live.type(".")

    @staticmethod
    def read(path):
        poll(lambda: os.path.exists(path), path)
        with open(path, "rb") as kept:
            return kept.read()

    @classmethod
    def window(cls, tools, program):
        return ObmenuWindow(cls.emulator, 25, 80, env=tools.env(), cwd=tools.dir, program=program)

    def answered(self, read, what):
        """What `read` finds in the answers inside the tool and after X; skips where the terminal gave none."""
        found = {place: read(answers) for place, answers in self.answers.items()}
        if all(value is None for value in found.values()):
            self.skipTest(f"{self.emulator.name} does not answer {what}")
        self.assertEqual(self.status, 0)
        return found

    def test_no_mode_is_left_on(self):
        self.assertEqual(self.answered(modes.modes_on, "DECRQM"), {"inside": [], "after": []})

    def test_no_mouse_report_comes_of_a_click(self):
        if not self.clicks_reach_it:
            self.skipTest(f"{self.emulator.name} takes no X mouse")
        self.assertEqual(self.status, 0)
        self.assertEqual(self.clicks, {"inside": b"", "after": b""})

    def test_no_keyboard_flag_is_left_on(self):
        self.assertEqual(self.answered(modes.keyboard_flags, "CSI ? u"), {"inside": 0, "after": 0})

    def test_the_cursor_has_the_users_shape(self):
        self.assertEqual(self.answered(modes.cursor_shape, "DECRQSS for the cursor's shape"),
                         {"inside": self.USERS_SHAPE, "after": self.USERS_SHAPE})
