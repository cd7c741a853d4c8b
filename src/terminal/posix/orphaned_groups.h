#pragma once
// Which process groups a tool's job left stopped with no one to continue
// them, judged on a table of processes: the launcher hangs those up and
// continues them, as the system does with a stopped group that its last
// parent in the session leaves.
#include <sys/types.h>

#include <span>
#include <vector>

namespace terminal::posix {

struct ProcessRow {
    pid_t pid;
    pid_t parent;
    pid_t group;
    pid_t session;
    bool live;  // not a zombie
    bool stopped;
    bool readable;  // false: listed, but nothing else is known of it
};

// The groups of the launcher's session, but for its own, with a stopped
// member, every member of which descends from the launcher (`self`) and
// has its parent in the group, in another session, or is the launcher's
// orphan: orphaned but for the launcher's adoption. `processes` is every
// process there is; where one cannot be read, no group can be judged and
// none is given.
std::vector<pid_t> GroupsToRelease(std::span<const ProcessRow> processes, pid_t self);

}  // namespace terminal::posix
