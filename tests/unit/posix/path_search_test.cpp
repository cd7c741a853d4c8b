/*
 * Checks the search for a program on the PATH of the running process. PlacesOnPath is tested as
 * plain text, from a PATH string to candidate names. FindOnPath takes just the program's name and
 * reads the environment itself, so each search test changes PATH with setenv, and the fixture
 * saves the value beforehand and restores it afterwards.
 */
#include "terminal/posix/path_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

// Only entries that start with a slash yield a candidate: bin:./tools:/usr/bin leaves /usr/bin/bsh
// alone, and the empty entries of two bare colons leave nothing. An entry that already ends in a
// slash gets no second one.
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
// folder, each named bsh, first on PATH for as long as the test runs.
class FindOnPathTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("path_search_test." + std::to_string(getpid()));
        // The path folder/bsh is itself a folder, a candidate with the right name that must still
        // be passed over.
        for (const char* folder : {"plain", "folder/bsh", "program"})
            std::filesystem::create_directories(root_ / folder);
        std::ofstream(root_ / "plain/bsh") << "#!/bin/sh\n";
        std::ofstream(root_ / "program/bsh") << "#!/bin/sh\n";
        // Without this call program/bsh would be no more executable than plain/bsh, since streams
        // create files without that permission.
        chmod((root_ / "program/bsh").c_str(), 0755);
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // empty optional records that PATH was not set at all, which is not the same as set to an
        // empty string.
        if (const char* path = std::getenv("PATH")) saved_path_ = path;
    }
    // GoogleTest runs this even after a failed assertion in the test body, so a changed PATH does
    // not leak into later tests.
    void TearDown() override {
        if (saved_path_)
            setenv("PATH", saved_path_->c_str(), 1);
        else
            unsetenv("PATH");
        std::filesystem::remove_all(root_);
    }
    std::string In(const char* folder) const { return (root_ / folder).string(); }

    std::filesystem::path root_;
    std::optional<std::string> saved_path_;
};

TEST_F(FindOnPathTest, TheFirstExecutableFileWins) {
    // Both unsuitable candidates come before the good one, so stopping at the first name that
    // merely exists would fail here.
    setenv("PATH", (In("plain") + ':' + In("folder") + ':' + In("program")).c_str(), 1);
    EXPECT_EQ(FindOnPath("bsh"), In("program") + "/bsh");
}

TEST_F(FindOnPathTest, NoExecutableFileIsNothing) {
    setenv("PATH", (In("plain") + ':' + In("folder")).c_str(), 1);
    EXPECT_EQ(FindOnPath("bsh"), std::nullopt);
}

TEST_F(FindOnPathTest, TheCurrentFolderIsNeverSearched) {
    const std::filesystem::path before = std::filesystem::current_path();
    // From inside this folder any empty or relative entry that was honoured would find an
    // executable bsh.
    std::filesystem::current_path(In("program"));
    for (const char* path : {"", ":", ".", "./", "../program", ":/nonexistent:"}) {
        setenv("PATH", path, 1);
        EXPECT_EQ(FindOnPath("bsh"), std::nullopt) << "PATH=" << path;
    }
    // TearDown restores PATH but not the current folder, so the test does that itself.
    std::filesystem::current_path(before);
}

TEST_F(FindOnPathTest, WithoutPathTheSystemsDefaultIsSearched) {
    unsetenv("PATH");
    const std::optional<std::string> found = FindOnPath("sh");
    // Stops the test here when nothing is found, as the next line reads the optional's value.
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->starts_with('/')) << *found;
}

}  // namespace
}  // namespace terminal::posix
