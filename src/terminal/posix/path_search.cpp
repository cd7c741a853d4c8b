#include "terminal/posix/path_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace terminal::posix {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// PATH, or where it is unset the path that finds the system's utilities.
std::string SearchPath() {
    if (const char* path = std::getenv("PATH")) return path;
    std::string path(confstr(_CS_PATH, nullptr, 0), '\0');
    if (path.empty()) return {};
    confstr(_CS_PATH, path.data(), path.size());
    path.pop_back();  // the terminating null
    return path;
}

}  // namespace

std::vector<std::string> PlacesOnPath(std::string_view name, std::string_view path) {
    std::vector<std::string> places;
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

std::optional<std::string> FindOnPath(std::string_view name) {
    for (std::string& place : PlacesOnPath(name, SearchPath()))
        if (IsExecutableFile(place)) return std::move(place);
    return std::nullopt;
}

}  // namespace terminal::posix
