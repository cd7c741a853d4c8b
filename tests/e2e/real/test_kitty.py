"""obmenu in kitty, drawn with OpenGL in software: the progressive keyboard
protocol and synchronized output."""
import os
import shlex
import unittest

import cases
import conversation
import pictures
from cases import ESCAPE, RETURN, Key, type_keys
from emulators import EMULATORS
from harness import OBMENU, StandInTools
from windows import ObmenuWindow

KITTY = EMULATORS["kitty"]
TOOL_READS = b"compile reads a line"
MENU_TEXT = pictures.NOTICE.strip().encode()


class KittyPicturesTest(cases.PicturesTest):
    emulator = KITTY


class KittyKeysTest(cases.KeysTest):
    emulator = KITTY


class KittyClicksTest(cases.ClicksTest):
    emulator = KITTY


class KittyModesTest(cases.ModesTest):
    emulator = KITTY


class KittyConversationTest(unittest.TestCase):
    """Two names, each rubbed out with Esc and typed again, for a tool that
    reads a line from the terminal, with Esc in it the first time."""

    def run_session(self):
        tools = StandInTools()
        self.addCleanup(tools.close)
        lines = os.path.join(tools.dir, "lines")
        tools.install("compile", then=f'echo "{TOOL_READS.decode()}"; IFS= read -r line;'
                                      f' printf "%s\\n" "$line" >> {shlex.quote(lines)}')
        live = ObmenuWindow(KITTY, 25, 80, env=tools.env(), cwd=tools.dir)
        self.addCleanup(live.close)
        live.wait_text(pictures.TITLE)
        live.keys("space")
        for name, tool_line in [("de", [ESCAPE, "x"]), ("fg", ["y"])]:
            live.wait_text(pictures.EXIT_ITEM)
            live.keys("2")
            live.wait_text(cases.COMPILE_PROMPT, row=20)
            type_keys(live, ["old", ESCAPE, name, RETURN])
            live.wait_text(TOOL_READS.decode())
            type_keys(live, tool_line + [RETURN])
            live.wait_text(cases.PAUSE, row=23)
            live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        live.keys("x")
        self.assertEqual(live.exit_status(), 0)
        self.assertEqual(tools.calls(), [["compile", "de"], ["compile", "fg"]])
        with open(lines) as read:
            self.assertEqual(read.read(), "\x1bx\ny\n", "the tool was not given the terminal's own keys")
        return live.records()

    def test_the_keyboard_protocol_is_pushed_for_the_menu_and_popped_for_tools_and_at_the_end(self):
        records = self.run_session()
        self.assertTrue(b"\x1b[?u" in conversation.sent(records), "the protocol was not asked about")
        stack = conversation.KeyboardStack()
        *up_to_tools, after_the_tools = conversation.split_at(records, TOOL_READS)
        # Up to each tool: pushed while keys were read, with Esc in the
        # protocol's form, and popped when the tool began.
        for run in up_to_tools:
            stack.most = 0
            stack.take(conversation.sent(run))
            self.assertGreater(stack.most, 0, "not pushed")
            self.assertTrue(b"\x1b[27u" in conversation.answered(run), "Esc not in the protocol's form")
            self.assertEqual(stack.depth, 0, "not popped before the tool")
        stack.take(conversation.sent(after_the_tools))
        self.assertEqual(stack.depth, 0, "not popped at the end")

    def test_frames_are_synchronized(self):
        records = self.run_session()
        self.assertTrue(b"\x1b[?2026$p" in conversation.sent(records), "synchronized output was not asked about")
        answered = [i for i, (direction, data) in enumerate(records)
                    if direction == conversation.relay.IN and conversation.SYNCHRONIZED_KNOWN.search(data)]
        self.assertTrue(answered, "kitty did not say it knows mode 2026")
        output = conversation.sent(records[answered[0] + 1:])
        frames = conversation.synchronized_frames(output)

        def framed(at):
            return any(start < at < end for start, end in frames)
        menus = [at for at in range(len(output)) if output.startswith(MENU_TEXT, at)]
        tools = [at for at in range(len(output)) if output.startswith(TOOL_READS, at)]
        self.assertTrue(menus and tools)
        self.assertEqual([at for at in menus if not framed(at)], [], "a menu painted outside a frame")
        self.assertEqual([at for at in tools if framed(at)], [], "a tool ran inside a frame")


class KittyProtocolLeftOnTest(unittest.TestCase):
    """The keyboard protocol left on by a program that ended without taking
    it back: 1, Esc, Ctrl and Alt keys and the keypad as CSI u; 31, every
    key, its release and repeat, its shifted key and its text too."""

    def start(self, tools, flags):
        wrapper = os.path.join(tools.dir, "left-on")
        with open(wrapper, "w") as script:
            script.write(f"#!/bin/sh\nprintf '\\033[>{flags}u'\nexec {shlex.quote(os.path.abspath(OBMENU))}\n")
        os.chmod(wrapper, 0o755)
        live = ObmenuWindow(KITTY, 25, 80, env=tools.env(), cwd=tools.dir, program=wrapper)
        self.addCleanup(live.close)
        live.wait_text(pictures.TITLE)
        live.keys("space")
        live.wait_text(pictures.EXIT_ITEM)
        return live

    def test_names_break_and_exit_in_its_forms(self):
        for flags in (1, 31):
            with self.subTest(flags=flags):
                tools = StandInTools()
                self.addCleanup(tools.close)
                live = self.start(tools, flags)
                live.keys("2")
                live.wait_text(cases.COMPILE_PROMPT, row=20)
                type_keys(live, [Key("shift+a"), "b", ESCAPE, "cd", Key("KP_1"), Key("shift+1"), RETURN])
                live.wait_text(cases.PAUSE, row=23)
                self.assertEqual(tools.calls(), [["compile", "cd1!"]])
                live.keys("space")
                live.wait_text(pictures.EXIT_ITEM)
                live.keys("shift+x")
                self.assertEqual(live.exit_status(), 0)

                live = self.start(tools, flags)
                live.keys("2")
                live.wait_text(cases.COMPILE_PROMPT, row=20)
                type_keys(live, ["a", Key("ctrl+c")])
                self.assertEqual(live.exit_status(pressing="space"), 130)


if __name__ == "__main__":
    unittest.main()
