/*
 * Checks that WindowsPort keeps the picture it last showed apart from the Frame its caller goes on
 * changing. The test shows a frame, alters it without showing it, puts a window change into the
 * console's input and lets PeekKey take it up. It then reads the cell back from the real screen
 * buffer.
 */
#include "terminal/windows/windows_port.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace terminal::windows {
namespace {

// The port in the console the tests run in: the Windows tests run these
// in a console of Wine's (tests/e2e/windows/test_unit_in_console.py).
class WindowsPortInConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        DWORD mode = 0;
        // GetConsoleMode fails on a file or pipe, so redirected runs skip the test bodies.
        if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ||
            !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
            GTEST_SKIP() << "standard input and output are not a console";
    }

    // Row and column count from 1 within the visible window, while the buffer counts from 0: with
    // the window's top at 20, row 1 is buffer row 20.
    static wchar_t ShownAt(int row, int column) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
        wchar_t shown = 0;
        DWORD read = 0;
        const COORD at{static_cast<SHORT>(info.srWindow.Left + column - 1),
                       static_cast<SHORT>(info.srWindow.Top + row - 1)};
        ReadConsoleOutputCharacterW(GetStdHandle(STD_OUTPUT_HANDLE), &shown, 1, at, &read);
        return shown;
    }

    // Only queues the event; the window itself keeps its size.
    static void WindowChanged() {
        INPUT_RECORD record{};
        record.EventType = WINDOW_BUFFER_SIZE_EVENT;
        record.Event.WindowBufferSizeEvent.dwSize = COORD{kColumns, kRows};
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &record, 1, &written));
    }
};

TEST_F(WindowsPortInConsoleTest, ARepaintAfterTheWindowChangedShowsTheFrameShownNotTheOneBeingBuilt) {
    WindowsPort port(false);
    Frame frame;
    frame.at(1, 1) = Cell{'A', 0x1F};
    frame.painted.set(0);
    ASSERT_EQ(port.Show(frame).outcome, Outcome::Done);
    ASSERT_EQ(ShownAt(1, 1), L'A');
    // Half built: the next picture's first cell, and more to come.
    frame.at(1, 1) = Cell{'B', 0x1F};
    // The record must be queued before PeekKey, which has to deal with it yet report no key.
    WindowChanged();
    EXPECT_FALSE(port.PeekKey().has_value());
    EXPECT_EQ(ShownAt(1, 1), L'A');
}

}  // namespace
}  // namespace terminal::windows
