"""The unit tests of the Windows port that need a console of their own, run
in the console Wine gives a tmux pane."""
import os
import re
import time
import unittest

from tmux_pane import TmuxPane
from wine_pane import WineTestCase

UNIT_TESTS = os.environ.get("UNIT_TESTS", "")
IN_CONSOLE = "*InConsole*"


class UnitTestsInConsoleTest(WineTestCase):
    def test_the_ports_unit_tests_pass_in_a_console(self):
        if not UNIT_TESTS:
            self.skipTest("UNIT_TESTS names no unit_tests.exe")
        pane = TmuxPane("screen", 'wine "$@"', [UNIT_TESTS, f"--gtest_filter={IN_CONSOLE}", "--gtest_brief=1"],
                        self.prefix.env, cwd=self.tools.dir)
        self.addCleanup(pane.close)
        end = time.monotonic() + 60
        while pane.exit_status() is None:
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for the unit tests")
            time.sleep(0.2)
        shown = pane.run_tmux(["capture-pane", "-p", "-S", "-"]).decode()
        self.assertEqual(pane.exit_status(), 0, shown)
        self.assertNotRegex(shown, r"\b0 tests", "no test ran")
        self.assertNotIn("SKIPPED", shown)


if __name__ == "__main__":
    unittest.main()
