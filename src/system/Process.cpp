#include "system/Process.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/process/Delay.h"
#include "foundation/text/Path.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"

#include <mutex>
#include <optional>
#include <thread>

namespace zub {

namespace {

constexpr wchar_t cFileNameParameter[] = L"pFileName";
constexpr std::wstring_view cPowerShellArguments = L"-ExecutionPolicy Bypass -NonInteractive -NoProfile -File %s %s";
constexpr std::wstring_view cPowerShellCall =
    L"Filename was identified as PowerShell script. Calling %s with arguments \"%s\"";
constexpr std::wstring_view cNonZeroExitCode = L"ShellExecuteEx() call was succesfull, but exit code was: %d";
constexpr wchar_t cCreateProcessCall[] = L"CreateProcess API call: ";
constexpr wchar_t cCreateProcessFailed[] = L"CreateProcess failed with: ";
constexpr wchar_t cCreateProcessExitCode[] = L"CreateProcess ExitCode is: ";
constexpr wchar_t cPowerShellFolder[] = L"WindowsPowerShell\\v1.0\\powershell.exe";
constexpr DWORD cReadChunk = 2400;
constexpr DWORD cSynchronizeAndTerminate = 0x100001;

int ShowValue(TProcessWindowStyle pStyle)
{
    switch (pStyle) {
    case TProcessWindowStyle::pwsHidden:
        return SW_HIDE;
    case TProcessWindowStyle::pwsMinimized:
        return SW_SHOWMINIMIZED;
    case TProcessWindowStyle::pwsMaximized:
        return SW_SHOWMAXIMIZED;
    default:
        return SW_SHOWNORMAL;
    }
}

/// The name is found as it stands, or in a folder of PATH, also with an extension of PATHEXT.
bool IsFoundOnSearchPath(const std::wstring& pName)
{
    if (FileExistsLong(RemoveEnclosingChar(pName, L'"')))
        return true;
    const auto variable = [](const wchar_t* pName) {
        const DWORD size = GetEnvironmentVariableW(pName, nullptr, 0);
        std::wstring value(size, L'\0');
        value.resize(GetEnvironmentVariableW(pName, value.data(), size));
        return value;
    };
    const std::unique_ptr<TStringList> folders = CreateSplitTrimmedList(variable(L"PATH"), L";");
    const std::unique_ptr<TStringList> extensions = CreateSplitTrimmedList(variable(L"PATHEXT"), L";");
    for (int i = 0; i < folders->Count(); ++i) {
        const std::wstring& folder = (*folders)[i];
        if (folder.empty() || !IsDirectoryPath(folder))
            continue;
        const std::wstring joined = TPath::Combine(folder, pName);
        if (FileExistsLong(joined))
            return true;
        for (int e = 0; e < extensions->Count(); ++e)
            if (FileExistsLong(joined + (*extensions)[e]))
                return true;
    }
    return false;
}

/// Everything the child writes until it closes its end, read on a thread of its own so that neither stream stalls.
class TPipeReader {
public:
    explicit TPipeReader(HANDLE pRead) : fRead(pRead), fThread([this] { Drain(); }) {}
    TPipeReader(const TPipeReader&) = delete;
    TPipeReader& operator=(const TPipeReader&) = delete;
    ~TPipeReader()
    {
        if (fThread.joinable())
            fThread.join();
    }

    /// Waits for the end of the stream; the lines, decoded once from the OEM code page.
    std::vector<std::wstring> Lines()
    {
        fThread.join();
        const int length = MultiByteToWideChar(CP_OEMCP, 0, fBytes.data(), static_cast<int>(fBytes.size()), nullptr, 0);
        std::wstring text(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_OEMCP, 0, fBytes.data(), static_cast<int>(fBytes.size()), text.data(), length);
        while (!text.empty() && text.back() <= L' ')
            text.pop_back();
        std::vector<std::wstring> lines;
        if (text.empty())
            return lines;
        // CR LF, a lone LF and a lone CR each end a line.
        size_t start = 0;
        for (;;) {
            const size_t end = text.find_first_of(L"\r\n", start);
            lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos)
                return lines;
            start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
        }
    }

private:
    void Drain()
    {
        char chunk[cReadChunk];
        DWORD read = 0;
        while (ReadFile(fRead, chunk, cReadChunk, &read, nullptr) && read > 0)
            fBytes.append(chunk, read);
    }

    HANDLE fRead;
    std::string fBytes;
    std::thread fThread;
};

/// One anonymous, inheritable pipe; this process keeps the end it reads or writes from inheritance.
struct TPipe {
    TKernelHandle Read, Write;

    void Create(bool pChildReads)
    {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        EOSError::Check(CreatePipe(&read, &write, &attributes, 0), L"CreatePipe");
        Read.Reset(read);
        Write.Reset(write);
        SetHandleInformation(pChildReads ? write : read, HANDLE_FLAG_INHERIT, 0);
    }
};

/// The start-up information of a child that inherits exactly the handles named, and nothing else this process has
/// marked inheritable: another thread's pipe ends among them, whose reader would then wait for this child too.
class TInheritedHandles {
public:
    explicit TInheritedHandles(std::vector<HANDLE> pHandles) : fHandles(std::move(pHandles))
    {
        if (fHandles.empty())
            return;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        fBuffer.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(fBuffer.data());
        EOSError::Check(InitializeProcThreadAttributeList(list, 1, 0, &size), L"InitializeProcThreadAttributeList");
        fList = list;
        EOSError::Check(UpdateProcThreadAttribute(fList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, fHandles.data(),
                                                  fHandles.size() * sizeof(HANDLE), nullptr, nullptr),
                        L"UpdateProcThreadAttribute");
    }
    TInheritedHandles(const TInheritedHandles&) = delete;
    TInheritedHandles& operator=(const TInheritedHandles&) = delete;
    ~TInheritedHandles()
    {
        if (fList)
            DeleteProcThreadAttributeList(fList);
    }

    /// Whether the child inherits anything at all.
    bool Any() const noexcept { return fList != nullptr; }
    LPPROC_THREAD_ATTRIBUTE_LIST List() const noexcept { return fList; }

private:
    std::vector<HANDLE> fHandles;
    std::vector<std::byte> fBuffer;
    LPPROC_THREAD_ATTRIBUTE_LIST fList = nullptr;
};

bool StartThroughShell(SHELLEXECUTEINFOW& pInfo)
{
    return ShellExecuteExW(&pInfo);
}

TSlimLock gStarterLock;
TShellStarter& InstalledStarter()
{
    static TShellStarter starter = StartThroughShell;
    return starter;
}

/// A copy, so that a starter replaced meanwhile stays alive for the call.
TShellStarter ShellStarter()
{
    const std::lock_guard guard(gStarterLock);
    return InstalledStarter();
}

} // namespace

void SetShellStarter(TShellStarter pStarter)
{
    const std::lock_guard guard(gStarterLock);
    InstalledStarter() = pStarter ? std::move(pStarter) : TShellStarter(StartThroughShell);
}

std::wstring QuoteArgument(std::wstring_view pArgument, bool pAlways)
{
    if (!pAlways && !pArgument.empty() && pArgument.find_first_of(L" \t\"") == std::wstring_view::npos)
        return std::wstring(pArgument);
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t character : pArgument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped; elsewhere they stand as they are.
        quoted.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += character;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

bool IsPowerShellScript(std::wstring_view pFileName)
{
    // Only a script file, not any name that happens to end in "ps1", runs with the execution policy bypassed.
    return RemoveEnclosingChar(pFileName, L'"').ends_with(L".ps1");
}

std::wstring SystemProgramPath(std::wstring_view pProgram)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    const std::wstring system(folder, length);
    if (SameText(pProgram, L"powershell.exe")) {
        std::wstring installed = TPath::Combine(system, cPowerShellFolder);
        if (FileExistsLong(installed))
            return installed;
    }
    return TPath::Combine(system, pProgram);
}

TProcess::TProcess(std::wstring_view pFileName, std::wstring_view pArguments)
{
    SetFileName(pFileName);
    fWorkingDirectory.clear();
    fVerb.clear();
    fArguments = pArguments;
}

TProcess::~TProcess()
{
    if (!fKeepHandle && fHandle != INVALID_HANDLE_VALUE && fHandle)
        CloseHandle(fHandle);
}

void TProcess::SetFileName(std::wstring_view pValue)
{
    if (pValue.empty())
        throw EArgumentNilException(cFileNameParameter);
    const std::wstring folder = TPath::IncludeTrailingPathDelimiter(pValue);
    fFileName = IsDirectoryPath(folder) ? folder : std::wstring(pValue);
    if (fFileName.find(L' ') != std::wstring::npos)
        fFileName = EnsureEnclosingChar(fFileName, L'"');
    if (fWorkingDirectory.empty())
        fWorkingDirectory = TPath::ExtractFilePath(RemoveEnclosingChar(pValue, L'"'));
}

bool TProcess::Start()
{
    if (fUseShellExecute)
        return ShellStart();
    return DirectStart();
}

TWaitResult TProcess::StartAndWaitFor(DWORD pTimeout)
{
    if (!Start())
        return TWaitResult::wrError;
    if (fHandle == INVALID_HANDLE_VALUE || !fHandle)
        return TWaitResult::wrError;
    switch (WaitForSingleObject(fHandle, pTimeout)) {
    case WAIT_OBJECT_0:
        return TWaitResult::wrSignaled;
    case WAIT_ABANDONED:
        return TWaitResult::wrAbandoned;
    case WAIT_TIMEOUT:
        return TWaitResult::wrTimeout;
    default:
        return TWaitResult::wrError;
    }
}

DWORD TProcess::Terminate()
{
    // Without a process the handle is all bits set, which the system reads as this very process.
    if (fHandle == INVALID_HANDLE_VALUE || !fHandle)
        return ERROR_INVALID_HANDLE;
    const DWORD result = Terminate(fHandle, true);
    fHandle = INVALID_HANDLE_VALUE;
    return result;
}

bool TProcess::ShellStart()
{
    try {
        if (IsPowerShellScript(fFileName)) {
            const std::wstring unquoted = RemoveEnclosingChar(fFileName, L'"');
            fArguments = Format(cPowerShellArguments, QuoteArgument(unquoted, true), fArguments);
            fFileName = SystemProgramPath(L"powershell.exe");
            TCommonMessageManager::WriteDebug(cPowerShellCall, {fFileName, fArguments});
        }
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = fVerb.empty() ? nullptr : fVerb.c_str();
        info.lpFile = fFileName.c_str();
        info.lpParameters = fArguments.c_str();
        // An empty folder is not "no folder": the shell is given none, and uses the current one.
        info.lpDirectory = fWorkingDirectory.empty() ? nullptr : fWorkingDirectory.c_str();
        info.nShow = ShowValue(fWindowStyle);
        // The application's windows belong to the main thread; a start on a worker must not create them there.
        TForm* form = nullptr;
        if (TMainThread::IsCurrent()) {
            form = Application().ActiveForm() ? Application().ActiveForm() : Application().MainForm();
            // The shell's questions (the elevation prompt, "open with") then come in front of this window.
            info.hwnd = form ? form->Handle() : nullptr;
        }
        if (!ShellStarter()(info))
            return false;
        fHandle = info.hProcess ? info.hProcess : INVALID_HANDLE_VALUE;
        fProcessID = info.hProcess ? GetProcessId(info.hProcess) : 0;
        if (TMainThread::IsCurrent())
            fParentWindowHandle = form ? form->Handle() : Application().Handle();
        // A document handed to a running program gives no process: nothing to wait for.
        if (!fWait || fHandle == INVALID_HANDLE_VALUE)
            return true;
        while (WaitForSingleObject(fHandle, 50) == WAIT_TIMEOUT)
            Delay(100, TProcessMessages::pmAllMessages);
        GetExitCodeProcess(fHandle, &fExitCode);
        if (fExitCode != 0)
            TCommonMessageManager::WriteDebug(cNonZeroExitCode, {fExitCode});
        CloseHandle(fHandle);
        fHandle = INVALID_HANDLE_VALUE;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TProcess::DirectStart()
{
    if (!IsFoundOnSearchPath(fFileName))
        throw EFileNotFoundException(fFileName);
    std::wstring commandLine = fFileName + L" " + fArguments;
    std::wstring folder = fWorkingDirectory;
    if (folder.empty())
        folder = TPath::ExcludeTrailingPathDelimiter(TPath::ExtractFilePath(RemoveEnclosingChar(fFileName, L'"')));

    const bool redirected = fRedirectStandardInput || fRedirectStandardOutput || fRedirectStandardError;
    TPipe input, output, error;
    PROCESS_INFORMATION process{};
    bool created = false;
    try {
        if (fRedirectStandardInput)
            input.Create(true);
        if (fRedirectStandardOutput)
            output.Create(false);
        if (fRedirectStandardError)
            error.Create(false);
        STARTUPINFOEXW startup{};
        startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | (redirected ? STARTF_USESTDHANDLES : 0);
        startup.StartupInfo.wShowWindow = static_cast<WORD>(ShowValue(fWindowStyle));
        startup.StartupInfo.hStdInput = input.Read.Get();
        startup.StartupInfo.hStdOutput = output.Write.Get();
        startup.StartupInfo.hStdError = error.Write.Get();
        std::vector<HANDLE> childEnds;
        for (const HANDLE end : {input.Read.Get(), output.Write.Get(), error.Write.Get()})
            if (end)
                childEnds.push_back(end);
        const TInheritedHandles inherited(std::move(childEnds));
        startup.lpAttributeList = inherited.List();
        // The extended size only with the extended flag; without it the system reads the plain record.
        startup.StartupInfo.cb = inherited.Any() ? sizeof startup : sizeof startup.StartupInfo;
        TCommonMessageManager::WriteDebug(L"%s", {cCreateProcessCall + commandLine});
        created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inherited.Any(),
                                 NORMAL_PRIORITY_CLASS | (inherited.Any() ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &process);
    } catch (const std::exception& exception) {
        TCommonMessageManager::Write(exception, {});
    }
    const DWORD startError = created ? ERROR_SUCCESS : GetLastError();
    // Nothing is written to the child's input: closing this end at once lets a child that reads it see its end
    // instead of waiting for ever. This process's copies of the output write ends go too, so that the reads end
    // when the child closes its own.
    input.Write.Reset();
    output.Write.Reset();
    error.Write.Reset();
    {
        std::optional<TPipeReader> outputReader, errorReader;
        if (output.Read)
            outputReader.emplace(output.Read.Get());
        if (error.Read)
            errorReader.emplace(error.Read.Get());
        if (outputReader)
            fStandardOutput = outputReader->Lines();
        if (errorReader)
            fStandardError = errorReader->Lines();
    }
    const TKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    if (!created) {
        TCommonMessageManager::WriteDebug(L"%s%d", {cCreateProcessFailed, startError});
        return false;
    }
    if (fWait) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &fExitCode);
        TCommonMessageManager::WriteDebug(L"%s%d", {cCreateProcessExitCode, fExitCode});
    } else {
        fProcessID = process.dwProcessId;
        HANDLE kept = OpenProcess(cSynchronizeAndTerminate, FALSE, process.dwProcessId);
        fHandle = kept ? kept : INVALID_HANDLE_VALUE;
    }
    return true;
}

} // namespace zub
