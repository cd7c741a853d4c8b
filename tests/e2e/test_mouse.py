"""The mouse: reports asked for while the menu reads keys and never while a
tool has the terminal; a click of the first button is the key of what it hits."""
import os
import re
import signal
import time
import unittest

import faultkit
import pictures
from faultkit import MOUSE_MODES
from harness import Session
from test_faults import COMPILE_PROMPT, FaultTest
from words_and_keys import LEFT


def press(row, column, button=0):
    """A press at the window's row and column, in SGR's form."""
    return f"\x1b[<{button};{column};{row}M"


def release(row, column, button=0):
    return f"\x1b[<{button};{column};{row}m"


def click(row, column, button=0):
    """A press and a release at the window's row and column."""
    return press(row, column, button) + release(row, column, button)


def drag(from_row, from_column, row, column):
    """The first button pressed at one cell and released at another."""
    return press(from_row, from_column) + release(row, column)


WHEEL_DOWN = "\x1b[<65;40;10M"
# Longer than the wait for the rest of a key's sequence, as a slow link may cut a report.
SLOW_LINK = 0.08


def send_slowly(session, *pieces):
    for i, piece in enumerate(pieces):
        if i > 0:
            time.sleep(SLOW_LINK)
        session.send(piece)


def mouse_on(session):
    return all(mode << 5 in session.screen.mode for mode in MOUSE_MODES)


def mouse_off(session):
    return not any(mode << 5 in session.screen.mode for mode in MOUSE_MODES)


class MouseModesTest(FaultTest):
    def test_reports_are_on_while_keys_are_read_and_off_while_a_tool_runs(self):
        go = os.path.join(self.tools.dir, "go")
        self.tools.install("obcmdf", then=f"echo $$ >> {self.tools.pid_file}; until [ -e {go} ]; do sleep 0.05; done")
        session = self.at_menu()
        self.assertTrue(mouse_on(session), "no mouse reports asked for")
        self.start_tool(session, "3")
        session.settle()
        self.assertTrue(mouse_off(session), "mouse reports left on for the tool")
        open(go, "w").close()
        self.wait_for_pause(session)
        self.assertTrue(mouse_on(session), "mouse reports not asked for again after the tool")
        self.leave_pause(session)
        self.leave(session)

    def test_a_stop_gives_the_mouse_back_and_a_continue_asks_for_it_again(self):
        session = self.at_menu(parent="job control")
        os.kill(session.pid, signal.SIGTSTP)
        session.wait_for(lambda: faultkit.proc_stat(session.pid)[0] == "T")
        session.settle()
        self.assertTrue(mouse_off(session), "mouse reports left on at the stop")
        os.kill(session.pid, signal.SIGCONT)
        session.wait_for(lambda: mouse_on(session))
        session.send(click(10, 40))
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["obcmdf"]])
        self.leave_pause(session)
        self.leave(session)


class ClickTest(FaultTest):
    def test_a_click_on_the_title_screen_an_item_and_the_pause(self):
        session = self.run_obmenu()
        pictures.wait_for_picture(session, pictures.title_screen())
        session.send(click(3, 70))
        pictures.wait_for_picture(session, pictures.first_menu())
        session.send(click(10, 60))
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["obcmdf"]])
        session.send(click(24, 1))
        pictures.wait_for_picture(session, pictures.menu_again(cleared_fg=7))
        session.send(click(15, 17))
        self.assertEqual(session.wait_exit(), 0)
        self.assert_given_back(session)
        self.assertEqual(self.tools.calls(), [["obcmdf"]])

    def test_a_click_beside_the_items_the_wheel_and_other_buttons_do_nothing_and_paint_nothing(self):
        session = self.at_menu()
        written = len(session.output)
        for row, column, button in [(14, 40, 0), (7, 40, 0), (10, 15, 0), (10, 65, 0), (2, 40, 0), (10, 40, 1),
                                    (10, 40, 2)]:
            session.send(click(row, column, button))
        session.send(WHEEL_DOWN)
        session.settle()
        self.assertEqual(bytes(session.output[written:]), b"")
        self.assertEqual(self.tools.calls(), [])
        self.leave(session)

    def test_a_click_in_a_prompt_moves_the_cursor_within_the_name(self):
        session = self.at_menu()
        faultkit.open_prompt(session, "2", "PAYROLL")
        session.send(click(21, 20))
        session.wait_for(lambda: session.cursor()[:2] == (21, 20))
        session.send("X")
        session.wait_for(lambda: "PAYXOLL" in session.row_text(21))
        session.send(click(21, 60) + "S" + click(20, 18) + click(9, 40) + "E")
        session.wait_for(lambda: "PAYXOLLSE" in session.row_text(21))
        self.assertIn(COMPILE_PROMPT, session.row_text(20))
        session.send("\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", "PAYXOLLSE"]])
        self.leave_pause(session)
        self.leave(session)

    def test_a_report_cut_by_a_slow_link_is_still_a_report(self):
        session = self.at_menu()
        written = len(session.output)
        # Beside the items, as a report that typed would run item 3.
        send_slowly(session, "\x1b[<0;", "30;14M\x1b[<0;30;14m")
        session.settle()
        self.assertEqual(bytes(session.output[written:]), b"")
        self.assertEqual(self.tools.calls(), [])
        faultkit.open_prompt(session, "2", "PAYROLL")
        send_slowly(session, "\x1b[<0;20", ";21M\x1b[<0;", "20;", "21m")
        session.wait_for(lambda: session.cursor()[:2] == (21, 20))
        session.send("X\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", "PAYXOLL"]])
        self.leave_pause(session)
        self.leave(session)


class DragTest(FaultTest):
    """A click counts where its press and its release fall on the same
    target; a press on one and a release on another is nothing."""

    def test_a_drag_from_one_item_to_another_or_off_the_picture_is_nothing(self):
        session = self.at_menu(size=(30, 100))
        written = len(session.output)
        # Item 1 to item 5, (3) to (X), an item to beside it, and the same
        # item's row from beyond the picture.
        session.send(drag(8, 40, 12, 40) + drag(10, 40, 15, 40) + drag(10, 40, 10, 70) + drag(10, 90, 10, 40))
        session.settle()
        self.assertEqual(bytes(session.output[written:]), b"")
        self.assertEqual(self.tools.calls(), [])
        # Along the row of item 3 it is item 3; at the pause anywhere on the picture.
        session.send(drag(10, 16, 10, 64))
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["obcmdf"]])
        session.send(drag(1, 1, 25, 80))
        pictures.wait_for_picture(session, pictures.menu_again(cleared_fg=7))
        self.leave(session)

    def test_in_a_prompt_a_drag_within_the_name_moves_the_cursor_where_it_ends(self):
        session = self.at_menu()
        faultkit.open_prompt(session, "2", "PAYROLL")
        session.send(drag(21, 17, 21, 20))
        session.wait_for(lambda: session.cursor()[:2] == (21, 20))
        # From the name to the prompt's words, from them to the name, from the box's blank before it.
        session.send(drag(21, 18, 20, 18) + drag(20, 18, 21, 18) + drag(21, 16, 21, 18) + "X")
        session.wait_for(lambda: "PAYXOLL" in session.row_text(21))
        session.send("\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", "PAYXOLL"]])
        self.leave_pause(session)
        self.leave(session)


class OffThePictureTest(FaultTest):
    def test_a_click_beside_the_picture_or_before_the_name_leaves_the_cursor(self):
        session = self.at_menu(size=(30, 100))
        written = len(session.output)
        session.send(click(10, 81) + click(10, 100) + click(26, 40) + click(30, 1))
        session.settle()
        self.assertEqual(bytes(session.output[written:]), b"")
        faultkit.open_prompt(session, "2", "PAYROLL")
        session.send(LEFT * 3)
        session.wait_for(lambda: session.cursor()[:2] == (21, 21))
        # Right of column 80 on the name's row, and left of the name on it.
        session.send(click(21, 81) + click(21, 95) + click(21, 16) + click(21, 5) + "X")
        session.wait_for(lambda: "PAYRXLL" in session.row_text(21))
        session.send("\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", "PAYRXLL"]])
        self.leave_pause(session)
        self.leave(session)


class HandOverTest(FaultTest):
    """The button is forgotten whenever the terminal is handed over: its
    release may have been the tool's or the shell's."""

    def test_a_button_pressed_before_a_tool_and_released_at_the_pause_is_nothing(self):
        session = self.at_menu()
        session.send(press(10, 40))
        session.settle()
        session.send("3")
        self.wait_for_pause(session)
        written = len(session.output)
        session.send(release(10, 40))
        session.settle()
        self.assertEqual(bytes(session.output[written:]), b"", "the release ended the pause")
        self.leave_pause(session)
        self.leave(session)

    def test_a_button_pressed_before_a_stop_and_released_after_it_is_nothing(self):
        session = self.at_menu(parent="job control")
        session.send(press(10, 40))
        session.settle()
        os.kill(session.pid, signal.SIGTSTP)
        session.wait_for(lambda: faultkit.proc_stat(session.pid)[0] == "T")
        os.kill(session.pid, signal.SIGCONT)
        session.wait_for(lambda: mouse_on(session))
        session.send(release(10, 40))
        session.settle()
        self.assertEqual(self.tools.calls(), [])
        self.leave(session)


class NoMouseTest(FaultTest):
    def test_with_no_mouse_nothing_is_asked_for_and_a_click_is_nothing(self):
        session = Session(env=self.tools.env(), cwd=self.tools.dir, args=["--no-mouse"])
        self.addCleanup(session.close)
        pictures.wait_for_picture(session, pictures.title_screen())
        session.send(click(3, 70))
        session.settle()
        pictures.wait_for_picture(session, pictures.title_screen(), limit=0)
        session.send(" ")
        pictures.wait_for_picture(session, pictures.first_menu())
        session.send(click(10, 60) + click(15, 17))
        session.settle()
        pictures.wait_for_picture(session, pictures.first_menu(), limit=0)
        faultkit.open_prompt(session, "2", "AB")
        session.send(click(21, 17) + "C\r")
        self.wait_for_pause(session)
        self.assertEqual(self.tools.calls(), [["compile", "ABC"]])
        self.leave_pause(session)
        session.send("x")
        self.assertEqual(session.wait_exit(), 0)
        self.assertFalse(re.search(rb"\x1b\[\?[0-9;]*100[06][0-9;]*h", session.output), "mouse reports asked for")


if __name__ == "__main__":
    unittest.main()
