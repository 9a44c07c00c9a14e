// The one place that starts other programs: documents and links through the shell, programs elevated ("runas"),
// console tools with their output captured, PowerShell scripts, and a program started without elevation through a
// temporary scheduled task; and questions about running processes.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/SyncEvent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

enum class TProcessWindowStyle : uint8_t { pwsNormal, pwsHidden, pwsMinimized, pwsMaximized };
ZUB_ENUM_INFO(TProcessWindowStyle, pwsNormal, pwsHidden, pwsMinimized, pwsMaximized)

enum class TElevationType : uint8_t { elDefault, elFull, elLimited, elUnknown };
ZUB_ENUM_INFO(TElevationType, elDefault, elFull, elLimited, elUnknown)

/// A program file that neither exists nor is found on the search path.
class EFileNotFoundException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EFileNotFoundException)
    using EException::EException;
};

/// One argument as the system's command-line parser reads it back: quoted when it holds blanks, tabs or quotes, is
/// empty or pAlways is set, with quotes and the backslashes before them escaped. Every command line here is built
/// with it.
std::wstring QuoteArgument(std::wstring_view pArgument, bool pAlways = false);
/// A file name (quotes removed) that the shell start hands to PowerShell: one ending in ".ps1", with case.
bool IsPowerShellScript(std::wstring_view pFileName);
/// A program of the system folder by its full path ("cmd.exe" gives C:\Windows\System32\cmd.exe).
std::wstring SystemProgramPath(std::wstring_view pProgram);

/// The elevation type of a process's token (elUnknown when it cannot be read). Replaceable for tests: the test host
/// runs every process as a full administrator.
using TElevationTypeReader = std::function<TElevationType(HANDLE pProcessHandle)>;
/// An empty reader restores the system's own.
void SetElevationTypeReader(TElevationTypeReader pReader);

/// Runs "schtasks.exe" with the arguments, waited and hidden; True when it was started. Replaceable for tests.
using TSchtasksRunner = std::function<bool(std::wstring_view pArguments)>;
/// An empty runner restores the system's own.
void SetSchtasksRunner(TSchtasksRunner pRunner);

/// The shell's start call (ShellExecuteExW); True when it started. Replaceable for tests: a document handed to a
/// program that is already running starts with no process handle, which the test host cannot bring about.
using TShellStarter = std::function<bool(SHELLEXECUTEINFOW& pInfo)>;
/// An empty starter restores the system's own.
void SetShellStarter(TShellStarter pStarter);

/// A process to start: configured through its properties, started once, freed. Belongs to the thread using it.
class TProcess {
public:
    /// EArgumentNilException for an empty file name.
    explicit TProcess(std::wstring_view pFileName, std::wstring_view pArguments = {});
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;
    /// Closes Handle unless KeepHandle.
    ~TProcess();

    const std::wstring& FileName() const noexcept { return fFileName; }
    /// A folder gets its trailing backslash, a name with blanks double quotes; an empty working folder becomes the
    /// name's folder. EArgumentNilException for an empty name.
    void SetFileName(std::wstring_view pValue);
    const std::wstring& WorkingDirectory() const noexcept { return fWorkingDirectory; }
    void SetWorkingDirectory(std::wstring pValue) { fWorkingDirectory = std::move(pValue); }
    TProcessWindowStyle WindowStyle() const noexcept { return fWindowStyle; }
    void SetWindowStyle(TProcessWindowStyle pValue) noexcept { fWindowStyle = pValue; }
    /// '' is the default verb.
    const std::wstring& Verb() const noexcept { return fVerb; }
    void SetVerb(std::wstring pValue) { fVerb = std::move(pValue); }
    const std::wstring& Arguments() const noexcept { return fArguments; }
    void SetArguments(std::wstring pValue) { fArguments = std::move(pValue); }
    bool Wait() const noexcept { return fWait; }
    void SetWait(bool pValue) noexcept { fWait = pValue; }
    /// INVALID_HANDLE_VALUE when there is none.
    HANDLE Handle() const noexcept { return fHandle; }
    void SetHandle(HANDLE pValue) noexcept { fHandle = pValue; }
    bool KeepHandle() const noexcept { return fKeepHandle; }
    void SetKeepHandle(bool pValue) noexcept { fKeepHandle = pValue; }
    HWND ParentWindowHandle() const noexcept { return fParentWindowHandle; }
    DWORD ProcessID() const noexcept { return fProcessID; }
    /// 0xFFFFFFFF until a waited start.
    DWORD ExitCode() const noexcept { return fExitCode; }
    bool UseShellExecute() const noexcept { return fUseShellExecute; }
    void SetUseShellExecute(bool pValue) noexcept { fUseShellExecute = pValue; }
    /// The redirections apply to a direct start only.
    bool RedirectStandardInput() const noexcept { return fRedirectStandardInput; }
    void SetRedirectStandardInput(bool pValue) noexcept { fRedirectStandardInput = pValue; }
    bool RedirectStandardOutput() const noexcept { return fRedirectStandardOutput; }
    void SetRedirectStandardOutput(bool pValue) noexcept { fRedirectStandardOutput = pValue; }
    bool RedirectStandardError() const noexcept { return fRedirectStandardError; }
    void SetRedirectStandardError(bool pValue) noexcept { fRedirectStandardError = pValue; }
    const std::vector<std::wstring>& StandardOutput() const noexcept { return fStandardOutput; }
    const std::vector<std::wstring>& StandardError() const noexcept { return fStandardError; }

    /// Through the shell when UseShellExecute, else directly. A direct start raises EFileNotFoundException for a
    /// program that neither exists nor lies on the search path.
    bool Start();
    /// Start, then a wait of at most pTimeout ms on Handle; meant for objects without Wait.
    TWaitResult StartAndWaitFor(DWORD pTimeout);
    /// Terminates the process behind Handle and closes it; 6 when there is no handle.
    DWORD Terminate();

    // Starting programs.
    static bool Start(std::wstring_view pFileName, std::wstring_view pParameters, bool pWait,
                      std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation);
    /// As the next one; pHandle receives the process handle, which the caller closes.
    static bool Start(std::wstring_view pFileName, HANDLE& pHandle, std::wstring_view pParameters, bool pWait,
                      std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation);
    /// A shell start keeping the handle, whose handle and window reach pProcInfo; refused for "runas" with
    /// " /NOADMINCHECK " by a standard user while user account control is off.
    static bool Start(std::wstring_view pFileName, SHELLEXECUTEINFOW& pProcInfo, std::wstring_view pParameters,
                      bool pWait, std::wstring_view pExecutingPath, bool pHideWindow, std::wstring_view pOperation);
    /// Starts the program without elevation through a temporary scheduled task, which is deleted afterwards.
    static void StartNonElevated(std::wstring_view pFileName, std::wstring_view pParameters,
                                 std::wstring_view pWorkingDirectory);
    /// The task definition that StartNonElevated writes.
    static std::wstring TaskDefinition(std::wstring_view pDate, std::wstring_view pAccount, std::wstring_view pFileName,
                                       std::wstring_view pParameters, std::wstring_view pWorkingDirectory);

    // Running processes.
    /// The file name (no folder) of the process; '' when none.
    static std::wstring GetFileName(DWORD pProcessID);
    /// The ID of the process of that name (compared with the full path when the name has a folder); 0xFFFFFFFF when
    /// none.
    static DWORD GetPID(std::wstring_view pProcessName);
    /// Names of the running processes with their IDs as objects; a filter other than "*" keeps the equal ones.
    static bool GetNameAndPIDList(TStringList& pResultList, std::wstring_view pProcessNameFilter);
    /// 0 on failure; the caller closes the handle.
    static HANDLE GetHandle(DWORD pProcessID, DWORD pAccessRights);
    static HANDLE GetHandle(std::wstring_view pProcessName);
    /// The working-set size in bytes; 0 on failure.
    static uint64_t GetMemoryUsage(HANDLE pHandle);
    static uint64_t GetMemoryUsage(std::wstring_view pProcessName);
    static uint64_t GetMemoryUsage();
    /// A handle that is signalled means ended, whatever the exit code.
    static bool IsRunning(HANDLE pProcessHandle);
    static bool IsRunning(std::wstring_view pProcessName);
    static bool IsRunning(DWORD pProcessID);
    /// 0, or the Windows error code of the step that failed (126 for no process of that name).
    static DWORD GetUserAndDomain(std::wstring_view pProcessName, std::wstring& pUserName, std::wstring& pDomain);
    static DWORD GetUserAndDomain(HANDLE pHandle, std::wstring& pUserName, std::wstring& pDomain);
    /// 259 while it runs; 0xFFFFFFFF when it cannot be read.
    static DWORD GetExitCode(HANDLE pHandle);
    /// Terminates with exit code 1 and waits for the end; 0 or the error code of the failed step. INVALID_HANDLE_VALUE
    /// (the handle of no process, which the system reads as this one) and a null handle give 6.
    static DWORD Terminate(HANDLE pHandle, bool pCloseHandle);
    static DWORD Terminate(DWORD pProcessID);
    /// A negative ID is no process: 87.
    static DWORD Terminate(int32_t pProcessID);
    static DWORD Terminate(std::wstring_view pProcessName);
    static TElevationType GetElevationType(HANDLE pProcessHandle, bool pCloseHandle);
    /// Only elFull; INVALID_HANDLE_VALUE stands for this process.
    static bool IsElevated(HANDLE pProcessHandle = INVALID_HANDLE_VALUE, bool pCloseHandle = false);

private:
    bool ShellStart();
    bool DirectStart();

    std::wstring fFileName;
    std::wstring fWorkingDirectory;
    std::wstring fVerb;
    std::wstring fArguments;
    TProcessWindowStyle fWindowStyle = TProcessWindowStyle::pwsNormal;
    bool fWait = false;
    HANDLE fHandle = INVALID_HANDLE_VALUE;
    bool fKeepHandle = false;
    HWND fParentWindowHandle = reinterpret_cast<HWND>(-1);
    DWORD fProcessID = 0;
    DWORD fExitCode = 0xFFFFFFFF;
    bool fUseShellExecute = true;
    bool fRedirectStandardInput = false;
    bool fRedirectStandardOutput = false;
    bool fRedirectStandardError = false;
    std::vector<std::wstring> fStandardOutput;
    std::vector<std::wstring> fStandardError;
};

} // namespace zub
