/*
 * Picks the interpreter from the environment strings it is given: the value of COMSPEC, or
 * /bin/sh. A bare name is joined to the absolute entries of PATH in turn, and the first place that
 * holds an executable file wins. A bare name found nowhere yields an empty path, while a name with
 * a slash is passed on without a look at the disk.
 */
#include "terminal/posix/interpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace terminal::posix {
namespace {

// The value of the first entry of that name, an empty one too.
std::optional<std::string> Variable(const std::vector<std::string>& environment, std::string_view name) {
    for (const std::string& entry : environment)
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return entry.substr(name.size() + 1);
    return std::nullopt;
}

// PATH, or where it is unset the path that finds the system's utilities.
std::string SearchPath(const std::vector<std::string>& environment) {
    if (std::optional<std::string> path = Variable(environment, "PATH")) return std::move(*path);
    // Asked with no buffer, confstr gives the size needed with the terminating null, or 0 where
    // there is no value.
    std::string path(confstr(_CS_PATH, nullptr, 0), '\0');
    if (path.empty()) return {};
    confstr(_CS_PATH, path.data(), path.size());
    path.pop_back();  // the terminating null
    return path;
}

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    // Folders carry execute permission too, so only a regular file counts; AT_EACCESS judges by
    // the effective user.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

Interpreter FindInterpreter(const std::vector<std::string>& environment) {
    const std::optional<std::string> comspec = Variable(environment, "COMSPEC");
    if (!comspec || comspec->empty()) return {"/bin/sh", "/bin/sh", "default"};  // set but empty, as if unset
    if (comspec->find('/') != std::string::npos) return {*comspec, *comspec, "COMSPEC"};
    return {*comspec, FindOnPath(*comspec, SearchPath(environment)).value_or(""), "COMSPEC"};
}

std::vector<std::string> PlacesOnPath(std::string_view name, std::string_view path) {
    std::vector<std::string> places;
    // For sh, "/bin::lib:/usr/bin/" gives /bin/sh and /usr/bin/sh; the last entry has no colon and
    // ends the loop.
    for (;;) {
        const std::size_t colon = path.find(':');
        const std::string_view entry = path.substr(0, colon);
        if (entry.starts_with('/')) {
            std::string place(entry);
            if (!place.ends_with('/')) place += '/';
            places.push_back(place += name);
        }
        if (colon == std::string_view::npos) return places;
        path.remove_prefix(colon + 1);
    }
}

std::optional<std::string> FindOnPath(std::string_view name, std::string_view path) {
    for (std::string& place : PlacesOnPath(name, path))
        if (IsExecutableFile(place)) return std::move(place);
    return std::nullopt;
}

}  // namespace terminal::posix
