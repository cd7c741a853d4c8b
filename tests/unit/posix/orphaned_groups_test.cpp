/*
 * Feeds made-up process tables to GroupsToRelease and compares the groups it names. A group
 * qualifies when it lies in the launcher's session but is not the launcher's own, has a stopped
 * member, and consists wholly of the launcher's descendants. It is left out when a member's
 * parent, other than the launcher, sits in another group of the session and could continue it. One
 * unreadable row empties the whole answer.
 */
#include "terminal/posix/orphaned_groups.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace terminal::posix {
namespace {

// The launcher is 100 in group 100 of session 1, started by a shell, 1,
// which leads the session and its group.
constexpr pid_t kSelf = 100;

// The session comes last here, unlike in the row itself, so that most cases can leave it at the
// launcher's session.
ProcessRow Row(pid_t pid, pid_t parent, pid_t group, bool stopped = false, pid_t session = 1) {
    return {pid, parent, group, session, true, stopped, true};
}

const ProcessRow kShell = Row(1, 0, 1);
const ProcessRow kLauncher = Row(kSelf, 1, kSelf);

struct Case {
    const char* name;
    std::vector<ProcessRow> others;
    std::vector<pid_t> released;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class GroupsToReleaseTest : public testing::TestWithParam<Case> {};

TEST_P(GroupsToReleaseTest, ReleasesOnlyGroupsOfTheJobAlone) {
    // Descent is traced through the table, so the shell and the launcher have to be in it for each
    // case.
    std::vector<ProcessRow> table{kShell, kLauncher};
    table.insert(table.end(), GetParam().others.begin(), GetParam().others.end());
    EXPECT_EQ(GroupsToRelease(table, kSelf), GetParam().released);
}

// With its group unknown, this process could be an outsider in any group, which is why one such
// row holds back every release.
ProcessRow Unreadable(pid_t pid) { return {pid, 0, 0, 0, false, false, false}; }

ProcessRow Zombie(pid_t pid, pid_t parent, pid_t group) {
    ProcessRow row = Row(pid, parent, group);
    row.live = false;
    return row;
}

// In the mixed case, group 50 holds the outsider 50 beside the job's 201, so just group 200 is
// named. In the last case parent 150 has no row, so the chain from 200 never reaches the launcher,
// 100.
INSTANTIATE_TEST_SUITE_P(
    Tables, GroupsToReleaseTest,
    testing::Values(
        Case{"an adopted stopped group alone", {Row(200, kSelf, 200, true)}, {200}},
        Case{"a stopped group of several, one the leader's child",
             {Row(200, kSelf, 200, true), Row(201, 200, 200, true)},
             {200}},
        Case{"a group that nothing stopped", {Row(200, kSelf, 200), Row(201, 200, 200)}, {}},
        Case{"a stopped member of the launcher's own group", {Row(200, kSelf, kSelf, true)}, {}},
        Case{"a parent of the job in another group of the session can continue it",
             {Row(200, kSelf, 200), Row(201, 200, 201, true)},
             {}},
        Case{"a stopped member joined the group of the shell that started obmenu", {Row(200, kSelf, 1, true)}, {}},
        Case{"a stopped member joined a group that holds an outsider", {Row(50, 1, 50), Row(200, kSelf, 50, true)}, {}},
        Case{"an outsider's zombie is a member too", {Zombie(50, 1, 50), Row(200, kSelf, 50, true)}, {}},
        Case{"a stopped group of the job beside a stopped group that is not",
             {Row(50, 1, 50, true), Row(200, kSelf, 200, true), Row(201, kSelf, 50, true)},
             {200}},
        Case{"a stopped group in another session is that session's", {Row(200, kSelf, 200, true, 200)}, {}},
        Case{
            "a member that cannot be read leaves every group alone", {Row(200, kSelf, 200, true), Unreadable(300)}, {}},
        Case{"a member whose forebears are gone from the table is no descendant", {Row(200, 150, 200, true)}, {}}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        // GoogleTest does not take blanks or punctuation in case names, so each such character
        // becomes an underscore. The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
}  // namespace terminal::posix
