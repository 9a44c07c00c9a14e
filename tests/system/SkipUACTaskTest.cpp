#include "system/SkipUACTask.h"

#include "foundation/files/FileFixture.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "system/User.h"

#include <gtest/gtest.h>

#include <vector>

namespace zub {
namespace {

/// The program's title for the time of a test, and the tool put back afterwards.
class SkipUACTaskTest : public testing::Test {
protected:
    SkipUACTaskTest() : fOldTitle(Application().Title()) { Application().SetTitle(L"Brisklocate"); }
    ~SkipUACTaskTest() override
    {
        TSkipUACTask::SetTool(nullptr);
        Application().SetTitle(fOldTitle);
    }

    static std::wstring SystemTasks()
    {
        wchar_t folder[MAX_PATH] = {};
        GetSystemDirectoryW(folder, MAX_PATH);
        return std::wstring(folder) + L"\\Tasks\\";
    }

private:
    std::wstring fOldTitle;
};

TEST_F(SkipUACTaskTest, NamesCarryTheTitleAndTheUser)
{
    const std::wstring user = TUser::GetLoggedOnUser();
    ASSERT_FALSE(user.empty());
    const std::wstring task = TSkipUACTask::CreateUserTaskName(L"SkipUAC");
    EXPECT_EQ(task, L"Brisklocate_SkipUAC_" + user);
    EXPECT_EQ(TSkipUACTask::FullTaskName(task, true, L""), L"Brisklocate\\" + task);
    EXPECT_EQ(TSkipUACTask::FullTaskName(task, true, L"Other"), L"Other\\" + task);
    EXPECT_EQ(TSkipUACTask::FullTaskName(task, false, L"Other"), task);
    EXPECT_EQ(TSkipUACTask::FullTaskName(L"", true, L""), L"Brisklocate\\Brisklocate");
    EXPECT_TRUE(TSkipUACTask::DefinitionFilePath(L"", false).ends_with(L"\\ZUB Software\\Brisklocate\\SkipUAC.xml"));
    // Portable: beside the executable, which lies in the build's folder of tests.
    EXPECT_TRUE(AsciiLowerCase(TSkipUACTask::DefinitionFilePath(L"", true)).ends_with(L"\\tests\\skipuac.xml"))
        << ToUtf8(TSkipUACTask::DefinitionFilePath(L"", true));
}

TEST_F(SkipUACTaskTest, TheToolRunsFromTheSystemFolderAndItsExitCodeDecides)
{
    using TRun = TSkipUACTask::TToolRun;
    using enum TRun::TEnd;
    std::vector<std::wstring> calls;
    TRun answer;
    TSkipUACTask::SetTool([&](const std::wstring& pArguments) {
        calls.push_back(pArguments);
        return answer;
    });
    // A tool stopped after its time may have handed the start on: the task may still start, so its start is not
    // taken as failed (which would start a second instance through the prompt).
    const struct {
        TRun answer;
        bool started, deleted;
    } cases[] = {{{Exited, 0}, true, true},
                 {{Exited, 1}, false, false},
                 {{NotStarted}, false, false},
                 {{TimedOut}, true, false}};
    for (const auto& [run, started, deleted] : cases) {
        answer = run;
        EXPECT_EQ(TSkipUACTask::Execute(L"Brisklocate_SkipUAC_u", true), started) << calls.size();
        EXPECT_EQ(TSkipUACTask::Delete(L"Brisklocate_SkipUAC_u", true), deleted) << calls.size();
    }
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0], L"/run /tn \"Brisklocate\\Brisklocate_SkipUAC_u\"");
    EXPECT_EQ(calls[1], L"/delete /tn \"Brisklocate\\Brisklocate_SkipUAC_u\" /f");

    // The real tool: the system folder's, whatever the path or the working folder say.
    TSkipUACTask::SetTool(nullptr);
    TFileScratch scratch;
    wchar_t oldPath[4096] = {}, oldFolder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"PATH", oldPath, 4096);
    GetCurrentDirectoryW(MAX_PATH, oldFolder);
    Touch(scratch / L"schtasks.exe", L"not a program");
    SetEnvironmentVariableW(L"PATH", scratch.Path().c_str());
    SetCurrentDirectoryW(scratch.Path().c_str());
    const bool deleted = TSkipUACTask::Delete(L"Brisklocate_NoSuchTask", true);
    SetCurrentDirectoryW(oldFolder);
    SetEnvironmentVariableW(L"PATH", oldPath);
    // The system's tool ran: it answers 1 for a task that does not exist.
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(TSkipUACTask::CheckIfExists(L"Brisklocate_NoSuchTask", true));
}

TEST_F(SkipUACTaskTest, TheDefinitionIsEscapedUtf16AndHeldWhileTheToolReadsIt)
{
    TFileScratch scratch;
    const std::wstring program = scratch / L"Tom & Jerry \u00e9\u4e2d\\Brisk<locate>.exe";
    const std::wstring definition = TSkipUACTask::DefinitionFilePath(L"BrisklocateTest", false);
    DeleteFileW(definition.c_str());
    Touch(definition, L"an older definition");
    const std::wstring copy = scratch / L"copy.xml";
    bool writeRefused = false, deleteRefused = false;
    std::wstring arguments;
    TSkipUACTask::SetTool([&](const std::wstring& pArguments) -> TSkipUACTask::TToolRun {
        arguments = pArguments;
        const HANDLE writer =
            CreateFileW(definition.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        writeRefused = writer == INVALID_HANDLE_VALUE;
        if (!writeRefused)
            CloseHandle(writer);
        deleteRefused = !DeleteFileW(definition.c_str());
        CopyFileW(definition.c_str(), copy.c_str(), FALSE);
        return {.End = TSkipUACTask::TToolRun::TEnd::Exited};
    });
    ASSERT_TRUE(TSkipUACTask::Create(L"Brisklocate_SkipUAC_u", true, L"BrisklocateTest", program, false));
    EXPECT_TRUE(writeRefused);
    EXPECT_TRUE(deleteRefused);
    EXPECT_EQ(arguments, L"/create /xml \"" + definition + L"\" /tn \"BrisklocateTest\\Brisklocate_SkipUAC_u\"");

    // UTF-16 little-endian with its mark, as the declaration says, and well-formed for an outside reader.
    std::vector<char> bytes(4);
    const HANDLE file = CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD read = 0;
    ReadFile(file, bytes.data(), 4, &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(bytes[0], '\xFF');
    EXPECT_EQ(bytes[1], '\xFE');
    EXPECT_EQ(bytes[2], '<');
    EXPECT_EQ(bytes[3], '\0');
    const std::string host = HostPath(copy);
    EXPECT_EQ(Host({"xmllint", "--noout", host}), "");
    auto value = [&](const std::string& pPath) {
        return Host({"xmllint", "--xpath", "string(/*[local-name()='Task']" + pPath + ")", host});
    };
    EXPECT_EQ(value("/*[local-name()='Actions']/*[local-name()='Exec']/*[local-name()='Command']"),
              "\"" + ToUtf8(program) + "\"\n");
    EXPECT_EQ(value("/*[local-name()='Principals']/*[local-name()='Principal']/*[local-name()='RunLevel']"),
              "HighestAvailable\n");
    EXPECT_EQ(value("/*[local-name()='Settings']/*[local-name()='ExecutionTimeLimit']"), "PT0S\n");
    EXPECT_EQ(value("/*[local-name()='Actions']/*[local-name()='Exec']/*[local-name()='Arguments']"), "\n");
    DeleteFileW(definition.c_str());
}

TEST_F(SkipUACTaskTest, TheSystemsToolRegistersAndDeletesTheTask)
{
    const std::wstring task = TSkipUACTask::CreateUserTaskName(L"SkipUACTest");
    TSkipUACTask::Delete(task, true);
    ASSERT_FALSE(TSkipUACTask::CheckIfExists(task, true));
    TFileScratch scratch;
    ASSERT_TRUE(TSkipUACTask::Create(task, true, L"", scratch / L"A & B \u00e9\\Brisklocate.exe", false));
    EXPECT_TRUE(TSkipUACTask::CheckIfExists(task, true));
    EXPECT_TRUE(FileExistsLong(SystemTasks() + L"Brisklocate\\" + task));
    EXPECT_TRUE(TSkipUACTask::Delete(task, true));
    EXPECT_FALSE(TSkipUACTask::CheckIfExists(task, true));
    // A task that is gone: the tool answers 1.
    EXPECT_FALSE(TSkipUACTask::Delete(task, true));
}

TEST_F(SkipUACTaskTest, TheMessageFilterAdmitsCopyDataForOneWindow)
{
    const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(TWindowsMessageFilter::ChangeFilter(window, WM_COPYDATA, true));
    EXPECT_TRUE(TWindowsMessageFilter::ChangeFilter(window, WM_COPYDATA, false));
    DestroyWindow(window);
}

} // namespace
} // namespace zub
