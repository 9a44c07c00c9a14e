#include "foundation/files/SystemPaths.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(SystemPathsTest, TheWindowsDriveAndExpandedPlaceholders)
{
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 2u);
    EXPECT_EQ(TSystemPaths::SystemRootDrive(), std::wstring(windows, 2) + L"\\");
    SetEnvironmentVariableW(L"ZUB_PATHS_TEST", L"folder");
    EXPECT_EQ(TSystemPaths::ExpandEnvironmentStrings(L"C:\\%zub_paths_test%\\x"), L"C:\\folder\\x");
    EXPECT_EQ(TSystemPaths::ExpandEnvironmentStrings(L"C:\\plain"), L"C:\\plain");
}

} // namespace
} // namespace zub
