"""The questions asked of the terminal: never waited for, their answers
taken whenever they come, and never read as keys, by a name or by a tool."""
import os
import re
import signal
import time
import unittest

import pictures
from harness import Answers, Session, StandInTools
from words_and_keys import PAUSE

REPEAT = re.compile(rb"\x1b\[\d*b")
PUSH, POP = b"\x1b[>1u", b"\x1b[<u"
CURSOR_SHAPE = re.compile(rb"\x1b\[(\d*) q")  # DECSCUSR
SYNC_BEGIN, SYNC_END = b"\x1b[?2026h", b"\x1b[?2026l"


class ConversationTest(unittest.TestCase):
    def setUp(self):
        self.tools = StandInTools()
        self.addCleanup(self.tools.close)

    def start(self, answers, repeat=True):
        session = Session(env=self.tools.env(), cwd=self.tools.dir, repeat=repeat, answers=answers)
        self.addCleanup(session.close)
        return session

    def at_menu(self, session):
        pictures.wait_for_picture(session, pictures.title_screen())
        session.send(" ")
        pictures.wait_for_picture(session, pictures.first_menu())

    def pause_then_menu(self, session):
        session.wait_for(lambda: session.row_text(23).startswith(PAUSE))
        session.send(" ")
        pictures.wait_for_picture(session, pictures.menu_again(cleared_fg=15))

    def tool_then_exit(self, session):
        """Key 3 from the menu, the pause, X: all that went out, and where
        the tool's own output stands in it."""
        session.send("3")
        self.pause_then_menu(session)
        session.send("x")
        self.assertEqual(session.wait_exit(), 0)
        output = bytes(session.output)
        return output, output.index(b"TOOL")

    def test_the_title_comes_at_once_whether_or_not_the_terminal_answers(self):
        for delay in (0.0, 1.0, None):
            with self.subTest(answers_after=delay):
                session = self.start(Answers(delay=delay))
                pictures.wait_for_picture(session, pictures.title_screen())
                # The questions and the whole title in one go: nothing waited for an answer.
                first = bytes(session.output)
                self.assertIn(b"\x1b[6n", first)
                self.assertEqual(first.count(b"\x1b[6n"), 1)
                session.send("x")
                session.send("x")
                self.assertEqual(session.wait_exit(), 0)

    def test_a_late_answer_is_used_from_the_next_frame_on(self):
        session = self.start(Answers(delay=1.0))
        pictures.wait_for_picture(session, pictures.title_screen())
        title = bytes(session.output)
        self.assertEqual(len(REPEAT.findall(title)), 1, "only the probe's own REP before the answer")
        time.sleep(1.2)
        session.pump(0.2)
        session.send(" ")
        pictures.wait_for_picture(session, pictures.first_menu())
        self.assertGreater(len(REPEAT.findall(bytes(session.output)[len(title):])), 0)

    def test_no_answer_means_no_rep_no_keyboard_protocol_and_no_synchronized_output(self):
        session = self.start(Answers(delay=None))
        self.at_menu(session)
        session.send("3")
        self.pause_then_menu(session)
        session.send("x")
        self.assertEqual(session.wait_exit(), 0)
        output = bytes(session.output)
        self.assertEqual(len(REPEAT.findall(output)), 1)
        for sequence in (PUSH, POP, SYNC_BEGIN, SYNC_END):
            self.assertNotIn(sequence, output)

    def test_answers_never_reach_a_tool(self):
        # The tool reads its standard input at once: a late answer there would be typed into it.
        read = os.path.join(self.tools.dir, "read.log")
        # Whatever arrives within a second and a half, typed or not.
        self.tools.install("obcmdf", then=f"stty -icanon min 0 time 15; head -c 64 > {read}")
        for delay in (0.3, 0.8):
            with self.subTest(answers_after=delay):
                calls_before = len(self.tools.calls())
                session = self.start(Answers(delay=delay, keyboard_protocol=True, synchronized=True))
                session.send(" 3")
                session.wait_for(lambda: session.row_text(23).startswith(PAUSE), limit=15)
                self.assertEqual(self.tools.calls()[calls_before:], [["obcmdf"]])
                with open(read, "rb") as log:
                    self.assertEqual(log.read(), b"")
                session.send(" x")
                self.assertEqual(session.wait_exit(), 0)

    def test_answers_are_never_typed_into_a_name(self):
        session = self.start(Answers(delay=1.0, keyboard_protocol=True, synchronized=True))
        session.send(" 2AB")
        session.wait_for(lambda: "AB" in session.row_text(21))
        time.sleep(1.2)
        session.pump(0.2)
        session.send("C\r")
        self.pause_then_menu(session)
        self.assertEqual(self.tools.calls(), [["compile", "ABC"]])

    def test_the_keyboard_protocol_is_pushed_while_keys_are_read_and_popped_around_tools(self):
        session = self.start(Answers(keyboard_protocol=True))
        self.at_menu(session)
        self.assertEqual(bytes(session.output).count(PUSH), 1)
        self.tools.install("obcmdf", then="printf 'TOOL'")
        output, tool = self.tool_then_exit(session)
        self.assertLess(output.rindex(POP, 0, tool), tool)
        self.assertGreater(output.rindex(POP, 0, tool), output.index(PUSH))
        # Pushed again after the tool, popped at the end, as often as pushed.
        self.assertGreater(output.index(PUSH, tool), tool)
        self.assertEqual(output.count(PUSH), output.count(POP))
        self.assertLess(output.rindex(PUSH), output.rindex(POP))

    def test_what_a_tool_leaves_of_the_protocols_is_put_back(self):
        session = self.start(Answers(keyboard_protocol=True, synchronized=True))
        self.at_menu(session)
        self.tools.install("obcmdf", then="printf 'TOOL\\033[>1u\\033[>9u\\033[?2026h'")
        session.send("3")
        self.pause_then_menu(session)
        output = bytes(session.output)
        left = b"TOOL\x1b[>1u\x1b[>9u\x1b[?2026h"
        after = output[output.index(left) + len(left):]
        # Every entry it pushed popped, the launcher's own pushed again, and the frame it left open ended.
        self.assertLess(after.index(b"\x1b[<99u"), after.index(PUSH))
        self.assertLess(after.index(SYNC_END), after.index(PAUSE.encode()))

    def test_with_the_keyboard_protocol_a_slow_sequence_is_still_one_key(self):
        for protocol, name in ((True, "AX"), (False, "[DX")):
            with self.subTest(keyboard_protocol=protocol):
                calls_before = len(self.tools.calls())
                session = self.start(Answers(keyboard_protocol=protocol))
                self.at_menu(session)
                session.send("2AB")
                session.wait_for(lambda: "AB" in session.row_text(21))
                # Left, split by a slow link: without the protocol the Esc is a guess.
                session.send("\x1b")
                session.pump(0.3)
                session.send("[DX\r")
                self.pause_then_menu(session)
                self.assertEqual(self.tools.calls()[calls_before:], [["compile", name]])
                session.send("x")
                self.assertEqual(session.wait_exit(), 0)

    def test_with_the_keyboard_protocol_its_keys_edit_a_name(self):
        session = self.start(Answers(keyboard_protocol=True))
        self.at_menu(session)
        # Esc erases at once; Enter, in the protocol's form, ends the name.
        session.send("2WRONG\x1b[27uRIGHT\x1b[13u")
        self.pause_then_menu(session)
        self.assertEqual(self.tools.calls(), [["compile", "RIGHT"]])

    def test_an_answer_typed_after_the_questions_were_answered_switches_nothing(self):
        session = self.start(Answers())
        self.at_menu(session)
        # The keyboard protocol's answer, pasted at the menu once the terminal has answered.
        session.send("\x1b[?1u")
        session.send("2AB")
        session.wait_for(lambda: "AB" in session.row_text(21))
        # A lone Esc is still told by the time limit: it erases, and what follows is typed.
        session.send("\x1b")
        session.pump(0.3)
        session.send("[1]x\r")
        self.pause_then_menu(session)
        self.assertEqual(self.tools.calls(), [["compile", "[1]x"]])
        session.send("3")
        self.pause_then_menu(session)
        session.send("x")
        self.assertEqual(session.wait_exit(), 0)
        output = bytes(session.output)
        self.assertNotIn(PUSH, output)
        self.assertNotIn(b"\x1b[=", output)

    def test_the_cursor_shape_found_is_put_back_around_every_tool_and_at_the_end(self):
        self.tools.install("obcmdf", then="printf 'TOOL'")
        for style, shape in ((2, b"2"), ("unknown", b"0"), (None, b"0")):
            with self.subTest(cursor_style=style):
                session = self.start(Answers(cursor_style=style))
                self.at_menu(session)
                # A name's prompt shows a shape of its own; an empty name goes back to the menu.
                session.send("2")
                session.wait_for(lambda: CURSOR_SHAPE.findall(bytes(session.output))[-1:] == [b"3"])
                session.send("\r")
                pictures.wait_for_picture(session, pictures.menu_again(cleared_fg=7))
                output, tool = self.tool_then_exit(session)
                self.assertEqual(CURSOR_SHAPE.findall(output[:tool])[-1], shape, "in the tool")
                self.assertEqual(CURSOR_SHAPE.findall(output[tool:])[0], shape, "after the tool")
                self.assertEqual(CURSOR_SHAPE.findall(output)[-1], shape, "at the end")
                self.assertEqual(set(CURSOR_SHAPE.findall(output)) - {b"3", b"1"}, {shape})

    def test_frames_are_synchronized_only_where_the_terminal_knows_how(self):
        for synchronized in (True, False):
            with self.subTest(synchronized=synchronized):
                session = self.start(Answers(synchronized=synchronized))
                self.at_menu(session)
                session.send("x")
                self.assertEqual(session.wait_exit(), 0)
                output = bytes(session.output)
                self.assertEqual(SYNC_BEGIN in output, synchronized)
                self.assertEqual(output.count(SYNC_BEGIN), output.count(SYNC_END))
                if synchronized:
                    # The menu's frame, whole between the two.
                    menu = output.index("(X) Exit to DOS".encode())
                    self.assertLess(output.rindex(SYNC_BEGIN, 0, menu), menu)
                    self.assertGreater(output.index(SYNC_END, menu), menu)

    def test_a_stop_gives_the_keyboard_protocol_back_and_a_continue_takes_it_again(self):
        session = self.start(Answers(keyboard_protocol=True, synchronized=True))
        self.at_menu(session)
        pushed = bytes(session.output).count(PUSH)
        # The process group is orphaned here: the stop is discarded, and the program goes on at once.
        os.kill(session.proc.pid, signal.SIGTSTP)
        session.wait_for(lambda: bytes(session.output).count(PUSH) == pushed + 1)
        self.assertIn(POP, bytes(session.output))
        pictures.wait_for_picture(session, pictures.first_menu())
        session.send("x")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
