// The class starts of TProcess: the plain shell start, the elevated start with its check, and the start without
// elevation through a temporary scheduled task.
#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/OsFlags.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/messages/CommonMessageManager.h"
#include "options/XmlText.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/TextCase.h"
#include "system/Process.h"
#include "system/SystemAccount.h"
#include "system/User.h"

#include <combaseapi.h>

#include <mutex>

namespace zub {

namespace {

constexpr wchar_t cRestartAsAdministrator[] = L"Please restart %s with administrator privileges.";
constexpr wchar_t cNoAdminCheck[] = L" /NOADMINCHECK ";
constexpr wchar_t cCreatingTask[] = L"Creating task to start process non-elevated.";
constexpr wchar_t cTaskExecuted[] = L"Task executed.";
constexpr wchar_t cTaskDeleted[] = L"Task deleted.";
constexpr wchar_t cTaskFileName[] = L"taskSettings.xml";

constexpr wchar_t cTaskDefinition[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
    L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"
    L"  <RegistrationInfo>    <Date>%s</Date>    <Author>%s</Author>  </RegistrationInfo>"
    L"  <Triggers />"
    L"  <Principals>    <Principal id=\"Author\">      <UserId>%s</UserId>      <LogonType>InteractiveToken</LogonType>"
    L"      <RunLevel>LeastPrivilege</RunLevel>    </Principal>  </Principals>"
    L"  <Settings>    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>"
    L"    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>"
    L"    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>    <AllowHardTerminate>true</AllowHardTerminate>"
    L"    <StartWhenAvailable>false</StartWhenAvailable>    "
    L"<RunOnlyIfNetworkAvailable>false</RunOnlyIfNetworkAvailable>"
    L"    <IdleSettings>      <StopOnIdleEnd>true</StopOnIdleEnd>      <RestartOnIdle>false</RestartOnIdle>"
    L"    </IdleSettings>    <AllowStartOnDemand>true</AllowStartOnDemand>    <Enabled>true</Enabled>"
    L"    <Hidden>false</Hidden>    <RunOnlyIfIdle>false</RunOnlyIfIdle>    <WakeToRun>false</WakeToRun>"
    L"    <ExecutionTimeLimit>P3D</ExecutionTimeLimit>    <Priority>7</Priority>  </Settings>"
    L"  <Actions Context=\"Author\">    <Exec>      <Command>%s</Command>      %s      %s    </Exec>"
    L"  </Actions></Task>";

/// Through cmd.exe, as the task scheduler's tool expects a console; /S keeps cmd from guessing at the quotes.
bool RunSchtasksThroughCmd(std::wstring_view pArguments)
{
    const std::wstring command = QuoteArgument(SystemProgramPath(L"schtasks.exe")) + L" " + std::wstring(pArguments);
    return TProcess::Start(SystemProgramPath(L"cmd.exe"), L"/S /C \"" + command + L"\"", true, L"", true, L"");
}

TSlimLock gRunnerLock;
TSchtasksRunner& Runner()
{
    static TSchtasksRunner runner = RunSchtasksThroughCmd;
    return runner;
}

bool RunSchtasks(std::wstring_view pArguments)
{
    TSchtasksRunner runner;
    {
        const std::lock_guard guard(gRunnerLock);
        runner = Runner();
    }
    return runner(pArguments);
}

std::wstring NewGuidText()
{
    GUID guid{};
    CoCreateGuid(&guid);
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

bool WriteUtf16WithBom(const std::wstring& pPath, const std::wstring& pText)
{
    const HANDLE file =
        CreateFileW(pPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::wstring content = L"\xFEFF" + pText;
    DWORD written = 0;
    const DWORD bytes = static_cast<DWORD>(content.size() * sizeof(wchar_t));
    const bool ok = WriteFile(file, content.data(), bytes, &written, nullptr) && written == bytes;
    CloseHandle(file);
    return ok;
}

/// What the short forms of Start set on a process.
void Prepare(TProcess& pProcess, std::wstring_view pParameters, bool pWait, std::wstring_view pExecutingPath,
             bool pHideWindow, std::wstring_view pOperation)
{
    pProcess.SetArguments(std::wstring(pParameters));
    pProcess.SetWait(pWait);
    pProcess.SetWorkingDirectory(std::wstring(pExecutingPath));
    if (pHideWindow)
        pProcess.SetWindowStyle(TProcessWindowStyle::pwsHidden);
    pProcess.SetVerb(std::wstring(pOperation));
}

} // namespace

void SetSchtasksRunner(TSchtasksRunner pRunner)
{
    const std::lock_guard guard(gRunnerLock);
    Runner() = pRunner ? std::move(pRunner) : TSchtasksRunner(RunSchtasksThroughCmd);
}

bool TProcess::Start(std::wstring_view pFileName, std::wstring_view pParameters, bool pWait,
                     std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation)
{
    TProcess process(pFileName);
    Prepare(process, pParameters, pWait, pExecutingPath, pHideWindow, pOperation);
    return process.Start();
}

bool TProcess::Start(std::wstring_view pFileName, HANDLE& pHandle, std::wstring_view pParameters, bool pWait,
                     std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    const bool started = Start(pFileName, info, pParameters, pWait, pExecutingPath, pHideWindow, pOperation);
    pHandle = info.hProcess;
    return started;
}

bool TProcess::Start(std::wstring_view pFileName, SHELLEXECUTEINFOW& pProcInfo, std::wstring_view pParameters,
                     bool pWait, std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation)
{
    if (SameText(pOperation, L"runas") &&
        std::wstring_view(pParameters).find(cNoAdminCheck) != std::wstring_view::npos &&
        !TSystemAccount::IsLocalAdmin() && !TSystemAccount::IsUACActivated() && IsVistaOrHigher()) {
        TCommonMessageManager::WriteError(cRestartAsAdministrator, {ApplicationTitle()});
        return false;
    }
    TProcess process(pFileName);
    Prepare(process, pParameters, pWait, pExecutingPath, pHideWindow, pOperation);
    process.SetKeepHandle(true);
    const bool started = process.Start();
    pProcInfo.hProcess = process.Handle() == INVALID_HANDLE_VALUE ? nullptr : process.Handle();
    pProcInfo.hwnd = process.ParentWindowHandle();
    return started;
}

std::wstring TProcess::TaskDefinition(std::wstring_view pDate, std::wstring_view pAccount, std::wstring_view pFileName,
                                      std::wstring_view pParameters, std::wstring_view pWorkingDirectory)
{
    // Paths and parameters may hold "&" or "<": every value enters the document as text.
    const std::wstring arguments =
        pParameters.empty() ? std::wstring() : L"<Arguments>" + EscapeXmlText(pParameters) + L"</Arguments>";
    const std::wstring folder = pWorkingDirectory.empty()
                                    ? std::wstring()
                                    : L"<WorkingDirectory>" + EscapeXmlText(pWorkingDirectory) + L"</WorkingDirectory>";
    const std::wstring account = EscapeXmlText(pAccount);
    return Format(cTaskDefinition, EscapeXmlText(pDate), account, account, EscapeXmlText(pFileName), arguments, folder);
}

void TProcess::StartNonElevated(std::wstring_view pFileName, std::wstring_view pParameters,
                                std::wstring_view pWorkingDirectory)
{
    const std::wstring account = TSystemAccount::GetUserDomainName() + L"\\" + TUser::GetLoggedOnUser();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::wstring date =
        Format(L"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    const std::wstring taskFile = TProgramFolders::GetTempPath() + cTaskFileName;
    // The declaration names UTF-16, so the file is UTF-16 with its byte-order mark.
    WriteUtf16WithBom(taskFile, TaskDefinition(date, account, pFileName, pParameters, pWorkingDirectory));
    TCommonMessageManager::WriteDebug(cCreatingTask, {});
    const std::wstring task = L" /TN " + QuoteArgument(NewGuidText(), true) + L" ";
    RunSchtasks(task + L"/CREATE /XML " + QuoteArgument(taskFile, true));
    RunSchtasks(task + L"/RUN");
    TCommonMessageManager::WriteDebug(cTaskExecuted, {});
    RunSchtasks(task + L"/DELETE /F");
    DeleteFileW(taskFile.c_str());
    TCommonMessageManager::WriteDebug(cTaskDeleted, {});
}

} // namespace zub
