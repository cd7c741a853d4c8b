/*
 * Checks the search for a command interpreter in layers. PlacesOnPath turns a PATH string into
 * candidate file names, and FindOnPath picks the first candidate that is an executable file.
 * FindInterpreter sits above them: it takes the name from COMSPEC in a list of environment entries
 * and looks a name without a slash up on the PATH of that same list. The path cases are plain
 * text, while the search cases need real files, which a fixture builds under the temporary folder
 * and removes again.
 */
#include "terminal/posix/interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace terminal::posix {
namespace {

struct PathCase {
    const char* name;
    std::string path;
    std::vector<std::string> places;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PlacesOnPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(PlacesOnPathTest, OnlyFoldersNamedFromTheRootAreSearched) {
    EXPECT_EQ(PlacesOnPath("bsh", GetParam().path), GetParam().places);
}

// Entries that do not begin with a slash are dropped, and so are empty ones, which a shell would
// read as the current folder. The rest keep their order, and a slash is added only where the entry
// does not end in one: /opt/tools/ gives /opt/tools/bsh and / gives /bsh.
INSTANTIATE_TEST_SUITE_P(Entries, PlacesOnPathTest,
                         testing::Values(PathCase{"InOrder",
                                                  "/usr/local/bin:/usr/bin:/bin",
                                                  {"/usr/local/bin/bsh", "/usr/bin/bsh", "/bin/bsh"}},
                                         PathCase{"OneEntry", "/bin", {"/bin/bsh"}},
                                         PathCase{"TrailingSlash", "/opt/tools/:/", {"/opt/tools/bsh", "/bsh"}},
                                         PathCase{"EmptyFirst", ":/usr/bin", {"/usr/bin/bsh"}},
                                         PathCase{"EmptyLast", "/usr/bin:", {"/usr/bin/bsh"}},
                                         PathCase{"EmptyBetween", "/usr/bin::/bin", {"/usr/bin/bsh", "/bin/bsh"}},
                                         PathCase{"Dot", ".:/usr/bin", {"/usr/bin/bsh"}},
                                         PathCase{"DotDot", "/usr/bin:..", {"/usr/bin/bsh"}},
                                         PathCase{"Relative", "bin:./tools:/usr/bin", {"/usr/bin/bsh"}},
                                         PathCase{"Empty", "", {}}, PathCase{"OnlyColons", "::", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder with an executable file, a file that is not executable and a
// folder, each named bsh.
class FindOnPathTest : public testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folders.
        root_ = std::filesystem::temp_directory_path() / ("interpreter_test." + std::to_string(getpid()));
        // The second entry makes bsh itself a folder. Folders normally carry execute permission,
        // so a check of that permission alone would wrongly accept it.
        for (const char* folder : {"plain", "folder/bsh", "program"})
            std::filesystem::create_directories(root_ / folder);
        std::ofstream(root_ / "plain/bsh") << "#!/bin/sh\n";
        std::ofstream(root_ / "program/bsh") << "#!/bin/sh\n";
        // Streams create files without execute permission, so this call is the one difference
        // between program/bsh and plain/bsh.
        chmod((root_ / "program/bsh").c_str(), 0755);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string In(const char* folder) const { return (root_ / folder).string(); }

    std::filesystem::path root_;
};

TEST_F(FindOnPathTest, TheFirstExecutableFileWins) {
    EXPECT_EQ(FindOnPath("bsh", In("plain") + ':' + In("folder") + ':' + In("program")), In("program") + "/bsh");
}

TEST_F(FindOnPathTest, NoExecutableFileIsNothing) {
    EXPECT_EQ(FindOnPath("bsh", In("plain") + ':' + In("folder")), std::nullopt);
}

TEST_F(FindOnPathTest, TheCurrentFolderIsNeverSearched) {
    const std::filesystem::path before = std::filesystem::current_path();
    // With the good program in the current folder, honouring an empty or relative entry would find
    // it; ../program leads back to this very folder.
    std::filesystem::current_path(In("program"));
    for (const char* path : {"", ":", ".", "./", "../program", ":/nonexistent:"})
        EXPECT_EQ(FindOnPath("bsh", path), std::nullopt) << "PATH=" << path;
    // The current folder belongs to the whole process, so it is put back for later tests and
    // before TearDown removes the folder it points to.
    std::filesystem::current_path(before);
}

// The interpreter named without a slash is looked for on the PATH of the
// environment it is given, not on the launcher's own.
TEST_F(FindOnPathTest, TheInterpreterIsLookedForOnTheEnvironmentsPath) {
    const Interpreter found = FindInterpreter({"COMSPEC=bsh", "PATH=" + In("plain") + ':' + In("program")});
    EXPECT_EQ(found.named, "bsh");
    EXPECT_EQ(found.path, In("program") + "/bsh");
    EXPECT_EQ(FindInterpreter({"COMSPEC=bsh", "PATH=" + In("plain")}).path, "");
}

TEST_F(FindOnPathTest, WithoutPathTheSystemsDefaultIsSearched) {
    // The default path differs between systems, so just the two ends of the result are compared.
    const Interpreter found = FindInterpreter({"COMSPEC=sh"});
    EXPECT_TRUE(found.path.starts_with('/') && found.path.ends_with("/sh")) << found.path;
}

struct InterpreterCase {
    const char* name;
    std::vector<std::string> environment;
    std::string named;
    std::string path;
    std::string named_by;
};

void PrintTo(const InterpreterCase& c, std::ostream* out) { *out << c.name; }

class FindInterpreterTest : public testing::TestWithParam<InterpreterCase> {};

TEST_P(FindInterpreterTest, SaysWhereTheNameCameFrom) {
    const Interpreter found = FindInterpreter(GetParam().environment);
    EXPECT_EQ(found.named, GetParam().named);
    EXPECT_EQ(found.path, GetParam().path);
    EXPECT_EQ(found.named_by, GetParam().named_by);
}

// COMSPEC must match in case and as a whole name, and its first entry decides: an empty first
// entry gives the default although a later one has a value. A name with a slash comes back
// unchanged as the path. A bare name found nowhere leaves the path empty but still reports what
// was named and by whom.
INSTANTIATE_TEST_SUITE_P(
    Environments, FindInterpreterTest,
    testing::Values(
        InterpreterCase{
            "FirstEntryCaseForCase",
            {"PATH=/usr/bin", "comspec=/bin/small", "XCOMSPEC=/bin/other", "COMSPEC=/bin/dash", "COMSPEC=/bin/later"},
            "/bin/dash",
            "/bin/dash",
            "COMSPEC"},
        InterpreterCase{"NameWithoutSlashFoundNowhere", {"COMSPEC=bsh", "PATH=/nonexistent"}, "bsh", "", "COMSPEC"},
        InterpreterCase{"Unset", {"PATH=/usr/bin", "comspec=/bin/small"}, "/bin/sh", "/bin/sh", "default"},
        InterpreterCase{"EmptyIsUnset", {"COMSPEC=", "COMSPEC=/bin/later"}, "/bin/sh", "/bin/sh", "default"},
        InterpreterCase{"NoEnvironment", {}, "/bin/sh", "/bin/sh", "default"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace terminal::posix
