#pragma once
// Which command interpreter runs the tools.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal::posix {

struct Interpreter {
    std::string named;     // as COMSPEC names it, for a message and as its own name
    std::string path;      // what to start; empty where there is none
    std::string named_by;  // "COMSPEC" or "default"
};

// The value of the first environment entry that begins with "COMSPEC=",
// else, or where that value is empty, the system's shell. A name without a
// slash is looked for on the environment's PATH, as a shell looks up a
// command but never in the current folder, and where PATH is unset on the
// path that finds the system's utilities.
Interpreter FindInterpreter(const std::vector<std::string>& environment);

// The paths a program of that name is looked for at, in order: each entry
// of `path` (a value of PATH) that begins with a slash, with the name after
// it. Empty entries, ".", and other relative entries are skipped: they name
// the current folder, where a program is never looked for.
std::vector<std::string> PlacesOnPath(std::string_view name, std::string_view path);

// The first of those places that holds an executable file; nothing where
// none does.
std::optional<std::string> FindOnPath(std::string_view name, std::string_view path);

}  // namespace terminal::posix
