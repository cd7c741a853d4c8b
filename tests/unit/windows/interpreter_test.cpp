/*
 * Checks which file FindOnPath picks for a program name and a semicolon-separated list of folders,
 * using real files in a temporary folder. SetUp builds the folder and makes it current, the tests
 * pass lists that name it in different ways, and TearDown goes back and deletes it all. An empty
 * result means nothing was found.
 */
#include "terminal/windows/interpreter.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terminal::windows {
namespace {

// A folder of its own holding "shell.exe" and "tool.cmd", made the current
// folder too, so that a search that looked there would find them.
class FindOnPathTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = std::wstring(temp) + L"obmenu-path-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        for (const wchar_t* name : {L"shell.exe", L"tool.cmd"}) Touch(folder_ + L"\\" + name);
        // A second shell.exe, so that a result shows which entry of the list was used.
        ASSERT_TRUE(CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr));
        Touch(folder_ + L"\\sub\\shell.exe");
        GetCurrentDirectoryW(MAX_PATH, previous_);
        SetCurrentDirectoryW(folder_.c_str());
    }
    void TearDown() override {
        // This has to come first: Windows does not remove a folder that is a process's current
        // one.
        SetCurrentDirectoryW(previous_);
        for (const wchar_t* name : {L"\\shell.exe", L"\\tool.cmd", L"\\sub\\shell.exe"})
            DeleteFileW((folder_ + name).c_str());
        RemoveDirectoryW((folder_ + L"\\sub").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    static void Touch(const std::wstring& path) {
        // CREATE_NEW fails on a file that already exists, so a leftover from another run is
        // noticed.
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }

    std::wstring folder_;
    wchar_t previous_[MAX_PATH]{};
};

TEST_F(FindOnPathTest, TheFirstAbsoluteFolderThatHoldsTheName) {
    const std::wstring elsewhere = L"C:\\no-such-folder";
    EXPECT_EQ(FindOnPath(L"shell.exe", elsewhere + L";" + folder_), folder_ + L"\\shell.exe");
    // Quotes around an entry are not part of the folder's name, and the earlier entry wins though
    // both hold the file.
    EXPECT_EQ(FindOnPath(L"shell.exe", L"\"" + folder_ + L"\\sub\";" + folder_), folder_ + L"\\sub\\shell.exe");
    EXPECT_EQ(FindOnPath(L"shell.exe", folder_ + L"\\;"), folder_ + L"\\shell.exe");
    EXPECT_EQ(FindOnPath(L"tool.cmd", folder_), folder_ + L"\\tool.cmd");
}

TEST_F(FindOnPathTest, ANameWithoutExtensionIsAProgram) {
    EXPECT_EQ(FindOnPath(L"shell", folder_), folder_ + L"\\shell.exe");
    // Without an extension only the .exe is looked for, so tool.cmd is not found.
    EXPECT_EQ(FindOnPath(L"tool", folder_), L"");
}

TEST_F(FindOnPathTest, NeverTheCurrentFolderNorAnEmptyOrRelativeEntry) {
    // Several of these do lead to the test's folder from where the process stands. With C:\Temp\x
    // as the folder, substr(3) leaves \Temp\x, which still depends on the current drive.
    const std::vector<std::wstring> relative = {L"",
                                                L";",
                                                L".",
                                                L".\\",
                                                L"sub",
                                                L"..\\" + folder_.substr(folder_.rfind(L'\\') + 1),
                                                L"\\" + folder_.substr(3),
                                                L"C:no-such-folder"};
    for (const std::wstring& path : relative) {
        EXPECT_EQ(FindOnPath(L"shell.exe", path), L"") << std::string(path.begin(), path.end());
        // A refused entry is skipped and does not end the search: the absolute folder after it is
        // still used.
        EXPECT_EQ(FindOnPath(L"shell.exe", path + L";" + folder_ + L"\\sub"), folder_ + L"\\sub\\shell.exe");
    }
}

TEST_F(FindOnPathTest, AFolderIsNoProgram) { EXPECT_EQ(FindOnPath(L"sub", L"\"" + folder_ + L"\""), L""); }

}  // namespace
}  // namespace terminal::windows
