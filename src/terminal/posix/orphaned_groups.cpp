#include "terminal/posix/orphaned_groups.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace terminal::posix {
namespace {

// Deeper than any tree of processes: a guard against a loop in the table.
constexpr int kDeepest = 4096;

bool Descends(const std::unordered_map<pid_t, const ProcessRow*>& rows, const ProcessRow& row, pid_t self) {
    const ProcessRow* at = &row;
    for (int depth = 0; depth < kDeepest; ++depth) {
        if (at->parent == self) return true;
        const auto parent = rows.find(at->parent);
        if (parent == rows.end()) return false;
        at = parent->second;
    }
    return false;
}

}  // namespace

std::vector<pid_t> GroupsToRelease(std::span<const ProcessRow> processes, pid_t self) {
    std::unordered_map<pid_t, const ProcessRow*> rows;
    for (const ProcessRow& row : processes) {
        if (!row.readable) return {};
        rows.emplace(row.pid, &row);
    }
    const auto found_self = rows.find(self);
    if (found_self == rows.end()) return {};
    const ProcessRow& launcher = *found_self->second;

    std::set<pid_t> stopped, refused;
    for (const ProcessRow& row : processes) {
        if (row.group == launcher.group) continue;
        if (row.pid == self || !Descends(rows, row, self)) {
            refused.insert(row.group);
            continue;
        }
        const auto parent = rows.find(row.parent);
        const bool holds_it = row.parent != self && parent != rows.end() && parent->second->group != row.group &&
                              parent->second->session == row.session;
        if (holds_it) refused.insert(row.group);
        if (row.live && row.stopped && row.session == launcher.session) stopped.insert(row.group);
    }
    std::vector<pid_t> groups;
    std::ranges::set_difference(stopped, refused, std::back_inserter(groups));
    return groups;
}

}  // namespace terminal::posix
