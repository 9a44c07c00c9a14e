/*
 * Checks the path helpers on the real file system, using the temporary folder and drive C:. Folder
 * names contain the process id, so that runs side by side do not meet, and the tests remove what
 * they made. The current folder and the thread's error mode outlast a test, so whoever changes
 * them puts the old value back.
 */
#include "foundation/files/PathChecks.h"

#include "foundation/text/Path.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// The result ends in a backslash, so callers append names directly.
std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH]{};
    GetTempPathW(MAX_PATH, buffer);
    return buffer;
}

TEST(PathChecksTest, ForceDirectoriesCreatesTheChain)
{
    const std::wstring root = TempFolder() + L"force-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring deep = root + L"\\ä\\b\\c\\";
    ASSERT_TRUE(ZubForceDirectories(deep));
    EXPECT_TRUE(PathExists(root + L"\\ä\\b\\c"));
    // A chain that exists already counts as success, as do the drive roots below.
    EXPECT_TRUE(ZubForceDirectories(deep));
    EXPECT_TRUE(ZubForceDirectories(L"C:\\"));
    EXPECT_TRUE(ZubForceDirectories(L"C:"));
    EXPECT_THROW(ZubForceDirectories(L""), EInvalidOperation);
    // Innermost folder first, since RemoveDirectoryW removes only empty ones; the empty part
    // stands for the root itself.
    for (const wchar_t* part : {L"\\ä\\b\\c", L"\\ä\\b", L"\\ä", L""})
        RemoveDirectoryW((root + part).c_str());

    // A short relative name is created, not reported as done.
    wchar_t current[MAX_PATH]{};
    GetCurrentDirectoryW(MAX_PATH, current);
    SetCurrentDirectoryW(TempFolder().c_str());
    // A letter and one digit make a name as short as "C:", which must not pass for a drive.
    const std::wstring shortName = L"q" + std::to_wstring(GetCurrentProcessId() % 10);
    EXPECT_TRUE(ZubForceDirectories(shortName.substr(0, 2)));
    EXPECT_TRUE(PathExists(TempFolder() + shortName.substr(0, 2)));
    RemoveDirectoryW(shortName.substr(0, 2).c_str());
    SetCurrentDirectoryW(current);
}

TEST(PathChecksTest, ForceDirectoriesDoesNotTakeAFileForAFolder)
{
    const std::wstring root = TempFolder() + L"force-file-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(ZubForceDirectories(root));
    const std::wstring file = root + L"\\taken";
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    // A file blocks the path both as its last part and, below, in the middle.
    EXPECT_FALSE(ZubForceDirectories(file));
    EXPECT_FALSE(ZubForceDirectories(file + L"\\below"));
    // The file is still there with its 0 bytes; a missing one would give -1.
    EXPECT_EQ(GetFileSizeOfPath(file), 0);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(root.c_str());
}

// The error mode is changed for the calling thread alone: a worker that turns the boxes off leaves the process's
// mode, another thread's mode and its own other bits as they were, and puts its own mode back.
TEST(PathChecksTest, CriticalErrorsGoOffForTheCallingThreadOnly)
{
    const UINT process = GetErrorMode();
    const DWORD before = GetThreadErrorMode();
    // Sets another bit first, to show that the guard adds its own and keeps this one.
    SetThreadErrorMode(SEM_NOOPENFILEERRORBOX, nullptr);
    // The start value has the tested bit set, so the check below fails if the thread never writes
    // its result.
    DWORD otherThread = 0xFFFF;
    {
        const TCriticalErrorsOff errorsOff;
        EXPECT_EQ(GetThreadErrorMode(), static_cast<DWORD>(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS));
        EXPECT_EQ(GetErrorMode(), process);
        const HANDLE thread = CreateThread(
            nullptr, 0,
            [](void* pResult) -> DWORD {
                *static_cast<DWORD*>(pResult) = GetThreadErrorMode();
                return 0;
            },
            &otherThread, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // The result lives on this stack, so the thread must end before it is read.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    EXPECT_EQ(otherThread & SEM_FAILCRITICALERRORS, 0u);
    EXPECT_EQ(GetThreadErrorMode(), static_cast<DWORD>(SEM_NOOPENFILEERRORBOX));
    EXPECT_EQ(GetErrorMode(), process);
    SetThreadErrorMode(before, nullptr);
}

TEST(PathChecksTest, ExistenceSizesAndPlaceholders)
{
    EXPECT_TRUE(PathExists(L"C:\\"));
    EXPECT_TRUE(PathExists(L"C:\\windows\\"));
    EXPECT_FALSE(PathExists(L"C:\\no such thing"));
    EXPECT_EQ(GetFileSizeOfPath(L"C:\\no such thing"), -1);
    int64_t total = 0, free = 0;
    EXPECT_TRUE(GetDiskSpace(L"C:", total, free));
    EXPECT_GT(total, 0);
    EXPECT_FALSE(GetDiskSpace(L"Q:\\nowhere", total, free));
    // A failed query sets the total to -1 instead of leaving the earlier value.
    EXPECT_EQ(total, -1);

    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::wstring date = ExpandPathPlaceholders(L"x-%date%");
    // Two characters for "x-" and ten for the date: the year fills positions 2 to 5, the first
    // hyphen is at 6.
    ASSERT_EQ(date.size(), 12u);
    EXPECT_EQ(date.substr(0, 6), L"x-" + std::to_wstring(now.wYear));
    EXPECT_EQ(date[6], L'-');
    EXPECT_EQ(ExpandPathPlaceholders(L"%SystemRoot%").empty(), false);
    EXPECT_EQ(ExpandPathPlaceholders(L"%SystemRoot%").find(L'%'), std::wstring::npos);
    // An existing file that is no shortcut gives an empty target.
    EXPECT_EQ(GetShortcutTarget(L"C:\\windows\\win.ini"), L"");
}

} // namespace
} // namespace zub
