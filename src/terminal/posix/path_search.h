#pragma once
// Where a program named without a slash is found: on PATH, and never in the
// current folder, which an empty or relative entry of PATH would name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal::posix {

// The paths a program of that name is looked for at, in order: each entry
// of `path` (a value of PATH) that begins with a slash, with the name after
// it. Empty entries, ".", and other relative entries are skipped.
std::vector<std::string> PlacesOnPath(std::string_view name, std::string_view path);

// The first of those places that holds an executable file, with PATH as the
// environment has it, or the system's default path where it is unset;
// nothing where none does.
std::optional<std::string> FindOnPath(std::string_view name);

}  // namespace terminal::posix
