#include "system/SkipUACTask.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/OsFlags.h"
#include "foundation/core/System.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/Path.h"
#include "options/XmlText.h"
#include "platform/runtime/Handle.h"
#include "system/SystemAccount.h"
#include "system/User.h"

namespace zub {

namespace {

constexpr wchar_t cDefinitionStart[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
    L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">";
constexpr wchar_t cSettings[] = L"<Settings><MultipleInstancesPolicy>Parallel</MultipleInstancesPolicy>"
                                L"<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>"
                                L"<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>"
                                L"<AllowHardTerminate>true</AllowHardTerminate>"
                                L"<StartWhenAvailable>false</StartWhenAvailable>"
                                L"<RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>"
                                L"<IdleSettings><StopOnIdleEnd>false</StopOnIdleEnd>"
                                L"<RestartOnIdle>false</RestartOnIdle></IdleSettings>"
                                L"<AllowStartOnDemand>true</AllowStartOnDemand><Enabled>true</Enabled>"
                                L"<Hidden>false</Hidden><RunOnlyIfIdle>false</RunOnlyIfIdle>"
                                L"<WakeToRun>false</WakeToRun><ExecutionTimeLimit>PT0S</ExecutionTimeLimit>"
                                L"<Priority>4</Priority></Settings>";

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length < MAX_PATH ? length : 0);
}

/// The tool of the system folder by its full path, so that neither the environment nor the working folder decides
/// what runs with the caller's rights. Hidden, and waited for at most cToolTimeoutMs; a tool that takes longer is
/// stopped, and its end waited for, so that nothing it was reading is released while it still runs.
TSkipUACTask::TToolRun RunSystemTool(const std::wstring& pArguments)
{
    using TEnd = TSkipUACTask::TToolRun::TEnd;
    const std::wstring folder = SystemFolder();
    if (folder.empty())
        return {};
    const std::wstring program = folder + L"\\schtasks.exe";
    std::wstring commandLine = L"\"" + program + L"\" " + pArguments;
    STARTUPINFOW startup{sizeof(startup)};
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        folder.c_str(), &startup, &started))
        return {};
    const TKernelHandle process(started.hProcess), thread(started.hThread);
    if (WaitForSingleObject(process.Get(), TSkipUACTask::cToolTimeoutMs) != WAIT_OBJECT_0) {
        // A stopped process runs none of its own code any more; its end follows without it.
        TerminateProcess(process.Get(), ERROR_TIMEOUT);
        WaitForSingleObject(process.Get(), INFINITE);
        return {.End = TEnd::TimedOut};
    }
    DWORD exitCode = 0;
    // An exit code that cannot be read counts as a failure.
    if (!GetExitCodeProcess(process.Get(), &exitCode))
        exitCode = ERROR_INVALID_HANDLE;
    return {.End = TEnd::Exited, .ExitCode = exitCode};
}

TSkipUACTask::TTool& Tool()
{
    static TSkipUACTask::TTool tool = RunSystemTool;
    return tool;
}

bool ToolAnswersZero(const std::wstring& pArguments)
{
    return Tool()(pArguments).AnsweredZero();
}

/// Now, local time, as the task schema writes dates; not the user's separators.
std::wstring LocalTimeText()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[32] = {};
    swprintf(text, 32, L"%04u-%02u-%02uT%02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    return text;
}

std::wstring Quoted(std::wstring_view pText)
{
    return L"\"" + std::wstring(pText) + L"\"";
}

/// The definition written as a new file (never through a link planted at its name), then held open for reading
/// only, which keeps everyone else from changing or deleting it while the tool reads it. Empty when the file
/// could not be made, or when what it holds is not what was written.
TFileHandle WriteHeldDefinition(const std::wstring& pPath, const std::wstring& pXml)
{
    ForceDirectoriesLong(TPath::ExtractFilePath(pPath));
    DeleteFileW(pPath.c_str());
    const std::wstring content = L"\xFEFF" + pXml;
    const DWORD bytes = static_cast<DWORD>(content.size() * sizeof(wchar_t));
    BY_HANDLE_FILE_INFORMATION written{};
    {
        TFileHandle file(CreateFileW(pPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        DWORD done = 0;
        if (!file || !WriteFile(file.Get(), content.data(), bytes, &done, nullptr) || done != bytes ||
            !GetFileInformationByHandle(file.Get(), &written))
            return {};
    }
    TFileHandle held(CreateFileW(pPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION reopened{};
    if (!held || !GetFileInformationByHandle(held.Get(), &reopened) ||
        (reopened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        reopened.nFileIndexHigh != written.nFileIndexHigh || reopened.nFileIndexLow != written.nFileIndexLow ||
        reopened.dwVolumeSerialNumber != written.dwVolumeSerialNumber)
        return {};
    std::wstring readBack(content.size() + 1, L'\0');
    DWORD read = 0;
    if (!ReadFile(held.Get(), readBack.data(), bytes + sizeof(wchar_t), &read, nullptr) || read != bytes ||
        readBack.compare(0, content.size(), content) != 0)
        return {};
    return held;
}

} // namespace

void TSkipUACTask::SetTool(TTool pTool)
{
    Tool() = pTool ? std::move(pTool) : TTool(RunSystemTool);
}

std::wstring TSkipUACTask::CreateUserTaskName(std::wstring_view pTaskName)
{
    return ApplicationTitle() + L"_" + std::wstring(pTaskName) + L"_" + TUser::GetLoggedOnUser();
}

std::wstring TSkipUACTask::FullTaskName(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pFolderName)
{
    const std::wstring task = pTaskName.empty() ? ApplicationTitle() : std::wstring(pTaskName);
    if (!pHasAppFolder)
        return task;
    return (pFolderName.empty() ? ApplicationTitle() : std::wstring(pFolderName)) + L"\\" + task;
}

std::wstring TSkipUACTask::DefinitionFilePath(std::wstring_view pAppName, bool pIsPortable)
{
    if (pIsPortable)
        return TProgramFolders::GetExecutingModuleDir() + L"\\" + std::wstring(cDefinitionFileName);
    const std::wstring name = pAppName.empty() ? ApplicationTitle() : std::wstring(pAppName);
    return TProgramFolders::GetAppDataPath(name, false, false) + std::wstring(cDefinitionFileName);
}

std::wstring TSkipUACTask::DefinitionXml(std::wstring_view pDate, std::wstring_view pAuthor, std::wstring_view pUserId,
                                         std::wstring_view pCommandPath)
{
    std::wstring xml = cDefinitionStart;
    xml += L"<RegistrationInfo><Date>" + EscapeXmlText(pDate) + L"</Date><Author>" + EscapeXmlText(pAuthor) +
           L"</Author></RegistrationInfo><Triggers />";
    xml += L"<Principals><Principal id=\"Author\"><UserId>" + EscapeXmlText(pUserId) +
           L"</UserId><LogonType>InteractiveToken</LogonType><RunLevel>HighestAvailable</RunLevel>"
           L"</Principal></Principals>";
    xml += cSettings;
    xml += L"<Actions Context=\"Author\"><Exec><Command>" + EscapeXmlText(Quoted(pCommandPath)) +
           L"</Command></Exec></Actions></Task>";
    return xml;
}

bool TSkipUACTask::Create(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pAppName,
                          std::wstring_view pAppPath, bool pIsPortable)
{
    const std::wstring appName = pAppName.empty() ? ApplicationTitle() : std::wstring(pAppName);
    const std::wstring appPath = pAppPath.empty() ? TSystem::GetExecutingFile() : std::wstring(pAppPath);
    const std::wstring path = DefinitionFilePath(appName, pIsPortable);
    const std::wstring user = TUser::GetLoggedOnUser();
    const std::wstring xml =
        DefinitionXml(LocalTimeText(), user, TSystemAccount::GetUserDomainName() + L"\\" + user, appPath);
    const TFileHandle held = WriteHeldDefinition(path, xml);
    if (!held)
        return false;
    return ToolAnswersZero(L"/create /xml " + Quoted(path) + L" /tn " +
                           Quoted(FullTaskName(pTaskName, pHasAppFolder, appName)));
}

bool TSkipUACTask::Execute(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pFolderName)
{
    const TToolRun run = Tool()(L"/run /tn " + Quoted(FullTaskName(pTaskName, pHasAppFolder, pFolderName)));
    return run.AnsweredZero() || run.End == TToolRun::TEnd::TimedOut;
}

bool TSkipUACTask::Delete(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pFolderName)
{
    return ToolAnswersZero(L"/delete /tn " + Quoted(FullTaskName(pTaskName, pHasAppFolder, pFolderName)) + L" /f");
}

bool TSkipUACTask::CheckIfExists(std::wstring_view pTaskName, bool pHasAppFolder, std::wstring_view pFolderName)
{
    const std::wstring folder = SystemFolder();
    return !folder.empty() &&
           FileExistsLong(folder + L"\\Tasks\\" + FullTaskName(pTaskName, pHasAppFolder, pFolderName));
}

bool TWindowsMessageFilter::ChangeFilter(HWND pWindow, unsigned pMessage, bool pAllow)
{
    // Bound on first use, so that the program also starts where user32 lacks them.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (IsWin7OrHigher()) {
        using TChangeEx = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
        static const auto changeEx = reinterpret_cast<TChangeEx>(GetProcAddress(user32, "ChangeWindowMessageFilterEx"));
        return changeEx && changeEx(pWindow, pMessage, pAllow ? MSGFLT_ALLOW : MSGFLT_DISALLOW, nullptr);
    }
    if (IsVistaOrHigher()) {
        using TChange = BOOL(WINAPI*)(UINT, DWORD);
        static const auto change = reinterpret_cast<TChange>(GetProcAddress(user32, "ChangeWindowMessageFilter"));
        return change && change(pMessage, pAllow ? MSGFLT_ADD : MSGFLT_REMOVE);
    }
    return false;
}

} // namespace zub
