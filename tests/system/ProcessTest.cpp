#include "system/Process.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/System.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/TextCase.h"
#include "support/HostCommand.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace zub {
namespace {

std::wstring Child()
{
    return TSystem::GetExecutableDir() + L"\\system_child.exe";
}

std::wstring TempFolder(std::wstring_view pName)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::wstring path =
        std::wstring(folder) + L"zub " + std::to_wstring(GetCurrentProcessId()) + L" " + std::wstring(pName);
    ForceDirectoriesLong(path);
    return path;
}

std::wstring ReadUtf8(const std::wstring& pPath)
{
    const HANDLE file = CreateFileW(pPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    std::wstring text(read, L'\0');
    text.resize(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(read), text.data(),
                                    static_cast<int>(text.size())));
    return text;
}

TEST(ProcessTest, QuotesArgumentsAsTheSystemReadsThemBack)
{
    const wchar_t* cases[] = {L"plain",         L"two words",   L"",         L"say \"hi\"",
                              L"C:\\ends in\\", L"a\\\\b\\\"c", L"tab\there"};
    for (const wchar_t* argument : cases) {
        const std::wstring line = L"x.exe " + QuoteArgument(argument);
        int count = 0;
        wchar_t** arguments = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_EQ(count, 2) << line;
        EXPECT_STREQ(arguments[1], argument) << line;
        LocalFree(arguments);
    }
    EXPECT_EQ(QuoteArgument(L"plain", true), L"\"plain\"");
    EXPECT_TRUE(SystemProgramPath(L"cmd.exe").ends_with(L"\\system32\\cmd.exe"));
    EXPECT_TRUE(FileExistsLong(SystemProgramPath(L"cmd.exe")));
    EXPECT_TRUE(FileExistsLong(SystemProgramPath(L"schtasks.exe")));
}

TEST(ProcessTest, FileNamesAndScripts)
{
    const std::wstring folder = TempFolder(L"names");
    TProcess process(L"C:\\Program Files\\tool.exe", L"-x");
    EXPECT_EQ(process.FileName(), L"\"C:\\Program Files\\tool.exe\"");
    EXPECT_EQ(process.WorkingDirectory(), L"");
    EXPECT_EQ(process.ExitCode(), 0xFFFFFFFFu);
    process.SetFileName(folder);
    EXPECT_EQ(process.FileName(), L"\"" + folder + L"\\\"");
    EXPECT_EQ(process.WorkingDirectory(), TPath::ExtractFilePath(folder));
    EXPECT_THROW(TProcess(L""), EArgumentNilException);
    RemoveDirectoryW(folder.c_str());

    const struct {
        const wchar_t* name;
        bool script;
    } cases[] = {{L"C:\\s\\run.ps1", true}, {L"\"C:\\a b\\run.ps1\"", true},       {L"C:\\s\\RUN.PS1", false},
                 {L"C:\\maps1", false},     {L"http://host.example/maps1", false}, {L"notes.ps1.txt", false}};
    for (const auto& [name, script] : cases)
        EXPECT_EQ(IsPowerShellScript(name), script) << name;

    // A script runs through PowerShell from the system folder, the script quoted and the old arguments after it.
    TProcess scriptStart(L"C:\\scripts\\setup.ps1", L"-Mode quick");
    scriptStart.SetWindowStyle(TProcessWindowStyle::pwsHidden);
    scriptStart.SetWait(true);
    scriptStart.Start();
    EXPECT_EQ(scriptStart.FileName(), SystemProgramPath(L"powershell.exe"));
    EXPECT_EQ(scriptStart.Arguments(),
              L"-ExecutionPolicy Bypass -NonInteractive -NoProfile -File \"C:\\scripts\\setup.ps1\" -Mode quick");
}

TEST(ProcessTest, DirectStartPassesArgumentsFolderAndExitCode)
{
    const std::wstring folder = TempFolder(L"start");
    const std::wstring report = folder + L"\\report.txt";
    TProcess process(Child(), L"report " + QuoteArgument(report) + L" 7 " + QuoteArgument(L"two words") + L" " +
                                  QuoteArgument(L"say \"hi\""));
    process.SetUseShellExecute(false);
    process.SetWorkingDirectory(folder);
    process.SetWait(true);
    process.SetWindowStyle(TProcessWindowStyle::pwsHidden);
    EXPECT_TRUE(process.Start());
    EXPECT_EQ(process.ExitCode(), 7u);
    EXPECT_EQ(ReadUtf8(report), L"report\n" + report + L"\n7\ntwo words\nsay \"hi\"\n" + folder);
    DeleteFileW(report.c_str());
    RemoveDirectoryW(folder.c_str());

    // Found on the search path with an extension of PATHEXT, and with the caller's folder.
    TProcess found(L"cmd", L"/c exit 5");
    found.SetUseShellExecute(false);
    found.SetWait(true);
    EXPECT_TRUE(found.Start());
    EXPECT_EQ(found.ExitCode(), 5u);

    TProcess missing(L"C:\\no such folder\\tool.exe");
    missing.SetUseShellExecute(false);
    EXPECT_THROW(missing.Start(), EFileNotFoundException);
}

TEST(ProcessTest, CapturesBothStreamsWithoutStallAndDecodesOnce)
{
    // A megabyte on standard error before anything on standard output: read one after the other, the child would
    // block on a full error pipe while we wait for the end of its output.
    TProcess flood(Child(), L"flood 1048576");
    flood.SetUseShellExecute(false);
    flood.SetRedirectStandardOutput(true);
    flood.SetRedirectStandardError(true);
    flood.SetWait(true);
    flood.SetWindowStyle(TProcessWindowStyle::pwsHidden);
    const DWORD started = GetTickCount();
    ASSERT_TRUE(flood.Start());
    EXPECT_EQ(flood.ExitCode(), 0u);
    EXPECT_EQ(flood.StandardOutput().size(), 10486u);
    EXPECT_EQ(flood.StandardError().size(), 10486u);
    EXPECT_EQ(flood.StandardOutput().back(), std::wstring(98, L'x'));
    RecordProperty("FloodMilliseconds", static_cast<int>(GetTickCount() - started));

    // The redirected input is empty, and the child sees its end.
    TProcess reader(Child(), L"stdin");
    reader.SetUseShellExecute(false);
    reader.SetRedirectStandardInput(true);
    reader.SetWait(true);
    EXPECT_TRUE(reader.Start());
    EXPECT_EQ(reader.ExitCode(), 0u);

    TProcess oem(Child(), L"oem");
    oem.SetUseShellExecute(false);
    oem.SetRedirectStandardOutput(true);
    oem.SetWait(true);
    ASSERT_TRUE(oem.Start());
    const std::vector<std::wstring> expected = {L"\x2500\x2502 Gr\x00FC\x00DF"
                                                L"e",
                                                L"second line", L"third", L"fourth"};
    EXPECT_EQ(oem.StandardOutput(), expected);
    EXPECT_TRUE(oem.StandardError().empty());
}

/// How long a read of an inheritable pipe, whose write end this process closes while pStart's child runs, waits for
/// its end: as long as that child lives when the child inherited a copy of the write end.
DWORD StrayPipeWait(const std::function<void()>& pStart)
{
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inheritable, 0))
        return INFINITE;
    const TKernelHandle readEnd(read);
    TKernelHandle writeEnd(write);
    std::thread starter(pStart);
    Sleep(700);
    const DWORD before = GetTickCount();
    writeEnd.Reset();
    char byte = 0;
    DWORD got = 0;
    ReadFile(readEnd.Get(), &byte, 1, &got, nullptr);
    const DWORD waited = GetTickCount() - before;
    starter.join();
    return waited;
}

TEST(ProcessTest, AChildInheritsOnlyItsOwnPipeEnds)
{
    // Another thread's capture has an inheritable pipe while our child starts: a child that inherited its write end
    // would keep that reader waiting for as long as the child runs (some 3.3 s here; a loaded host adds a little).
    EXPECT_LT(StrayPipeWait([] {
                  TProcess captured(Child(), L"sleep 4000");
                  captured.SetUseShellExecute(false);
                  captured.SetRedirectStandardOutput(true);
                  captured.Start();
              }),
              2500u);
    EXPECT_LT(StrayPipeWait([] {
                  TProcess plain(Child(), L"sleep 4000");
                  plain.SetUseShellExecute(false);
                  plain.SetWait(true);
                  plain.Start();
              }),
              2500u);
}

TEST(ProcessTest, TimesOutFindsAndTerminates)
{
    // Without a process there is nothing to end: never this process itself.
    TProcess idle(Child(), L"sleep 1");
    EXPECT_EQ(idle.Terminate(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(TProcess::Terminate(idle.Handle(), false), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(TProcess::Terminate(HANDLE{}, false), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(TProcess::Terminate(int32_t{-1}), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A program of its own name: test programs run side by side, and their children too.
    const std::wstring folder = TempFolder(L"sleeper");
    const std::wstring name = L"sleeper_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    const std::wstring program = folder + L"\\" + name;
    ASSERT_TRUE(CopyFileW(Child().c_str(), program.c_str(), FALSE));
    TProcess sleeper(program, L"sleep 20000");
    sleeper.SetUseShellExecute(false);
    sleeper.SetWindowStyle(TProcessWindowStyle::pwsHidden);
    EXPECT_EQ(sleeper.StartAndWaitFor(200), TWaitResult::wrTimeout);
    const DWORD id = sleeper.ProcessID();
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(TProcess::IsRunning(sleeper.Handle()));
    EXPECT_TRUE(TProcess::IsRunning(id));
    EXPECT_EQ(TProcess::GetFileName(id), name);
    EXPECT_EQ(TProcess::GetPID(name), id);
    EXPECT_EQ(TProcess::GetPID(program), id);
    TStringList list;
    ASSERT_TRUE(TProcess::GetNameAndPIDList(list, AsciiUpperCase(name)));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(*list.ObjectAs<DWORD>(0), id);
    EXPECT_GT(TProcess::GetMemoryUsage(name), 0u);
    // The kept handle may only wait and terminate; a handle that may query reads the exit code.
    EXPECT_EQ(TProcess::GetExitCode(sleeper.Handle()), 0xFFFFFFFFu);
    const HANDLE query = TProcess::GetHandle(id, PROCESS_QUERY_LIMITED_INFORMATION);
    EXPECT_EQ(TProcess::GetExitCode(query), static_cast<DWORD>(STILL_ACTIVE));
    CloseHandle(query);
    EXPECT_EQ(sleeper.Terminate(), 0u);
    EXPECT_EQ(sleeper.Handle(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(TProcess::IsRunning(id));
    EXPECT_EQ(TProcess::GetPID(name), 0xFFFFFFFFu);
    DeleteFileW(program.c_str());
    RemoveDirectoryW(folder.c_str());

    // A process that ended with the code that also means "still active" has ended.
    TProcess ended(Child(), L"exit 259");
    ended.SetUseShellExecute(false);
    EXPECT_EQ(ended.StartAndWaitFor(10000), TWaitResult::wrSignaled);
    EXPECT_FALSE(TProcess::IsRunning(ended.Handle()));

    std::wstring user, domain;
    EXPECT_EQ(TProcess::GetUserAndDomain(TPath::ExtractFileName(TSystem::GetExecutingFile()), user, domain), 0u);
    EXPECT_FALSE(user.empty());
    EXPECT_EQ(TProcess::GetUserAndDomain(L"not running here.exe", user, domain), 126u);
    EXPECT_TRUE(user.empty() && domain.empty());
    EXPECT_GT(TProcess::GetMemoryUsage(), 1u << 20);
    EXPECT_NE(TProcess::GetElevationType(GetCurrentProcess(), false), TElevationType::elUnknown);
    // Only a full token counts as elevated: an administrator whose token is not split does not.
    const struct {
        TElevationType type;
        bool elevated;
    } types[] = {{TElevationType::elDefault, false},
                 {TElevationType::elFull, true},
                 {TElevationType::elLimited, false},
                 {TElevationType::elUnknown, false}};
    for (const auto& [type, elevated] : types) {
        HANDLE asked = nullptr;
        SetElevationTypeReader([&asked, type = type](HANDLE pHandle) {
            asked = pHandle;
            return type;
        });
        EXPECT_EQ(TProcess::IsElevated(), elevated) << std::wstring(EnumName(type));
        EXPECT_EQ(asked, GetCurrentProcess());
    }
    SetElevationTypeReader({});
}

TEST(ProcessTest, AShellStartWithoutAProcessNeverWaits)
{
    // A document handed to a program that already runs: the shell succeeds and gives no process handle. A wait on
    // the handle of no process would wait on this process itself, for good.
    int starts = 0;
    const wchar_t* folder = L"never asked";
    SetShellStarter([&starts, &folder](SHELLEXECUTEINFOW& pInfo) {
        ++starts;
        folder = pInfo.lpDirectory;
        pInfo.hProcess = nullptr;
        return true;
    });
    TProcess timed(L"C:\\letter.txt");
    const DWORD started = GetTickCount();
    EXPECT_EQ(timed.StartAndWaitFor(5000), TWaitResult::wrError);
    TProcess waited(L"C:\\letter.txt");
    waited.SetWait(true);
    EXPECT_TRUE(waited.Start());
    EXPECT_LT(GetTickCount() - started, 2000u);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(folder, nullptr) << "no working folder is given as none, not as an empty text";
    EXPECT_EQ(waited.Handle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(waited.ProcessID(), 0u);
    EXPECT_EQ(waited.ExitCode(), 0xFFFFFFFFu);
    EXPECT_EQ(waited.Terminate(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetShellStarter({});
}

TEST(ProcessTest, AWaitedShellStartKeepsWindowsResponsive)
{
    // A window of this thread, which a neighbour asks something while the start waits.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND pWindow, UINT pMessage, WPARAM pW, LPARAM pL) -> LRESULT {
        return pMessage == WM_APP ? 42 : DefWindowProcW(pWindow, pMessage, pW, pL);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZubResponsiveTest";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    std::atomic<bool> answered{false};
    std::thread neighbour([&] {
        Sleep(300);
        DWORD_PTR result = 0;
        answered = SendMessageTimeoutW(window, WM_APP, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) && result == 42;
    });
    const DWORD started = GetTickCount();
    EXPECT_TRUE(TProcess::Start(Child(), L"sleep 1500", true, L"", true, L""));
    EXPECT_GE(GetTickCount() - started, 1400u);
    neighbour.join();
    DestroyWindow(window);
    EXPECT_TRUE(answered);

    // Elevated through the shell's "runas"; an administrator is never refused, and the record gets the handle.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(TProcess::Start(Child(), info, L"exit 4 /NOADMINCHECK ", false, L"", true, L"RunAs"));
    ASSERT_NE(info.hProcess, nullptr);
    WaitForSingleObject(info.hProcess, 10000);
    EXPECT_EQ(TProcess::GetExitCode(info.hProcess), 4u);
    CloseHandle(info.hProcess);

    HANDLE handle = nullptr;
    EXPECT_TRUE(TProcess::Start(Child(), handle, L"exit 3", false, L"", true, L""));
    ASSERT_NE(handle, nullptr);
    WaitForSingleObject(handle, 10000);
    EXPECT_EQ(TProcess::GetExitCode(handle), 3u);
    CloseHandle(handle);
}

TEST(ProcessTest, StartsWithoutElevationThroughAWellFormedTaskFile)
{
    std::vector<std::wstring> calls;
    std::wstring taskFile;
    std::string bytes;
    SetSchtasksRunner([&](std::wstring_view pArguments) {
        calls.emplace_back(pArguments);
        const size_t xml = pArguments.find(L"/CREATE /XML ");
        if (xml != std::wstring_view::npos) {
            taskFile = RemoveEnclosingChar(pArguments.substr(xml + 13), L'"');
            std::ifstream file(std::filesystem::path(taskFile), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), {});
        }
        return true;
    });
    const std::wstring program = L"C:\\M\x00FCller & S\x00F6hne\\\x03A9 <tool>.exe";
    TProcess::StartNonElevated(program, L"-a \"b\" & 'c'", L"C:\\M\x00FCller & S\x00F6hne");
    SetSchtasksRunner({});

    // Create, run and delete, in this order, for one task; the file is gone afterwards.
    ASSERT_EQ(calls.size(), 3u);
    const std::wstring task = calls[0].substr(0, calls[0].find(L"/CREATE"));
    EXPECT_TRUE(task.starts_with(L" /TN \"{") && task.ends_with(L"}\" ")) << task;
    EXPECT_EQ(calls[0], task + L"/CREATE /XML \"" + taskFile + L"\"");
    EXPECT_EQ(calls[1], task + L"/RUN");
    EXPECT_EQ(calls[2], task + L"/DELETE /F");
    EXPECT_TRUE(taskFile.ends_with(L"\\taskSettings.xml"));
    EXPECT_FALSE(FileExistsLong(taskFile));

    // UTF-16 with its byte-order mark, as the declaration says, and well-formed to a reader outside Windows.
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    const std::wstring host = L"/tmp/zub_task_" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    {
        std::ofstream copy(std::filesystem::path(WindowsPathOfHostPath(host)), std::ios::binary);
        copy.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const THostResult lint = RunOnHost({L"xmllint", L"--noout", host});
    EXPECT_EQ(lint.ExitCode, 0u) << lint.Output;
    const THostResult command = RunOnHost({L"xmllint", L"--xpath", L"string(//*[local-name()='Command'])", host});
    EXPECT_EQ(command.Output, "C:\\M\xC3\xBCller & S\xC3\xB6hne\\\xCE\xA9 <tool>.exe\n");
    DeleteFileW(WindowsPathOfHostPath(host).c_str());

    // Without parameters and folder the action holds the command alone, followed by its blanks.
    const std::wstring bare = TProcess::TaskDefinition(L"2015-06-30T14:05:09", L"HOST\\me", L"C:\\x.exe", L"", L"");
    EXPECT_NE(bare.find(L"<Command>C:\\x.exe</Command>" + std::wstring(16, L' ') + L"</Exec>  </Actions></Task>"),
              std::wstring::npos);
    EXPECT_TRUE(bare.starts_with(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Task version=\"1.2\""));
    EXPECT_NE(bare.find(L"<Date>2015-06-30T14:05:09</Date>    <Author>HOST\\me</Author>"), std::wstring::npos);
}

} // namespace
} // namespace zub
