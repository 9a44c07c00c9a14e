#include "ui/dialogs/CrashDialog.h"

#include "foundation/files/Files.h"
#include "foundation/process/ReportSender.h"
#include "platform/runtime/Handle.h"
#include "system/MapiMessage.h"
#include "ui/dialogs/DialogEnvironment.h"

#include <thread>

namespace zub {

namespace {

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
constexpr UINT cSendDone = WM_APP + 1;

/// Dialog units of the window, collapsed and with the report shown.
/// Five buttons of 74 units with gaps of 4, within margins of 10.
constexpr short cWidth = 406;
constexpr short cButtonWidth = 74;
constexpr short cCollapsedHeight = 92;
constexpr short cExpandedHeight = 232;

std::wstring ReplaceAll(std::wstring pText, std::wstring_view pWhat, std::wstring_view pBy)
{
    for (size_t at = pText.find(pWhat); at != std::wstring::npos; at = pText.find(pWhat, at + pBy.size()))
        pText.replace(at, pWhat.size(), pBy);
    return pText;
}

/// Report text with CR LF, as the edit control needs it.
std::wstring WithCrLf(const std::wstring& pText)
{
    std::wstring text;
    for (size_t i = 0; i < pText.size(); ++i) {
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
        if (pSettings.AttachBugReportFile && FileExistsLong(pSettings.BugReportFile))
            mail.Attachments()->Add(pSettings.BugReportFile);
        mail.Send();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DefaultSend(const TExceptionInfo& pException)
{
    const TCrashReporterSettings& settings = TExceptionLogUtils::Settings();
    return TReportSender::Upload(pException, settings) || (settings.MailViaMapi && MailReport(pException, settings));
}

void DefaultRestart()
{
    std::wstring commandLine = GetCommandLineW();
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        const TKernelHandle thread(process.hThread);
        const TKernelHandle child(process.hProcess);
    }
    ExitProcess(1);
}

TCrashDialogServices WithDefaults(TCrashDialogServices pServices)
{
    if (!pServices.Send)
        pServices.Send = DefaultSend;
    if (!pServices.Restart)
        pServices.Restart = DefaultRestart;
    if (!pServices.Close)
        pServices.Close = [] { ExitProcess(1); };
    return pServices;
}

TCrashDialogServices& Services()
{
    static TCrashDialogServices services = WithDefaults({});
    return services;
}

/// A dialog template built in memory, item by item.
class TTemplate {
public:
    TTemplate(const std::wstring& pTitle, short pWidth, short pHeight)
    {
        DLGTEMPLATE dialog{};
        dialog.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        dialog.cx = pWidth;
        dialog.cy = pHeight;
        Add(&dialog, sizeof dialog);
        fWords.push_back(0); // no menu
        fWords.push_back(0); // the standard class
        Text(pTitle);
        fWords.push_back(8);
        Text(L"MS Shell Dlg");
    }
    void Item(WORD pId, WORD pClass, std::wstring_view pText, DWORD pStyle, short pX, short pY, short pCx, short pCy)
    {
        if (fWords.size() % 2)
            fWords.push_back(0);
        DLGITEMTEMPLATE item{};
        item.style = WS_CHILD | pStyle;
        item.x = pX;
        item.y = pY;
        item.cx = pCx;
        item.cy = pCy;
        item.id = pId;
        Add(&item, sizeof item);
        fWords.push_back(0xFFFF);
        fWords.push_back(pClass);
        Text(pText);
        fWords.push_back(0);
        ++reinterpret_cast<DLGTEMPLATE*>(fWords.data())->cdit;
    }
    const DLGTEMPLATE* Get() const noexcept { return reinterpret_cast<const DLGTEMPLATE*>(fWords.data()); }

private:
    void Add(const void* pData, size_t pBytes)
    {
        const size_t at = fWords.size();
        fWords.resize(at + (pBytes + 1) / 2);
        std::memcpy(fWords.data() + at, pData, pBytes);
    }
    void Text(std::wstring_view pText)
    {
        for (const wchar_t character : pText)
            fWords.push_back(static_cast<WORD>(character));
        fWords.push_back(0);
    }

    std::vector<WORD> fWords;
};

constexpr WORD cButtonClass = 0x0080;
constexpr WORD cEditClass = 0x0081;
constexpr WORD cStaticClass = 0x0082;

class TCrashWindow {
public:
    explicit TCrashWindow(const TExceptionInfo& pException) : fException(pException) {}

    TCrashDialogChoice Run()
    {
        const TCrashReporterTexts& texts = TExceptionLogUtils::Texts();
        const TCrashReporterSettings& settings = TExceptionLogUtils::Settings();
        const std::wstring name = TExceptionLogUtils::GetApplicationName();
        TTemplate layout(ReplaceAll(texts.TitleBar, L"%appname%", name), cWidth, cCollapsedHeight);
        layout.Item(cIcon, cStaticClass, L"", SS_ICON | WS_VISIBLE, 10, 10, 21, 20);
        layout.Item(cMessage, cStaticClass, ReplaceAll(texts.ExceptionMessage, L"%appname%", name),
                    SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 42, 10, cWidth - 52, 40);
        layout.Item(cStatus, cStaticClass, L"", SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 42, 52, cWidth - 52, 10);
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
        for (const auto& button : buttons) {
            if (!button.Shown)
                continue;
            const DWORD style = WS_VISIBLE | WS_TABSTOP | (button.Id == cContinue ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            layout.Item(button.Id, cButtonClass, button.Caption, style, x, 68, cButtonWidth, 15);
            x += cButtonWidth + 4;
        }
        layout.Item(cReport, cEditClass, WithCrLf(fException.Report.Text()),
                    ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10, 90,
                    cWidth - 20, cExpandedHeight - 98);
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), GetActiveWindow(), Procedure,
                                reinterpret_cast<LPARAM>(this));
        return fChoice;
    }

private:
    static INT_PTR CALLBACK Procedure(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
    {
        if (pMessage == WM_INITDIALOG)
            SetWindowLongPtrW(pWindow, DWLP_USER, pLParam);
        auto* self = reinterpret_cast<TCrashWindow*>(GetWindowLongPtrW(pWindow, DWLP_USER));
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
        case cSendDone:
            Joined();
            SetDlgItemTextW(pWindow, cStatus, pWParam ? L"" : TExceptionLogUtils::Texts().SendFailure.c_str());
            EnableWindow(GetDlgItem(pWindow, cSend), pWParam ? FALSE : TRUE);
            return TRUE;
        case WM_DESTROY:
            Joined();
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
        MapDialogRect(pWindow, &size);
        RECT window{};
        GetWindowRect(pWindow, &window);
        RECT client{};
        GetClientRect(pWindow, &client);
        const int frame = (window.bottom - window.top) - client.bottom;
        SetWindowPos(pWindow, nullptr, 0, 0, window.right - window.left, size.bottom + frame,
                     SWP_NOMOVE | SWP_NOZORDER);
        HWND report = GetDlgItem(pWindow, cReport);
        ShowWindow(report, SW_SHOW);
        // Selected and focused, so that Ctrl+C copies the whole report.
        SendMessageW(report, EM_SETSEL, 0, -1);
        SetFocus(report);
        EnableWindow(GetDlgItem(pWindow, cShow), FALSE);
    }

    void StartSending(HWND pWindow)
    {
        if (fSender.joinable())
            return;
        EnableWindow(GetDlgItem(pWindow, cSend), FALSE);
        SetDlgItemTextW(pWindow, cStatus, TExceptionLogUtils::Texts().SendBoxTitle.c_str());
        fSender = std::thread([this, pWindow, send = Services().Send] {
            bool sent = false;
            try {
                sent = send(fException);
            } catch (...) {
                sent = false;
            }
            PostMessageW(pWindow, cSendDone, sent ? 1 : 0, 0);
        });
    }

    void Joined()
    {
        if (fSender.joinable())
            fSender.join();
    }

    void End(HWND pWindow, TCrashDialogChoice pChoice)
    {
        fChoice = pChoice;
        Joined();
        EndDialog(pWindow, 1);
    }

    const TExceptionInfo& fException;
    TCrashDialogChoice fChoice = TCrashDialogChoice::cdContinue;
    std::thread fSender;
};

} // namespace

TCrashDialogServices SetCrashDialogServices(TCrashDialogServices pServices)
{
    TCrashDialogServices previous = std::move(Services());
    Services() = WithDefaults(std::move(pServices));
    return previous;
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
    switch (RunCrashDialog(pException)) {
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
