// The program's crash reporting: it catches what no one else caught (C++ exceptions at the tops of threads and
// windows, access violations and other system exceptions, std::terminate), logs each to the message channel and the
// event log, builds a report with the program's own fields, appends it to "bugreport.zcr", shows an apology instead
// when the program is old, and handles running out of memory by itself.
#pragma once

#include "foundation/core/CallStackTexts.h"
#include "foundation/core/Maker.h"
#include "foundation/process/BugReport.h"

#include <exception>
#include <functional>
#include <string>

namespace zub {

/// The crash reporter's texts; kept together so that they can be translated.
struct TCrashReporterTexts {
    std::wstring TitleBar = L"%appname%";
    std::wstring ExceptionMessage = L"An error occurred in the application.\r\n\r\nTo copy the bug report into "
                                    L"clipboard,\r\nclick on \"show bug report\" and press CTRL+C.";
    std::wstring FrozenMessage = L"The application seems to be frozen";
    std::wstring CorruptModuleMessage = L"The file \"%modname%\" seems to be corrupt!";
    std::wstring SendButton = L"send bug report", SaveButton = L"save bug report", PrintButton = L"print bug report",
                 ShowButton = L"show bug report", ContinueButton = L"continue application",
                 RestartButton = L"restart application", CloseButton = L"close application";
    std::wstring OkButton = L"&OK", DetailsButton = L"&Details";
    std::wstring PleaseWaitTitle = L"Information", PleaseWaitText = L"Please wait a moment...";
    std::wstring BugTrackerTitle = L"%appname%, %exceptMsg%",
                 BugTrackerDescription = L"error details: \r\n%errorDetails%";
    std::wstring MailSubject = L"bug report", MailBody = L"%errordetails%";
    std::wstring SendBoxTitle = L"Sending bug report...", PrepareAttachments = L"Preparing attachments...",
                 MxLookup = L"Searching for mail server...", Connecting = L"Connecting to server...",
                 SendMail = L"Sending mail...", SetFields = L"Setting fields...",
                 SendAttachments = L"Sending attachments...", Finalizing = L"Finalizing...";
    std::wstring SendFailure = L"Sorry, sending the bug report didn't work.";
    std::wstring SendAssistant = L"Send Assistant", ContactForm = L"Contact Information",
                 DetailsForm = L"Error Details";
};

/// How the crash reporter behaves and where reports go.
struct TCrashReporterSettings {
    bool AutoSave = true, AutoSend = false, AutoClipboard = false, SuspendThreads = true, AutoContinue = true;
    bool ListThreads = true, AppendBugReports = true, NoDupExcepts = true;
    bool ShowSendButton = true, ShowShowButton = true, ShowContinueButton = true, ShowRestartButton = true,
         ShowCloseButton = true, ShowSaveButton = false, ShowPrintButton = false;
    bool AttachBugReport = true, AttachBugReportFile = true, DeleteBugReportFile = false, SendInBackground = true;
    bool MailViaMapi = true;
    /// The support address; filled at set-up from the title's first word when empty.
    std::wstring MailAddr;
    /// The sender's address when the user gave one.
    std::wstring SenderAddress;
    std::wstring MailSubject;
    /// Plain HTTP to this host and port; the address is a build-time setting, the port 80.
    std::wstring UploadHost{cWebHost};
    uint16_t UploadPort = 80;
    std::wstring UploadPath = L"/crash-reports";
    /// A relative name is replaced by the error-log path when a report is built.
    std::wstring BugReportFile = L"bugreport.zcr";
};

/// One exception on its way through the reporter.
struct TExceptionInfo {
    std::wstring ClassName;
    std::wstring Message;
    DWORD ThreadId = 0;
    std::vector<void*> Frames;
    bool OutOfMemory = false;
    TBugReport Report;
};

/// What the crash reporter needs of higher layers; each has a safe default.
struct TCrashReporterHooks {
    /// The crash dialog (send, show, continue, restart, close); by default none: the report is only written.
    std::function<void(const TExceptionInfo&)> ShowCrashDialog;
    /// A task-modal message box; returns the button (IDOK, IDABORT, IDRETRY, IDIGNORE).
    std::function<int(const std::wstring& pTitle, const std::wstring& pText, UINT pType)> MessageBox;
    /// An error entry in the Windows event log under pSource.
    std::function<void(const std::wstring& pSource, const std::wstring& pText)> WriteEventLogError;
    /// Ends the program after a system exception that cannot be continued; by default the process exits.
    std::function<void(UINT pExitCode)> Exit;
};

class TExceptionLogUtils : public TCallStackTexts {
public:
    static constexpr int cAgeLimitDays = 180;

    /// Start-up, on the main thread: texts, settings and the destination, then the handlers for unhandled C++
    /// exceptions, system exceptions and std::terminate.
    static void Initialize();
    /// Shutdown: the handlers are removed.
    static void Finalize();
    static void SetHooks(TCrashReporterHooks pHooks);
    static TCrashReporterSettings& Settings();
    static const TCrashReporterTexts& Texts();

    /// From now on exceptions pass without report (the main window calls it when it closes).
    static void TurnOffExceptionLog();
    static bool IsTurnedOff();
    /// "bugreport.zcr" in the program's product folder under the user's application-data folder.
    static std::wstring GetErrorLogPath();
    /// The text shown when memory runs out; any thread.
    static void SetOutOfMemoryMessage(std::wstring pMessage);
    static std::wstring OutOfMemoryMessage();

    /// The program's handler: logs, fills the report's own fields, and sets pHandled when nothing more is to be
    /// shown or saved.
    static void ExceptionHandler(TExceptionInfo& pException, bool& pHandled);
    /// The whole road of one exception: info, handler, saved report, dialog. Returns the info as reported.
    static TExceptionInfo Report(std::exception_ptr pError);
    static TExceptionInfo Report(const EXCEPTION_POINTERS& pPointers);
    /// "Exception Class : ", "Exception Message : ", then one line per frame.
    static std::wstring GetExceptionLogText(const TExceptionInfo& pException);
};

/// The crash dialog's "restart": starts the program again with this process's command line, then ends this
/// process with exit code 1.
[[noreturn]] void RestartAfterCrash();

} // namespace zub
