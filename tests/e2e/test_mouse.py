"""The mouse: reports asked for while the menu reads keys and never while a
tool has the terminal."""
import os
import unittest

from faultkit import MOUSE_MODES
from test_faults import FaultTest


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


if __name__ == "__main__":
    unittest.main()
