#include "terminal/windows/spawn.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal::windows {
namespace {

// Without the event that tells of the console's closing, no tool starts
// and the reason is given, rather than a wait that spins.
TEST(RunInterpreterTest, WithoutItsWakeUpNothingStartsAndTheReasonIsGiven) {
    wchar_t folder[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring marker = std::wstring(folder) + L"obmenu-spawn-test-marker";
    DeleteFileW(marker.c_str());
    wchar_t system[MAX_PATH];
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring command = L"\"" + std::wstring(system) + L"\\cmd.exe\" /D /c echo ran> \"" + marker + L"\"";
    const std::atomic<bool> terminating{false};
    DWORD error = ERROR_SUCCESS;
    EXPECT_EQ(RunInterpreter(command, nullptr, terminating, error), RunStatus::CannotStart);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
    Sleep(500);  // a tool started anyway has had the time to write
    EXPECT_EQ(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(marker.c_str());
}

}  // namespace
}  // namespace terminal::windows
