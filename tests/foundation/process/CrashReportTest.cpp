#include "foundation/core/System.h"

#include "foundation/core/Maker.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/process/ReportSender.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

#include <thread>
#include <winsock2.h>

namespace zub {
namespace {

struct TChildResult {
    DWORD ExitCode = 0;
    std::string Output;
};

/// Runs the test child (or a copy of it) with pArguments and waits; its standard output is collected.
TChildResult RunChild(const std::wstring& pArguments, const std::wstring& pExecutable = L"foundation_child.exe")
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    TKernelHandle readEnd, writeEnd;
    EXPECT_TRUE(CreatePipe(readEnd.Put(), writeEnd.Put(), &inherit, 0));
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION process{};
    const std::wstring path = TSystem::GetExecutableDir() + L"\\" + pExecutable;
    std::wstring commandLine = L"\"" + path + L"\" " + pArguments;
    TChildResult result;
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "the child did not start: " << GetLastError();
        return result;
    }
    TKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    writeEnd.Reset();
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        result.Output.append(buffer, read);
    EXPECT_EQ(WaitForSingleObject(processHandle.Get(), 60000), WAIT_OBJECT_0);
    GetExitCodeProcess(processHandle.Get(), &result.ExitCode);
    return result;
}

std::wstring ReportPath(std::wstring_view pProgram)
{
    return TProgramFolders::GetSpecialFolderPath(CSIDL_APPDATA) + L"\\" + std::wstring(cMakerName) + L"\\" +
           std::wstring(pProgram) + L"\\bugreport.zcr";
}

std::wstring ReadReport(std::wstring_view pProgram)
{
    const std::wstring path = ReportPath(pProgram);
    return FileExistsLong(path) ? ReadTextFile(path) : std::wstring();
}

size_t CountOf(const std::wstring& pText, std::wstring_view pPart)
{
    size_t count = 0;
    for (size_t position = pText.find(pPart); position != std::wstring::npos;
         position = pText.find(pPart, position + 1))
        ++count;
    return count;
}

/// The value of the report line "name<blanks>: value".
std::wstring FieldValue(const std::wstring& pReport, std::wstring_view pName)
{
    const size_t line = pReport.find(L"\r\n" + std::wstring(pName) + L" ");
    if (line == std::wstring::npos)
        return L"<missing>";
    const size_t colon = pReport.find(L": ", line);
    const size_t end = pReport.find(L"\r\n", colon);
    return pReport.substr(colon + 2, end - colon - 2);
}

TEST(CrashReportTest, ThrowingAndFaultingChildrenAppendReportsWithRealStacks)
{
    DeleteFileLong(ReportPath(L"foundation_child"), true);
    const TChildResult thrown = RunChild(L"throw /USERNAME bob /PASSWORD secret");
    EXPECT_EQ(thrown.ExitCode, 3u) << thrown.Output;
    const std::wstring first = ReadReport(L"foundation_child");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(FieldValue(first, L"exception class"), L"EOSError");
    EXPECT_EQ(FieldValue(first, L"Bitness"), L"64 Bit Edition");
    EXPECT_TRUE(FieldValue(first, L"CrashedThreadID").starts_with(L"$"));
    EXPECT_EQ(FieldValue(first, L"user name"), L"");
    EXPECT_EQ(FieldValue(first, L"computer name"), L"");
    EXPECT_EQ(FieldValue(first, L"zub_subject"), L"foundation_child Error Log V");
    // The title's first word at the maker's mail domain.
    const std::wstring support = ZUB_SUPPORT_MAIL;
    EXPECT_EQ(FieldValue(first, L"zub_support_email"), L"foundation_child" + support.substr(support.find(L'@')));
    EXPECT_EQ(first.find(L"secret"), std::wstring::npos);
    EXPECT_NE(first.find(L"/PASSWORD *****"), std::wstring::npos);
    EXPECT_GE(CountOf(first, L"foundation_child.exe+0x"), 3u) << first;

    const TChildResult faulted = RunChild(L"av");
    EXPECT_EQ(faulted.ExitCode, EXCEPTION_ACCESS_VIOLATION);
    const std::wstring both = ReadReport(L"foundation_child");
    ASSERT_TRUE(both.starts_with(first)) << "the second report is appended";
    const std::wstring second = both.substr(first.size());
    EXPECT_EQ(FieldValue(second, L"exception class"), L"EAccessViolation");
    EXPECT_NE(second.find(L"Write of address 0000000000000000"), std::wstring::npos) << second;
    EXPECT_GE(CountOf(second, L"foundation_child.exe+0x"), 3u) << second;
    // The header names the thread whose stack the report marks as crashed.
    const std::wstring crashed = FieldValue(second, L"CrashedThreadID");
    ASSERT_TRUE(crashed.size() > 1 && crashed[0] == L'$') << crashed;
    EXPECT_NE(second.find(L"thread " + crashed + L" (crashed)"), std::wstring::npos) << second;

    DeleteFileLong(ReportPath(L"foundation_child"), true);
    RunChild(L"off");
    EXPECT_FALSE(FileExistsLong(ReportPath(L"foundation_child")));
}

TEST(CrashReportTest, AnOldProgramApologisesInsteadOfReporting)
{
    const std::wstring folder = TSystem::GetExecutableDir();
    ASSERT_EQ(CopyFileLong(folder + L"\\foundation_child.exe", folder + L"\\foundation_child_old.exe", false), 0u);
    {
        TFileHandle file(CreateFileW((folder + L"\\foundation_child_old.exe").c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                     nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER value{{now.dwLowDateTime, now.dwHighDateTime}};
        value.QuadPart -= 181ull * 864000000000ull;
        const FILETIME old{value.LowPart, value.HighPart};
        ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &old));
    }
    const std::wstring boxes =
        TProgramFolders::GetTempPath() + L"zub-boxes-" + std::to_wstring(GetTickCount64()) + L".txt";
    SetEnvironmentVariableW(L"ZUB_CHILD_BOXES", boxes.c_str());
    DeleteFileLong(ReportPath(L"foundation_child_old"), true);
    RunChild(L"throw", L"foundation_child_old.exe");
    SetEnvironmentVariableW(L"ZUB_CHILD_BOXES", nullptr);
    const std::wstring shown = FileExistsLong(boxes) ? ReadTextFile(boxes) : L"";
    DeleteFileLong(boxes, true);
    DeleteFileLong(folder + L"\\foundation_child_old.exe", true);
    EXPECT_NE(shown.find(L"foundation_child_old|Please accept our apologies, an error appeared."), std::wstring::npos)
        << shown;
    EXPECT_FALSE(FileExistsLong(ReportPath(L"foundation_child_old")));
}

TEST(CrashReportTest, TheUploadReachesALoopbackServer)
{
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    listen(listener, 1);
    std::string request;
    std::thread server([&] {
        const SOCKET client = accept(listener, nullptr, nullptr);
        char buffer[8192];
        for (;;) {
            const int received = recv(client, buffer, sizeof buffer, 0);
            if (received <= 0)
                break;
            request.append(buffer, static_cast<size_t>(received));
            if (request.find("bugreport.txt") != std::string::npos && request.ends_with("--\r\n"))
                break;
        }
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        send(client, answer, sizeof answer - 1, 0);
        closesocket(client);
    });
    TExceptionInfo info;
    info.Report.SetHeaderField(L"exception class", L"EOSError");
    info.Report.SetAdditionalField(L"zub_subject", L"foundation Error Log V1");
    info.Report.SetAdditionalField(L"zub_customer_email", L"me@brisklocate.example");
    info.Report.SetAdditionalField(L"zub_support_email", L"support@brisklocate.example");
    TCrashReporterSettings settings;
    settings.UploadHost = L"127.0.0.1";
    settings.UploadPort = ntohs(address.sin_port);
    EXPECT_TRUE(TReportSender::Upload(info, settings));
    server.join();
    closesocket(listener);
    WSACleanup();
    EXPECT_TRUE(request.starts_with("POST /crash-reports HTTP/1.1\r\n")) << request.substr(0, 80);
    for (const char* part :
         {"name=\"zub_subject\"\r\n\r\nfoundation Error Log V1\r\n",
          "name=\"zub_customer_email\"\r\n\r\nme@brisklocate.example\r\n",
          "name=\"zub_support_email\"\r\n\r\nsupport@brisklocate.example\r\n", "bugreport.txt", ": EOSError\r\n"})
        EXPECT_NE(request.find(part), std::string::npos) << part;
}

TEST(ChildProcessTest, DebugLogOnTheDesktopOnlyWithTheSwitch)
{
    const std::wstring desktop = TProgramFolders::GetDesktopFolder();
    const std::wstring log = desktop + L"\\foundation_child-V-DebugLog.txt";
    DeleteFileLong(log, true);
    RunChild(L"debuglog");
    EXPECT_FALSE(FileExistsLong(log));
    RunChild(L"debuglog /debuglog /PASSWORD topsecret");
    ASSERT_TRUE(FileExistsLong(log)) << log;
    const std::wstring text = ReadTextFile(log);
    DeleteFileLong(log, true);
    EXPECT_NE(text.find(L"ZUB.Debug.TDebug.Create: ACTIVE via CmdLineSwitch"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"/debuglog /PASSWORD *****"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"child line"), std::wstring::npos);
    EXPECT_EQ(text.find(L"topsecret"), std::wstring::npos);
}

TEST(ChildProcessTest, TemporaryFilesAndFoldersAreGoneAfterTheChildEnds)
{
    const TChildResult child = RunChild(L"temp");
    std::wstring output = FromUtf8(child.Output);
    std::erase(output, L'\r');
    const size_t split = output.find(L'\n');
    ASSERT_NE(split, std::wstring::npos) << child.Output;
    const std::wstring file = output.substr(0, split),
                       folder = output.substr(split + 1, output.find(L'\n', split + 1) - split - 1);
    EXPECT_TRUE(file.ends_with(L".txt")) << file;
    EXPECT_FALSE(file.empty() || FileExistsLong(file));
    EXPECT_FALSE(folder.empty() || LongPathDirectoryExists(folder)) << folder;
}

} // namespace
} // namespace zub
