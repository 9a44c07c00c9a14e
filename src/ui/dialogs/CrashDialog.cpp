/*
 * Shows the crash report in a modal window and lets the user send it, read it, continue, restart
 * or close. The window is built from the reporter's texts and settings, and its message handler
 * records the choice that ShowCrashDialog then acts on. A send runs on a detached thread that
 * shares a TSendJob with the window: progress comes back as posted messages until the window lets
 * go of the job. A process-wide count of running sends lets a restart or close wait for a limited
 * time. Sending, restarting and closing go through replaceable services.
 */
#include "ui/dialogs/CrashDialog.h"

#include "foundation/files/Files.h"
#include "foundation/process/ExceptionLog.h"
#include "foundation/process/ReportSender.h"
#include "foundation/text/StringUtils.h"
#include "system/MapiMessage.h"
#include "ui/dialogs/CrashSendAssistant.h"
#include "ui/dialogs/DialogEnvironment.h"
#include "ui/dialogs/DialogTemplate.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zub {

namespace {

// These ids start well above the system's own, so that IDCANCEL, which Esc and the window's close
// box send, stays distinct in Command.
enum : WORD {
    cIcon = 100,
    cMessage,
    cStatus,
    cReport,
    cSend = 110,
    cShow,
    cContinue,
    cRestart,
    cClose,
};
// Carries 1 in WPARAM when the report was sent and 0 when it was not.
constexpr UINT cSendDone = WM_APP + 1;
// Carries the TSendStage in WPARAM.
constexpr UINT cSendProgress = WM_APP + 2;
/// How long a restart or close waits for a send still running before it goes on without it.
constexpr auto cSendGrace = std::chrono::seconds(10);

/// Dialog units of the window, collapsed and with the report shown.
/// Five buttons of 74 units with gaps of 4, within margins of 10.
constexpr short cWidth = 406;
// 5 * 74 + 4 * 4 + 2 * 10 gives the 406 of cWidth; a wider button or a sixth one needs a wider
// window.
constexpr short cButtonWidth = 74;
constexpr short cCollapsedHeight = 92;
constexpr short cExpandedHeight = 232;

/// Report text with CR LF, as the edit control needs it.
std::wstring WithCrLf(const std::wstring& pText)
{
    std::wstring text;
    for (size_t i = 0; i < pText.size(); ++i) {
        // Adds a CR only where a line feed has none, so mixed text comes out even: "a\nb\r\nc"
        // becomes "a\r\nb\r\nc" and an existing pair is not doubled.
        if (pText[i] == L'\n' && (i == 0 || pText[i - 1] != L'\r'))
            text += L'\r';
        text += pText[i];
    }
    return text;
}

/// Through the user's mail client, to the support address with the report as text and, when asked, its file
/// attached; an elevated program hands the mail to a copy of itself without elevation. True when it was sent or
/// handed over.
bool MailReport(const TExceptionInfo& pException, const TCrashReporterSettings& pSettings)
{
    try {
        TMapiMessage mail;
        mail.SetMailTo(pSettings.MailAddr);
        mail.SetSubject(pSettings.MailSubject);
        mail.SetBody(pException.Report.Text());
        // The attachment is optional: a missing file is left out and the mail still goes with the
        // report as its text.
        if (pSettings.AttachBugReportFile && FileExistsLong(pSettings.BugReportFile))
            mail.Attachments()->Add(pSettings.BugReportFile);
        mail.Send();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Tries the upload first and turns to mail only when that fails and the settings allow it.
// ssFinalizing is reported only after a success; a failure shows through the return value.
bool DefaultSend(const TExceptionInfo& pException, const TSendProgress& pProgress)
{
    const TCrashReporterSettings& settings = TExceptionLogUtils::Settings();
    pProgress(TSendStage::ssPreparingAttachments);
    pProgress(TSendStage::ssConnecting);
    bool sent = TReportSender::Upload(pException, settings);
    if (!sent && settings.MailViaMapi) {
        pProgress(TSendStage::ssSendingMail);
        sent = MailReport(pException, settings);
    }
    if (sent)
        pProgress(TSendStage::ssFinalizing);
    return sent;
}

// Fills each empty service with its default, so callers can invoke all three without testing them
// first.
TCrashDialogServices WithDefaults(TCrashDialogServices pServices)
{
    if (!pServices.Send)
        pServices.Send = DefaultSend;
    if (!pServices.Restart)
        pServices.Restart = RestartAfterCrash;
    if (!pServices.Close)
        pServices.Close = [] { ExitProcess(1); };
    return pServices;
}

TCrashDialogServices& Services()
{
    // Built at the first use and shared by the whole process; SetCrashDialogServices replaces its
    // content.
    static TCrashDialogServices services = WithDefaults({});
    return services;
}

/// The sends still running, so that a restart or close can give them a moment.
class TPendingSends {
public:
    void Started()
    {
        const std::lock_guard lock(fLock);
        ++fCount;
    }
    void Ended()
    {
        {
            const std::lock_guard lock(fLock);
            --fCount;
        }
        fEnded.notify_all();
    }
    bool WaitFor(std::chrono::milliseconds pTimeout)
    {
        std::unique_lock lock(fLock);
        // The condition is tested before waiting, so with no send running this returns true at
        // once, and a wake-up while another send still runs does not end the wait. False means
        // that the time ran out.
        return fEnded.wait_for(lock, pTimeout, [this] { return fCount == 0; });
    }

private:
    std::mutex fLock;
    std::condition_variable fEnded;
    int fCount = 0;
};

TPendingSends& PendingSends()
{
    static TPendingSends sends;
    return sends;
}

/// One send in the background. It owns its copy of the report, so that it may outlive the dialog: closing the
/// dialog only stops the messages to it, and never waits for the network.
class TSendJob {
public:
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): a report of an exception, not one to raise
    TSendJob(HWND pWindow, TExceptionInfo pException) : fWindow(pWindow), fException(std::move(pException)) {}

    const TExceptionInfo& Exception() const noexcept { return fException; }
    void Post(UINT pMessage, WPARAM pWParam)
    {
        // The lock is held across the post, not just the test. Once Release has returned, the
        // worker can therefore post nothing more to a window that may be about to disappear.
        const std::lock_guard lock(fLock);
        if (fWindow)
            PostMessageW(fWindow, pMessage, pWParam, 0);
    }
    void Release()
    {
        const std::lock_guard lock(fLock);
        fWindow = nullptr;
    }

private:
    std::mutex fLock;
    HWND fWindow;
    // Const and owned by the job, so the worker reads it without the lock.
    const TExceptionInfo fException;
};

// Keeps a reference to the caller's report, which is enough because Run is modal; only a send,
// which may last longer, takes a copy.
class TCrashWindow {
public:
    explicit TCrashWindow(const TExceptionInfo& pException) : fException(pException) {}

    TCrashDialogChoice Run()
    {
        const TCrashReporterTexts& texts = TExceptionLogUtils::Texts();
        const TCrashReporterSettings& settings = TExceptionLogUtils::Settings();
        const std::wstring name = TExceptionLogUtils::GetApplicationName();
        TDialogTemplate layout(ReplaceOrdinalAll(texts.TitleBar, L"%appname%", name), cWidth, cCollapsedHeight);
        layout.Item(cIcon, TDialogTemplate::cStaticClass, L"", SS_ICON | WS_VISIBLE, 10, 10, 21, 20);
        layout.Item(cMessage, TDialogTemplate::cStaticClass,
                    ReplaceOrdinalAll(texts.ExceptionMessage, L"%appname%", name), SS_LEFT | SS_NOPREFIX | WS_VISIBLE,
                    42, 10, cWidth - 52, 40);
        layout.Item(cStatus, TDialogTemplate::cStaticClass, L"", SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 42, 52,
                    cWidth - 52, 10);
        const struct {
            WORD Id;
            const std::wstring& Caption;
            bool Shown;
        } buttons[] = {
            {cSend, texts.SendButton, settings.ShowSendButton},
            {cShow, texts.ShowButton, settings.ShowShowButton},
            {cContinue, texts.ContinueButton, settings.ShowContinueButton},
            {cRestart, texts.RestartButton, settings.ShowRestartButton},
            {cClose, texts.CloseButton, settings.ShowCloseButton},
        };
        short x = 10;
        // Hidden buttons leave no gap, since x moves on only for those shown. With all five the
        // left edges are 10, 88, 166, 244 and 322, and the last ends at 396, the right margin.
        // Without the send button, the show button starts at 10.
        for (const auto& button : buttons) {
            if (!button.Shown)
                continue;
            const DWORD style = WS_VISIBLE | WS_TABSTOP | (button.Id == cContinue ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            layout.Item(button.Id, TDialogTemplate::cButtonClass, button.Caption, style, x, 68, cButtonWidth, 15);
            x += cButtonWidth + 4;
        }
        // Created without WS_VISIBLE and placed at 90, near the lower edge of the collapsed
        // window; ShowReport reveals it. Its height is 232 - 98 = 134, so it ends at 224 and
        // leaves 8 units below it in the expanded window.
        layout.Item(cReport, TDialogTemplate::cEditClass, WithCrLf(fException.Report.Text()),
                    ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10, 90,
                    cWidth - 20, cExpandedHeight - 98);
        // The object travels as the init parameter, from which Procedure finds it again. The
        // dialog's own result is ignored: the answer is in fChoice, which stays cdContinue if the
        // window could not be created.
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), GetActiveWindow(), Procedure,
                                reinterpret_cast<LPARAM>(this));
        return fChoice;
    }

private:
    static INT_PTR CALLBACK Procedure(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
    {
        auto* self = DialogObject<TCrashWindow>(pWindow, pMessage, pLParam);
        // Windows sends some messages before WM_INITDIALOG, when no object belongs to the window
        // yet.
        if (!self)
            return FALSE;
        try {
            return self->Handle(pWindow, pMessage, pWParam, pLParam);
        } catch (...) {
            // The crash dialog must never raise into the reporter.
            return FALSE;
        }
    }

    INT_PTR Handle(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
    {
        switch (pMessage) {
        case WM_INITDIALOG:
            SendDlgItemMessageW(pWindow, cIcon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)),
                                0);
            return TRUE;
        case WM_COMMAND:
            Command(pWindow, LOWORD(pWParam));
            return TRUE;
        case cSendProgress:
            SetDlgItemTextW(
                pWindow, cStatus,
                (TExceptionLogUtils::Texts().SendBoxTitle + L" " + SendStageText(static_cast<TSendStage>(pWParam)))
                    .c_str());
            return TRUE;
        // Letting go of the finished job clears fSend, which allows another attempt. After a
        // failure the send button is enabled again and the failure text shown; after a success the
        // status is emptied and the button stays disabled.
        case cSendDone:
            Released();
            SetDlgItemTextW(pWindow, cStatus, pWParam ? L"" : TExceptionLogUtils::Texts().SendFailure.c_str());
            EnableWindow(GetDlgItem(pWindow, cSend), pWParam ? FALSE : TRUE);
            return TRUE;
        case WM_DESTROY:
            // Covers a window destroyed without passing through End; after End this second call
            // finds no job and does nothing.
            Released();
            return FALSE;
        default:
            (void)pLParam;
            return FALSE;
        }
    }

    void Command(HWND pWindow, WORD pId)
    {
        switch (pId) {
        case cSend:
            StartSending(pWindow);
            break;
        case cShow:
            ShowReport(pWindow);
            break;
        case cContinue:
        case IDCANCEL:
            End(pWindow, TCrashDialogChoice::cdContinue);
            break;
        case cRestart:
            End(pWindow, TCrashDialogChoice::cdRestart);
            break;
        case cClose:
            End(pWindow, TCrashDialogChoice::cdClose);
            break;
        default:
            break;
        }
    }

    void ShowReport(HWND pWindow)
    {
        RECT size{0, 0, cWidth, cExpandedHeight};
        // Turns dialog units into pixels for this window's font, which the window functions below
        // need.
        MapDialogRect(pWindow, &size);
        RECT window{};
        GetWindowRect(pWindow, &window);
        RECT client{};
        GetClientRect(pWindow, &client);
        // The height of title bar and borders, which SetWindowPos includes but the template size
        // does not. A window of 190 pixels with a client area of 160 gives 30 to add.
        const int frame = (window.bottom - window.top) - client.bottom;
        SetWindowPos(pWindow, nullptr, 0, 0, window.right - window.left, size.bottom + frame,
                     SWP_NOMOVE | SWP_NOZORDER);
        HWND report = GetDlgItem(pWindow, cReport);
        ShowWindow(report, SW_SHOW);
        // Selected and focused, so that Ctrl+C copies the whole report.
        SendMessageW(report, EM_SETSEL, 0, -1);
        SetFocus(report);
        // Disabled only after the focus has moved to the report: a focused button that is disabled
        // would leave the keyboard without a target.
        EnableWindow(GetDlgItem(pWindow, cShow), FALSE);
    }

    void StartSending(HWND pWindow)
    {
        // One send at a time; fSend is set from here until the result arrives or the window ends.
        if (fSend)
            return;
        // The assistant asks who sends and what happened; cancelling it sends nothing.
        const std::optional<TSendAssistantAnswer> answer = RunSendAssistant(pWindow);
        if (!answer)
            return;
        // The user's answers go into a copy, so the caller's report stays as it was and a later
        // attempt starts from it again.
        TExceptionInfo toSend = fException;
        ApplySendAssistantAnswer(*answer, toSend, TExceptionLogUtils::Settings());
        fSend = std::make_shared<TSendJob>(pWindow, std::move(toSend));
        EnableWindow(GetDlgItem(pWindow, cSend), FALSE);
        SetDlgItemTextW(pWindow, cStatus, TExceptionLogUtils::Texts().SendBoxTitle.c_str());
        // Counted before the thread starts; otherwise a quick restart or close could find a count
        // of zero and not wait for this send.
        PendingSends().Started();
        // The thread holds its own share of the job, which keeps the report alive after the window
        // drops its share. The send service is copied here too, so replacing the services later
        // does not affect a send already under way.
        std::thread([job = fSend, send = Services().Send] {
            bool sent = false;
            // An exception that left the thread function would terminate the process, so any
            // failure becomes an unsent report. The lines after the catch then still post the
            // result and lower the count.
            try {
                sent = send(job->Exception(),
                            [&job](TSendStage pStage) { job->Post(cSendProgress, static_cast<WPARAM>(pStage)); });
            } catch (...) {
                sent = false;
            }
            job->Post(cSendDone, sent ? 1 : 0);
            PendingSends().Ended();
        }).detach();
    }

    /// The dialog no longer hears of the send; it goes on in the background.
    void Released()
    {
        if (fSend)
            fSend->Release();
        fSend.reset();
    }

    void End(HWND pWindow, TCrashDialogChoice pChoice)
    {
        // The choice is stored and the job let go before the dialog ends, so a send still running
        // has no window left to post to.
        fChoice = pChoice;
        Released();
        EndDialog(pWindow, 1);
    }

    const TExceptionInfo& fException;
    TCrashDialogChoice fChoice = TCrashDialogChoice::cdContinue;
    std::shared_ptr<TSendJob> fSend;
};

} // namespace

// Returns the services that were in force, so a caller can put them back later. Any member left
// empty gets its default, and an entirely empty argument restores all the defaults.
TCrashDialogServices SetCrashDialogServices(TCrashDialogServices pServices)
{
    TCrashDialogServices previous = std::move(Services());
    Services() = WithDefaults(std::move(pServices));
    return previous;
}

std::wstring SendStageText(TSendStage pStage)
{
    const TCrashReporterTexts& texts = TExceptionLogUtils::Texts();
    switch (pStage) {
    case TSendStage::ssPreparingAttachments:
        return texts.PrepareAttachments;
    case TSendStage::ssMxLookup:
        return texts.MxLookup;
    case TSendStage::ssConnecting:
        return texts.Connecting;
    case TSendStage::ssSendingMail:
        return texts.SendMail;
    case TSendStage::ssSettingFields:
        return texts.SetFields;
    case TSendStage::ssSendingAttachments:
        return texts.SendAttachments;
    case TSendStage::ssFinalizing:
        return texts.Finalizing;
    }
    // Reached only by a value outside the enumeration; the status line then shows just the title.
    return {};
}

bool WaitForPendingSends(std::chrono::milliseconds pTimeout)
{
    return PendingSends().WaitFor(pTimeout);
}

TCrashDialogChoice RunCrashDialog(const TExceptionInfo& pException)
{
    TCrashWindow window(pException);
    return window.Run();
}

void ShowCrashDialog(const TExceptionInfo& pException)
{
    // An automated run has nobody to answer: the report is saved and logged only.
    if (DialogEnvironment().NoGui())
        return;
    const TCrashDialogChoice choice = RunCrashDialog(pException);
    // A report on its way gets a moment before the process ends; the window is gone meanwhile.
    if (choice != TCrashDialogChoice::cdContinue)
        WaitForPendingSends(cSendGrace);
    // Acts on the choice whether or not the wait succeeded: its result is not used, so a stuck
    // send delays a restart or close by ten seconds at most. Continue returns at once and leaves a
    // running send in the background.
    switch (choice) {
    case TCrashDialogChoice::cdRestart:
        Services().Restart();
        break;
    case TCrashDialogChoice::cdClose:
        Services().Close();
        break;
    case TCrashDialogChoice::cdContinue:
        break;
    }
}

} // namespace zub
