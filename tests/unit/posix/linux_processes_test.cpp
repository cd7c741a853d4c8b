/*
 * Checks the process readers against real processes that the fixture forks. Each child blocks on a
 * shared pipe until TearDown closes the write end, so the tests can stop, kill and list children
 * that stay put. ReadEntry is followed through the running, stopped and zombie states, and
 * ForEachDescendant through a tree two levels deep.
 */
#include "terminal/posix/linux_processes.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <iterator>
#include <vector>

namespace terminal::posix {
namespace {

// Children that wait until the test ends: each reads a pipe that the test
// alone writes to, and ends when it closes.
class Children : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(held_), 0); }
    void TearDown() override {
        // This must come before the waits: end of file on the pipe is what lets the children exit,
        // and waitpid would otherwise block for good.
        close(held_[1]);
        for (pid_t pid : started_) waitpid(pid, nullptr, 0);
    }

    // A child named `name`; with `grandchild`, it starts one of its own,
    // whose number it writes to `told`.
    pid_t Start(const char* name, int told = -1) {
        const pid_t pid = fork();
        if (pid == 0) {
            // A child that kept its copy of the write end would hold the pipe open itself, and no
            // reader would see end of file. A grandchild is forked after this, so it has no copy
            // either.
            close(held_[1]);
            prctl(PR_SET_NAME, name);
            if (told >= 0) {
                const pid_t grandchild = fork();
                if (grandchild == 0) Wait();
                [[maybe_unused]] ssize_t n = write(told, &grandchild, sizeof grandchild);
            }
            Wait();
        }
        started_.push_back(pid);
        return pid;
    }

private:
    [[noreturn]] void Wait() {
        char byte;
        while (read(held_[0], &byte, 1) != 0) {
        }
        _exit(0);
    }

    int held_[2] = {-1, -1};
    std::vector<pid_t> started_;
};

TEST_F(Children, AnEntryIsReadPastACommandNameWithBlanksAndParentheses) {
    // In the stat entry under /proc the kernel sets the name in parentheses before the other
    // fields, so splitting at blanks or at the first closing parenthesis would misread them. These
    // 12 characters fit the 15 that prctl keeps.
    const pid_t child = Start("x) 1 2 (y) Z");
    ProcessEntry entry{};
    ASSERT_TRUE(ReadEntry(child, entry));
    EXPECT_EQ(entry.pid, child);
    EXPECT_EQ(entry.parent, getpid());
    EXPECT_EQ(entry.group, getpgrp());
    EXPECT_EQ(entry.session, getsid(0));
    EXPECT_TRUE(entry.live);
    EXPECT_FALSE(entry.stopped);

    kill(child, SIGSTOP);
    int status = 0;
    // Signals take effect asynchronously; waiting with WUNTRACED makes sure the child has stopped
    // before its state is read.
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(ReadEntry(child, entry));
    EXPECT_TRUE(entry.stopped);

    kill(child, SIGKILL);
    siginfo_t ended{};
    // WNOWAIT leaves the child unreaped, so its entry can still be read; the waitpid in TearDown
    // reaps it.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);  // left a zombie
    ASSERT_TRUE(ReadEntry(child, entry));
    EXPECT_FALSE(entry.live);
}

TEST_F(Children, EveryDescendantIsFoundParentsBeforeTheirChildren) {
    ProcessEntry self{};
    ASSERT_TRUE(ReadEntry(getpid(), self));
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t first = Start("first");
    const pid_t second = Start("second", told[1]);
    pid_t grandchild = 0;
    // Blocks until the second child has forked, so the whole tree exists before it is listed.
    ASSERT_EQ(read(told[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
    close(told[0]);
    close(told[1]);

    pid_t room[16];
    PendingProcesses pending(room, std::size(room));
    std::vector<pid_t> found;
    const bool listed = ForEachDescendant(
        pending, [](pid_t pid, void* seen) { static_cast<std::vector<pid_t>*>(seen)->push_back(pid); }, &found);
    if (!listed) GTEST_SKIP() << "the kernel keeps no lists of children (CONFIG_PROC_CHILDREN)";
    // The test process may have other descendants; dropping them keeps the found order of the
    // three that matter.
    std::erase_if(found, [&](pid_t pid) { return pid != first && pid != second && pid != grandchild; });
    ASSERT_EQ(found.size(), 3u);
    EXPECT_LT(std::find(found.begin(), found.end(), second), std::find(found.begin(), found.end(), grandchild));

    ProcessEntry entry{};
    ASSERT_TRUE(ReadEntry(grandchild, entry));
    EXPECT_EQ(entry.parent, second);
    EXPECT_TRUE(DescendsFrom(entry, getpid()));
    // A process does not count as its own descendant.
    EXPECT_FALSE(DescendsFrom(self, getpid()));
}

}  // namespace
}  // namespace terminal::posix
