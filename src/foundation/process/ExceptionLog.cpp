/*
 * Turns C++ exceptions, system exceptions and std::terminate into crash reports. The handlers that
 * Initialize installs end in one of the two Report methods, which fill a TExceptionInfo and pass
 * it to Deliver. Deliver drops a repeat if so configured, lets ExceptionHandler fill in the report
 * and decide, and unless the exception counts as handled adds thread stacks, saves the text and
 * shows the crash dialog. The steps share one process-wide TState. Initialize or SetHooks must run
 * before the first report, because they supply the two default hooks that are called without a
 * test.
 */
#include "foundation/process/ExceptionLog.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/CommandLine.h"
#include "foundation/core/DotNetException.h"
#include "foundation/core/System.h"
#include "foundation/drives/Version.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/messages/MessageManager.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Locks.h"

#include <mutex>
#include <new>
#include <tlhelp32.h>

namespace zub {

namespace {

constexpr std::wstring_view cOutOfMemoryText = L"The application ran out of memory. Please restart %s.";
constexpr std::wstring_view cApologyText =
    L"Please accept our apologies, an error appeared.\r\nPlease check if a newer version of the software is available.";
constexpr std::wstring_view cErrorLogName = L"bugreport.zcr";
// FILETIME counts units of 100 ns: 24 x 3600 s x 10,000,000 per second.
constexpr int64_t cFileTimeTicksPerDay = 864000000000;
const std::wstring cNoCategory;

struct TState {
    TCrashReporterTexts Texts;
    TCrashReporterSettings Settings;
    TCrashReporterHooks Hooks;
    // Atomic because it is read and set without Lock.
    std::atomic<bool> TurnedOff = false;
    TSlimLock Lock; ///< Guards the out-of-memory message, the error-log path and the last reported exception.
    std::wstring OutOfMemoryMessage;
    std::wstring ErrorLogPath;
    std::wstring LastReported;
    // What was installed before Initialize; Finalize puts both handlers back.
    LPTOP_LEVEL_EXCEPTION_FILTER PreviousFilter = nullptr;
    std::terminate_handler PreviousTerminate = nullptr;
    bool Installed = false;
};

TState& State()
{
    static TState state;
    return state;
}

std::wstring ReplaceFirst(std::wstring pText, std::wstring_view pWhat, std::wstring_view pBy)
{
    if (const size_t position = pText.find(pWhat); position != std::wstring::npos)
        pText.replace(position, pWhat.size(), pBy);
    return pText;
}

// pMinDigits pads but does not cut: with 4, the value 7 gives "0007" and 0x12345 gives "12345".
// The buffer has room for the 16 digits of a 64-bit value.
std::wstring Hex(uint64_t pValue, int pMinDigits)
{
    wchar_t text[24];
    swprintf(text, std::size(text), L"%0*llX", pMinDigits, static_cast<unsigned long long>(pValue));
    return text;
}

std::wstring LocalDateTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[40];
    swprintf(text, std::size(text), L"%04u-%02u-%02u, %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond);
    return text;
}

/// The support address: the first word of the title, cut at a hyphen, at the maker's mail domain.
std::wstring SupportAddress()
{
    const std::wstring configured(cSupportMail);
    std::wstring local = ApplicationTitle();
    // For the title "Alpha-Pro Studio" this leaves "Alpha-Pro" and the next line "Alpha"; without
    // a blank or hyphen find returns npos and the text stays whole.
    local = local.substr(0, local.find(L' '));
    local = local.substr(0, local.find(L'-'));
    const size_t at = configured.find(L'@');
    // A title that starts with a blank or hyphen leaves no local part, so the configured address
    // is used unchanged.
    if (local.empty() || at == std::wstring::npos)
        return configured;
    return local + configured.substr(at);
}

bool IsOld()
{
    const std::optional<FILETIME> written = GetFileLastWriteTime(TSystem::GetExecutingFile());
    // An unreadable file time counts as not old, so the report goes its normal way.
    if (!written)
        return false;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // Calendar dates in local time: the file's day number against today's.
    const auto localDay = [](const FILETIME& pTime) {
        FILETIME local{};
        if (!FileTimeToLocalFileTime(&pTime, &local))
            local = pTime;
        // Whole days, not elapsed hours: 23:50 and 00:10 of the next day are one day apart.
        return static_cast<int64_t>(uint64_t(local.dwHighDateTime) << 32 | local.dwLowDateTime) / cFileTimeTicksPerDay;
    };
    // Strictly greater: a file exactly cAgeLimitDays old is not yet old.
    return localDay(now) - localDay(*written) > TExceptionLogUtils::cAgeLimitDays;
}

/// A system error that says memory or system resources ran out: handled like running out of memory.
bool IsOutOfResources(const EException& pError)
{
    // The pointer form of the cast gives null for an exception that is not a system error, instead
    // of throwing.
    const auto* system = dynamic_cast<const EOSError*>(&pError);
    if (!system)
        return false;
    switch (system->Code()) {
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NONPAGED_SYSTEM_RESOURCES:
    case ERROR_PAGED_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_QUOTA:
        return true;
    default:
        return false;
    }
}

int DefaultMessageBox(const std::wstring& pTitle, const std::wstring& pText, UINT pType)
{
    // There is no owner window, so MB_TASKMODAL is what blocks the thread's other top-level
    // windows while the box is open.
    return MessageBoxW(nullptr, pText.c_str(), pTitle.c_str(), pType | MB_TASKMODAL);
}

void DefaultEventLog(const std::wstring& pSource, const std::wstring& pText)
{
    HANDLE source = RegisterEventSourceW(nullptr, pSource.c_str());
    // Without an event source the entry is dropped silently; reporting the crash goes on.
    if (!source)
        return;
    const wchar_t* strings[] = {pText.c_str()};
    ReportEventW(source, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(source);
}

// The order of these calls fixes the order of the header lines. A field set again later, by
// ExceptionHandler for instance, changes its value but keeps its place.
void FillStandardFields(TExceptionInfo& pInfo)
{
    TBugReport& report = pInfo.Report;
    report.SetHeaderField(L"date/time", LocalDateTime());
    // Never filled: the report must not carry who or where.
    report.SetHeaderField(L"computer name", L"");
    report.SetHeaderField(L"user name", L"");
    report.SetHeaderField(L"registered owner", L"");
    report.SetHeaderField(L"operating system", TSystem::GetOSDescription());
    report.SetHeaderField(L"executable", TPath::ExtractFileName(TSystem::GetExecutingFile()));
    report.SetHeaderField(L"version", GetProgramFileVersion());
    // The password is masked before the text enters the report, because the report is saved to a
    // file and handed to the crash dialog.
    report.SetHeaderField(L"command line", TCommandLineText::MaskPassword(TCommandLineText::Current()));
    report.SetHeaderField(L"exception class", pInfo.ClassName);
    report.SetHeaderField(L"exception message", pInfo.Message);
    report.SetHeaderField(L"thread id", std::to_wstring(pInfo.ThreadId));
}

void AddThreadSections(TExceptionInfo& pInfo)
{
    // Uses the frames captured with the exception, so the crashed thread is in the report even
    // when ListThreads is off.
    pInfo.Report.AddSection(L"thread $" + Hex(pInfo.ThreadId, 4) + L" (crashed)", FormatStackFrames(pInfo.Frames));
    if (!State().Settings.ListThreads)
        return;
    TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    // A failed snapshot is INVALID_HANDLE_VALUE rather than null; Release gives it up so that it
    // is not closed as a real handle.
    if (!snapshot || snapshot.Get() == INVALID_HANDLE_VALUE) {
        (void)snapshot.Release();
        return;
    }
    THREADENTRY32 entry{sizeof entry};
    for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry)) {
        // The snapshot lists the threads of the whole system, hence the process test. The crashed
        // thread already has its section, and the running thread cannot suspend itself.
        if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == pInfo.ThreadId ||
            entry.th32ThreadID == GetCurrentThreadId())
            continue;
        // With SuspendThreads off the other threads are still listed, but without addresses.
        const std::vector<void*> frames =
            State().Settings.SuspendThreads ? ThreadStack(entry.th32ThreadID) : std::vector<void*>();
        pInfo.Report.AddSection(L"thread $" + Hex(entry.th32ThreadID, 4), FormatStackFrames(frames));
    }
}

/// Saves, shows and, for a repeated exception, skips; the handler decides first.
void Deliver(TExceptionInfo& pInfo)
{
    TState& state = State();
    // Class, message and innermost address make up the identity, so the same error raised at
    // another place counts as a new one.
    const std::wstring identity = pInfo.ClassName + L"|" + pInfo.Message + L"|" +
                                  (pInfo.Frames.empty() ? std::wstring() : FormatStackFrame(pInfo.Frames[0]));
    {
        // Held for this block only: ExceptionHandler takes the same lock for the log path and the
        // out-of-memory message, and may keep a message box open for long.
        std::lock_guard lock(state.Lock);
        // Compares with the last exception only: the sequence A, A, B, A is reported as A, B, A.
        if (state.Settings.NoDupExcepts && identity == state.LastReported)
            return;
        state.LastReported = identity;
    }
    bool handled = false;
    TExceptionLogUtils::ExceptionHandler(pInfo, handled);
    // Handled means switched off, an old program or out of memory; none of these is saved or shown
    // in the crash dialog.
    if (handled)
        return;
    // Comes after the decision, so other threads are not suspended for a report that is dropped.
    AddThreadSections(pInfo);
    if (state.Settings.AutoSave) {
        // The extra line end leaves a blank line between reports when they are appended to one
        // file. ExceptionHandler has replaced a path that was not rooted by now.
        const std::wstring text = pInfo.Report.Text() + L"\r\n";
        WriteTextFile(state.Settings.BugReportFile, text, state.Settings.AppendBugReports);
    }
    if (state.Hooks.ShowCrashDialog)
        state.Hooks.ShowCrashDialog(pInfo);
}

// An exception that left this function would end in std::terminate, and so in TerminateHandler,
// which calls this function again. A failure while reporting is therefore swallowed.
void HandleUnhandled(std::exception_ptr pError) noexcept
{
    try {
        TExceptionLogUtils::Report(std::move(pError));
    } catch (...) {
    }
}

LONG WINAPI UnhandledExceptionFilter(EXCEPTION_POINTERS* pPointers)
{
    // Same rule as in HandleUnhandled: an error while reporting must not leave the filter, and the
    // Exit hook below still has to run.
    try {
        TExceptionLogUtils::Report(*pPointers);
    } catch (...) {
    }
    if (State().Hooks.Exit)
        State().Hooks.Exit(pPointers->ExceptionRecord->ExceptionCode);
    // Reached when no Exit hook is set or the hook returns; the value tells Windows to end the
    // process without its own error dialog.
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void TerminateHandler()
{
    // std::terminate can also be called with no exception in flight; current_exception is null
    // then, and an EException is made so that there is something to report.
    if (const std::exception_ptr current = std::current_exception())
        HandleUnhandled(current);
    else
        HandleUnhandled(std::make_exception_ptr(EException(L"std::terminate was called")));
    if (State().Hooks.Exit)
        State().Hooks.Exit(3);
    // A terminate handler must not return, and the Exit hook might.
    std::abort();
}

// The name becomes the class name in the report and part of the identity by which Deliver
// recognises a repeat. Codes without a case share one name; their number is then found in the
// message.
std::wstring SystemExceptionName(DWORD pCode)
{
    switch (pCode) {
    case EXCEPTION_ACCESS_VIOLATION:
        return L"EAccessViolation";
    case EXCEPTION_STACK_OVERFLOW:
        return L"EStackOverflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return L"EDivByZero";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return L"EPrivilege";
    case EXCEPTION_IN_PAGE_ERROR:
        return L"EInPageError";
    default:
        return L"EExternalException";
    }
}

} // namespace

// May be called again: texts and the out-of-memory message are rebuilt, while a mail address and
// hooks already set are kept.
void TExceptionLogUtils::Initialize()
{
    TState& state = State();
    state.Texts = {};
    state.OutOfMemoryMessage = ReplaceFirst(std::wstring(cOutOfMemoryText), L"%s", ApplicationTitle());
    if (state.Settings.MailAddr.empty())
        state.Settings.MailAddr = SupportAddress();
    if (!state.Hooks.MessageBox)
        state.Hooks.MessageBox = DefaultMessageBox;
    if (!state.Hooks.WriteEventLogError)
        state.Hooks.WriteEventLogError = DefaultEventLog;
    // A second installation would save this code's own handlers as the previous ones, and Finalize
    // would then restore those instead of the original handlers.
    if (state.Installed)
        return;
    state.Installed = true;
    SetApplicationExceptionHandler(HandleUnhandled);
    state.PreviousFilter = SetUnhandledExceptionFilter(UnhandledExceptionFilter);
    state.PreviousTerminate = std::set_terminate(TerminateHandler);
}

// Undoes Initialize's handlers only; texts, settings and hooks stay. Without a prior Initialize,
// or when called twice, it does nothing.
void TExceptionLogUtils::Finalize()
{
    TState& state = State();
    if (!state.Installed)
        return;
    state.Installed = false;
    SetApplicationExceptionHandler(nullptr);
    SetUnhandledExceptionFilter(state.PreviousFilter);
    std::set_terminate(state.PreviousTerminate);
}

void TExceptionLogUtils::SetHooks(TCrashReporterHooks pHooks)
{
    // These two hooks are called without a test, so an empty one gets its default here.
    // ShowCrashDialog and Exit may stay empty and are tested where they are used.
    if (!pHooks.MessageBox)
        pHooks.MessageBox = DefaultMessageBox;
    if (!pHooks.WriteEventLogError)
        pHooks.WriteEventLogError = DefaultEventLog;
    State().Hooks = std::move(pHooks);
}

// Hands out the live settings, so a change applies from the next report on.
TCrashReporterSettings& TExceptionLogUtils::Settings()
{
    return State().Settings;
}

const TCrashReporterTexts& TExceptionLogUtils::Texts()
{
    return State().Texts;
}

void TExceptionLogUtils::TurnOffExceptionLog()
{
    State().TurnedOff = true;
}

bool TExceptionLogUtils::IsTurnedOff()
{
    return State().TurnedOff;
}

std::wstring TExceptionLogUtils::GetErrorLogPath()
{
    TState& state = State();
    {
        // The lock is given up while the folder is looked up. Two threads may both get that far;
        // each then stores the path it built, and later calls return the stored one.
        std::lock_guard lock(state.Lock);
        if (!state.ErrorLogPath.empty())
            return state.ErrorLogPath;
    }
    // The file name is appended as it is, so the folder must end with a separator.
    const std::wstring path =
        TProgramFolders::GetProductPathForSpecialFolder(CSIDL_APPDATA, L"APPLICATION.TITLE", true) +
        std::wstring(cErrorLogName);
    std::lock_guard lock(state.Lock);
    state.ErrorLogPath = path;
    return path;
}

// An empty message switches the prompt off: ExceptionHandler then treats running out of memory as
// handled without asking.
void TExceptionLogUtils::SetOutOfMemoryMessage(std::wstring pMessage)
{
    std::lock_guard lock(State().Lock);
    State().OutOfMemoryMessage = std::move(pMessage);
}

std::wstring TExceptionLogUtils::OutOfMemoryMessage()
{
    std::lock_guard lock(State().Lock);
    return State().OutOfMemoryMessage;
}

std::wstring TExceptionLogUtils::GetExceptionLogText(const TExceptionInfo& pException)
{
    std::wstring text = L"Exception Class : " + pException.ClassName + L"\r\nException Message : " + pException.Message;
    for (void* frame : pException.Frames) {
        HMODULE module = nullptr;
        // The address itself selects the module. The reference count stays unchanged, so no
        // matching FreeLibrary is needed.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(frame), &module);
        const uintptr_t relative = reinterpret_cast<uintptr_t>(frame) - reinterpret_cast<uintptr_t>(module);
        wchar_t path[MAX_PATH]{};
        GetModuleFileNameW(module, path, MAX_PATH);
        // Relative address, line, module, unit, function and relative line: only the first and the module are known.
        text += L"\r\n" + std::to_wstring(relative) + L"  0 " + TPath::ExtractFileName(path) + L"   +0";
    }
    return text;
}

void TExceptionLogUtils::ExceptionHandler(TExceptionInfo& pException, bool& pHandled)
{
    TState& state = State();
    TMessageManager::Write(L"TExceptionLogUtils.ExceptionHandler: " + pException.Message, TMessageLevel::mlDebug,
                           cNoCategory);
    if (state.TurnedOff) {
        TMessageManager::Write(L"TExceptionLogUtils.ExceptionHandler: Exceptionlog has been turned off.",
                               TMessageLevel::mlDebug, cNoCategory);
        // Makes Deliver stop; apart from the debug messages nothing is written.
        pHandled = true;
        return;
    }
    TMessageManager::Write(L"TExceptionLogUtils.ExceptionHandler: calling \"GetBugReport(true)\"",
                           TMessageLevel::mlDebug, cNoCategory);
    FillStandardFields(pException);
    // Replaces a path that is not rooted in the settings themselves, so later reports use the same
    // file.
    if (!TPath::IsRooted(state.Settings.BugReportFile))
        state.Settings.BugReportFile = GetErrorLogPath();
    TBugReport& report = pException.Report;
    report.SetHeaderField(L"Bitness", TApplicationHelper::GetBitnessText());
    report.SetHeaderField(L"CrashedThreadID", L"$" + Hex(pException.ThreadId, 4));

    const std::wstring name = GetApplicationName();
    // Handled is set without a return: an old program shows the apology and still gets its
    // event-log entry and report fields, but Deliver then saves nothing.
    if (IsOld()) {
        pHandled = true;
        state.Hooks.MessageBox(name, std::wstring(cApologyText), MB_OK | MB_ICONERROR);
    }
    // Stands before the out-of-memory branch, so that case is logged as well, even though it is
    // not saved to the report file.
    state.Hooks.WriteEventLogError(name, GetExceptionLogText(pException));

    if (!pException.OutOfMemory) {
        TDotNetException details;
        // The class test comes first, so .Net details are fetched for these two classes only and
        // an earlier .Net error is not attached to an unrelated exception.
        if ((pException.ClassName == L"EOleException" || pException.ClassName == L"EDotNetException") &&
            TDotNetException::GetLastException(details)) {
            report.SetHeaderField(L".Net Error Message", details.FMessage);
            report.SetHeaderField(L".Net Exception Type", details.FType);
            report.AddSection(L".Net Callstack", details.FCallStack);
        }
        state.Settings.MailSubject = name + L" Error Log V" + GetProgramFileVersion();
        report.SetHeaderField(L"computer name", L"");
        report.SetHeaderField(L"user name", L"");
        report.SetHeaderField(L"registered owner", L"");
        report.SetAdditionalField(L"zub_subject", state.Settings.MailSubject);
        // Without a sender address the support address fills this field too, so it is empty only
        // if both are.
        report.SetAdditionalField(L"zub_customer_email", state.Settings.SenderAddress.empty()
                                                             ? state.Settings.MailAddr
                                                             : state.Settings.SenderAddress);
        report.SetAdditionalField(L"zub_support_email", state.Settings.MailAddr);
        // pHandled is left as it is: still false from Deliver, or true if the program is old.
        return;
    }
    if (const std::wstring message = OutOfMemoryMessage(); !message.empty()) {
        // Abort starts the program anew and does not come back here; Ignore clears the message, so
        // later cases pass without a prompt until one is set again; Retry just goes on and leaves
        // the prompt active.
        switch (state.Hooks.MessageBox(name, message, MB_ABORTRETRYIGNORE | MB_ICONERROR)) {
        case IDABORT:
            RestartAfterCrash();
            break;
        case IDIGNORE:
            SetOutOfMemoryMessage({});
            break;
        default:
            break;
        }
    }
    pHandled = true;
}

// Rethrows the exception to find its type, so pError must not be null. The handler for
// std::bad_alloc has to stand before the one for std::exception, its base class, or the
// OutOfMemory mark would be lost.
TExceptionInfo TExceptionLogUtils::Report(std::exception_ptr pError)
{
    TExceptionInfo info;
    info.ThreadId = GetCurrentThreadId();
    try {
        std::rethrow_exception(pError);
    } catch (const std::bad_alloc& error) {
        info.ClassName = L"EOutOfMemory";
        info.Message = ExceptionMessage(error);
        info.OutOfMemory = true;
    } catch (const EException& error) {
        info.ClassName = std::wstring(error.ClassName());
        info.Message = error.Message();
        info.Frames.assign(error.Stack().Frames().begin(), error.Stack().Frames().end());
        // A system error can mean exhausted memory too; it then takes the prompt branch in
        // ExceptionHandler instead of the report file.
        info.OutOfMemory = IsOutOfResources(error);
    } catch (const std::exception& error) {
        info.ClassName = ExceptionClassName(error);
        info.Message = ExceptionMessage(error);
    } catch (...) {
        info.ClassName = L"Exception";
        info.Message = L"An unknown exception was raised.";
    }
    // An exception that brought no stack gets the current one, which shows where it was reported,
    // not where it was thrown.
    if (info.Frames.empty()) {
        const TStackTrace here = TStackTrace::Capture(0);
        info.Frames.assign(here.Frames().begin(), here.Frames().end());
    }
    Deliver(info);
    // Returned after Deliver, so the caller also sees the report fields filled on the way.
    return info;
}

TExceptionInfo TExceptionLogUtils::Report(const EXCEPTION_POINTERS& pPointers)
{
    TExceptionInfo info;
    info.ThreadId = GetCurrentThreadId();
    const EXCEPTION_RECORD& record = *pPointers.ExceptionRecord;
    info.ClassName = SystemExceptionName(record.ExceptionCode);
    wchar_t message[160];
    // Only with two parameters are both entries valid: the first tells reading (0) from writing,
    // the second is the address that was accessed.
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2)
        swprintf(message, std::size(message), L"Access violation at address %p. %ls of address %p",
                 record.ExceptionAddress, record.ExceptionInformation[0] ? L"Write" : L"Read",
                 reinterpret_cast<void*>(record.ExceptionInformation[1]));
    else
        swprintf(message, std::size(message), L"External exception %08lX at address %p",
                 static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress);
    info.Message = message;
    // Walks from the registers saved at the fault, so the first frame is the faulting instruction
    // and not this handler.
    info.Frames = WalkStack(*pPointers.ContextRecord);
    Deliver(info);
    return info;
}

void RestartAfterCrash()
{
    // A copy, because CreateProcessW may write into the command-line buffer it is given.
    std::wstring commandLine = GetCommandLineW();
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        // Both handles are taken over only to be closed at the end of the block; the new process
        // runs on without them.
        const TKernelHandle thread(process.hThread);
        const TKernelHandle child(process.hProcess);
    }
    // Also reached when the new process could not be started; the current one ends either way and
    // the function does not return.
    ExitProcess(1);
}

} // namespace zub
