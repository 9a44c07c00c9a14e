// The application object: the message loop and the modal loops' pump, the forms and which one is active, the
// program's title and icon, the screen cursor, hints, help, and the handler that every exception escaping an
// event ends in.
#pragma once

#include "platform/widgets/Font.h"
#include "platform/widgets/WidgetTypes.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zub {

class TForm;
class TWidget;
class TBasicAction;

/// One monitor of the desktop.
struct TMonitor {
    HMONITOR Handle = nullptr;
    RECT Bounds{};
    RECT WorkArea{};
    bool Primary = false;
    int PixelsPerInch = 96;
};

/// Windows that another window's modal state disabled, enabled again at destruction.
class TDisabledWindows {
public:
    TDisabledWindows() = default;
    explicit TDisabledWindows(std::vector<HWND> pWindows) : fWindows(std::move(pWindows)) {}
    TDisabledWindows(TDisabledWindows&& pOther) noexcept : fWindows(std::move(pOther.fWindows)) {}
    TDisabledWindows& operator=(TDisabledWindows&& pOther) noexcept;
    TDisabledWindows(const TDisabledWindows&) = delete;
    TDisabledWindows& operator=(const TDisabledWindows&) = delete;
    ~TDisabledWindows() { Restore(); }
    void Restore() noexcept;

private:
    std::vector<HWND> fWindows;
};

class TApplication {
public:
    using TExceptionHandler = std::function<void(std::exception_ptr pError)>;
    /// A help request: a WinHelp command and its data. Set pCallHelp false when it was dealt with.
    using THelpHandler = std::function<bool(UINT pCommand, ULONG_PTR pData, bool& pCallHelp)>;

    TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    const std::wstring& Title() const noexcept { return fTitle; }
    void SetTitle(std::wstring pTitle) { fTitle = std::move(pTitle); }
    HICON Icon() const noexcept { return fIcon; }
    void SetIcon(HICON pIcon) noexcept { fIcon = pIcon; }
    /// A hidden window of the application's own: target of its posted work and owner of nothing visible.
    HWND Handle();

    // Forms.
    /// Makes a form owned by the application; the first one made this way becomes the main form.
    template <class T, class... TArgs>
    T& CreateForm(TArgs&&... pArgs)
    {
        auto form = std::make_unique<T>(std::forward<TArgs>(pArgs)...);
        T& result = *form;
        AdoptForm(std::move(form));
        return result;
    }
    /// Frees a form made by CreateForm after the messages now waiting; false when the application does not own it.
    bool ReleaseForm(TForm& pForm);
    TForm* MainForm() const noexcept { return fMainForm; }
    void SetMainForm(TForm* pForm) noexcept { fMainForm = pForm; }
    /// Every form that exists, in the order of their construction.
    const std::vector<TForm*>& Forms() const noexcept { return fForms; }
    TForm* ActiveForm() const noexcept { return fActiveForm; }
    /// The control that has the keyboard focus, when it is one of ours.
    TWidget* ActiveControl() const noexcept;
    bool ShowMainForm() const noexcept { return fShowMainForm; }
    void SetShowMainForm(bool pShow) noexcept { fShowMainForm = pShow; }

    // Loop.
    /// Shows the main form (unless ShowMainForm is off) and handles messages until Terminate.
    void Run();
    /// Handles the messages that are waiting, then returns.
    void ProcessMessages();
    /// Handles one message, or waits for one after the idle work when none is waiting.
    void HandleMessage();
    void Terminate();
    bool Terminated() const noexcept { return fTerminated; }
    /// Sees every message of the loop first; returning true stops it there.
    void SetOnMessage(std::function<bool(MSG& pMessage)> pHandler) { fOnMessage = std::move(pHandler); }
    void SetOnIdle(std::function<void()> pHandler) { fOnIdle = std::move(pHandler); }
    /// Frees pWidget after the message being handled now.
    void FreeLater(std::unique_ptr<TWidget> pWidget);

    // Modal state.
    /// Disables every enabled, visible top-level window of this thread except pExcept, without a loop.
    TDisabledWindows DisableTaskWindows(HWND pExcept);
    void ModalStarted();
    void ModalFinished();
    int ModalLevel() const noexcept { return fModalLevel; }
    void SetOnModalBegin(std::function<void()> pHandler) { fOnModalBegin = std::move(pHandler); }
    void SetOnModalEnd(std::function<void()> pHandler) { fOnModalEnd = std::move(pHandler); }

    // Exceptions.
    /// Where every exception that leaves an event handler ends; never throws. It goes the way of all uncaught
    /// exceptions (HandleApplicationException): to the program's installed handler, else to Report.
    void HandleException(const std::exception_ptr& pError) noexcept;
    /// The application's own report while the program installs no handler: OnException, else ShowException.
    void Report(const std::exception_ptr& pError) noexcept;
    void SetOnException(TExceptionHandler pHandler) { fOnException = std::move(pHandler); }
    /// The default report: a message box with the exception's text.
    void ShowException(std::exception_ptr pError) noexcept;

    // Cursor, hints, help.
    /// The cursor that overrides every control's own; nullptr: none.
    HCURSOR ScreenCursor() const noexcept { return fScreenCursor; }
    void SetScreenCursor(HCURSOR pCursor);
    const std::wstring& Hint() const noexcept { return fHint; }
    void SetHint(std::wstring pHint);
    /// The font of captions beside icons: the system's icon-title font until the program sets its own.
    TFont IconFont() const;
    void SetIconFont(std::optional<TFont> pFont) { fIconFont = std::move(pFont); }
    void SetOnHint(std::function<void()> pHandler) { fOnHint = std::move(pHandler); }
    /// The mouse moved over pWidget (pMessage is its WM_MOUSEMOVE): the hint follows it, and the application's one
    /// tool tip shows it when the control asks for that.
    void HintMouseMoved(TWidget& pWidget, const MSG& pMessage);
    /// The application's tool tip window; null until a hint first needs it.
    HWND HintWindow() const noexcept { return fHintWindow; }
    int HintHidePause() const noexcept { return fHintHidePause; }
    void SetHintHidePause(int pMilliseconds) noexcept { fHintHidePause = pMilliseconds; }
    const std::wstring& HelpFile() const noexcept { return fHelpFile; }
    void SetHelpFile(std::wstring pFile) { fHelpFile = std::move(pFile); }
    void SetOnHelp(THelpHandler pHandler) { fOnHelp = std::move(pHandler); }
    /// Hands a help command to the help handler; true when it was handled.
    bool HelpCommand(UINT pCommand, ULONG_PTR pData);
    bool HelpContext(int pContext) { return HelpCommand(HELP_CONTEXT, static_cast<ULONG_PTR>(pContext)); }

    // Actions.
    /// Offers an action to the active form, then the main form, then OnActionExecute; true when one took it.
    bool ExecuteAction(TBasicAction& pAction);
    void SetOnActionExecute(std::function<bool(TBasicAction& pAction)> pHandler)
    {
        fOnActionExecute = std::move(pHandler);
    }

    // Monitors.
    static std::vector<TMonitor> Monitors();
    static TMonitor MonitorOf(HWND pWindow);
    static TMonitor PrimaryMonitor();

    // Bookkeeping of the forms; called by TForm.
    void FormCreated(TForm& pForm);
    void FormDestroyed(TForm& pForm) noexcept;
    void FormActivated(TForm* pForm) noexcept;

private:
    void AdoptForm(std::unique_ptr<TForm> pForm);
    bool ProcessMessage(MSG& pMessage);
    void Idle();
    void FreeReleased();
    static LRESULT CALLBACK WindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam);

    std::wstring fTitle;
    HICON fIcon = nullptr;
    HWND fHandle = nullptr;
    std::vector<TForm*> fForms;
    std::vector<std::unique_ptr<TForm>> fOwnedForms;
    TForm* fMainForm = nullptr;
    TForm* fActiveForm = nullptr;
    bool fShowMainForm = true;
    bool fTerminated = false;
    int fModalLevel = 0;
    std::vector<std::unique_ptr<TWidget>> fReleased;
    bool fReleasePosted = false;
    HCURSOR fScreenCursor = nullptr;
    std::wstring fHint;
    std::optional<TFont> fIconFont;
    HWND fHintWindow = nullptr;
    HWND fHintControl = nullptr;
    HWND fHintParent = nullptr;
    int fHintHidePause = 2500;
    std::wstring fHelpFile;
    TExceptionHandler fOnException;
    THelpHandler fOnHelp;
    std::function<bool(MSG&)> fOnMessage;
    std::function<void()> fOnIdle, fOnHint, fOnModalBegin, fOnModalEnd;
    std::function<bool(TBasicAction&)> fOnActionExecute;
};

/// The one application object of the process (made on first use, main thread only).
TApplication& Application();

/// Shows the hourglass over the whole application while it exists; nests, and one inside another costs nothing.
class TWaitCursor {
public:
    TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
    ~TWaitCursor();

private:
    HCURSOR fPrevious;
    bool fShown;
};

} // namespace zub
