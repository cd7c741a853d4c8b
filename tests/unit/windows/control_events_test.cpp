#include "terminal/windows/control_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace terminal::windows {
namespace {

DWORD WINAPI HandleCtrlC(void*) { return OnControl(CTRL_C_EVENT) ? 0 : 1; }

// The handler on a thread of its own, as the console starts it when it
// raises the event; it runs when the test lets it, as late as it likes.
class ControlEventsTest : public testing::Test {
protected:
    void SetUp() override { TakeKeys(); }
    void TearDown() override {
        Control().CommandEnded();
        TakeKeys();
    }

    static HANDLE Raised() { return CreateThread(nullptr, 0, HandleCtrlC, nullptr, CREATE_SUSPENDED, nullptr); }

    static void RunHandler(HANDLE thread) {
        ASSERT_NE(thread, nullptr);
        ResumeThread(thread);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }

    // Until the system's clock, which is read in ticks, has moved on.
    static void ClockMovesOn() {
        FILETIME start, now;
        GetSystemTimeAsFileTime(&start);
        do {
            Sleep(1);
            GetSystemTimeAsFileTime(&now);
        } while (CompareFileTime(&now, &start) <= 0);
    }

    static std::vector<KeyEvent> TakeKeys() {
        std::lock_guard lock(Control().mutex);
        std::vector<KeyEvent> keys;
        keys.swap(Control().keys);
        return keys;
    }
};

TEST_F(ControlEventsTest, CtrlCRaisedWhileACommandRunsIsTheCommandsHoweverLateItsHandlerRuns) {
    Control().CommandStarts();
    RunHandler(Raised());
    const HANDLE late = Raised();
    ClockMovesOn();
    Control().CommandEnded();
    RunHandler(late);
    EXPECT_EQ(TakeKeys(), std::vector<KeyEvent>{});
}

TEST_F(ControlEventsTest, CtrlCRaisedAfterTheCommandIsAKey) {
    Control().CommandStarts();
    Control().CommandEnded();
    ClockMovesOn();
    RunHandler(Raised());
    EXPECT_EQ(TakeKeys(), std::vector<KeyEvent>{KeyEvent::Char(kCtrlC)});
}

}  // namespace
}  // namespace terminal::windows
