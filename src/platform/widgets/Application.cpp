#include "platform/widgets/Application.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ExceptionHandler.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/DispatchStack.h"
#include "platform/widgets/Form.h"

namespace zub {

namespace {

constexpr wchar_t cApplicationWindowClass[] = L"TZubApplication";
constexpr UINT cFreeReleasedMessage = WM_APP + 0x101;

/// The monitor's own resolution where the system tells it (shcore, from Windows 8.1 on), else the system's.
int MonitorPpi(HMONITOR pMonitor)
{
    using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const TGetDpiForMonitor getDpi = [] {
        HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shcore ? reinterpret_cast<TGetDpiForMonitor>(GetProcAddress(shcore, "GetDpiForMonitor")) : nullptr;
    }();
    constexpr int cEffectiveDpi = 0;
    UINT x = 0;
    UINT y = 0;
    if (getDpi && SUCCEEDED(getDpi(pMonitor, cEffectiveDpi, &x, &y)) && x > 0)
        return static_cast<int>(x);
    return static_cast<int>(GetDpiForSystem());
}

BOOL CALLBACK CollectMonitor(HMONITOR pMonitor, HDC, LPRECT, LPARAM pData)
{
    MONITORINFO info{sizeof(info)};
    if (!GetMonitorInfoW(pMonitor, &info))
        return TRUE;
    TMonitor monitor{pMonitor, info.rcMonitor, info.rcWork, (info.dwFlags & MONITORINFOF_PRIMARY) != 0, 96};
    monitor.PixelsPerInch = MonitorPpi(pMonitor);
    reinterpret_cast<std::vector<TMonitor>*>(pData)->push_back(monitor);
    return TRUE;
}

TMonitor DescribeMonitor(HMONITOR pMonitor)
{
    std::vector<TMonitor> one;
    CollectMonitor(pMonitor, nullptr, nullptr, reinterpret_cast<LPARAM>(&one));
    return one.empty() ? TMonitor{} : one.front();
}

struct TTaskWindowSearch {
    HWND Except;
    std::vector<HWND> Disabled;
};

BOOL CALLBACK DisableTaskWindow(HWND pWindow, LPARAM pData)
{
    auto& search = *reinterpret_cast<TTaskWindowSearch*>(pData);
    if (pWindow != search.Except && IsWindowVisible(pWindow) && IsWindowEnabled(pWindow)) {
        EnableWindow(pWindow, FALSE);
        search.Disabled.push_back(pWindow);
    }
    return TRUE;
}

} // namespace

TDisabledWindows& TDisabledWindows::operator=(TDisabledWindows&& pOther) noexcept
{
    if (this != &pOther) {
        Restore();
        fWindows = std::move(pOther.fWindows);
    }
    return *this;
}

void TDisabledWindows::Restore() noexcept
{
    for (auto it = fWindows.rbegin(); it != fWindows.rend(); ++it)
        if (IsWindow(*it))
            EnableWindow(*it, TRUE);
    fWindows.clear();
}

TApplication& Application()
{
    static TApplication application;
    return application;
}

TApplication::TApplication()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring title = path;
    title = title.substr(title.find_last_of(L'\\') + 1);
    fTitle = title.substr(0, title.find_last_of(L'.'));
    // Exceptions of timers, queued calls and threads come here too while the program installs no handler.
    SetDefaultExceptionHandler([this](const std::exception_ptr& pError) { Report(pError); });
}

TApplication::~TApplication()
{
    SetDefaultExceptionHandler(nullptr);
    fReleased.clear();
    while (!fOwnedForms.empty()) {
        std::unique_ptr<TForm> last = std::move(fOwnedForms.back());
        fOwnedForms.pop_back();
        last.reset();
    }
    if (fHintWindow)
        DestroyWindow(fHintWindow);
    if (fHandle)
        DestroyWindow(fHandle);
}

HWND TApplication::Handle()
{
    if (!fHandle) {
        WNDCLASSEXW windowClass{sizeof(windowClass)};
        windowClass.lpfnWndProc = &TApplication::WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = cApplicationWindowClass;
        RegisterClassExW(&windowClass);
        fHandle = CreateWindowExW(WS_EX_TOOLWINDOW, cApplicationWindowClass, fTitle.c_str(), WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        EOSError::Check(fHandle != nullptr, L"Creating the application window");
    }
    return fHandle;
}

LRESULT CALLBACK TApplication::WindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    if (pMessage == cFreeReleasedMessage) {
        Application().FreeReleased();
        return 0;
    }
    return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> pForm)
{
    TForm& form = *pForm;
    fOwnedForms.push_back(std::move(pForm));
    if (!fMainForm)
        fMainForm = &form;
    form.EnsureCreated();
}

bool TApplication::ReleaseForm(TForm& pForm)
{
    const auto owned = std::ranges::find_if(fOwnedForms, [&](const auto& pOwned) { return pOwned.get() == &pForm; });
    if (owned == fOwnedForms.end())
        return false;
    std::unique_ptr<TForm> form = std::move(*owned);
    fOwnedForms.erase(owned);
    FreeLater(std::move(form));
    return true;
}

TWidget* TApplication::ActiveControl() const noexcept
{
    return TWidget::FromHandle(GetFocus());
}

void TApplication::FormCreated(TForm& pForm)
{
    fForms.push_back(&pForm);
}

void TApplication::FormDestroyed(TForm& pForm) noexcept
{
    std::erase(fForms, &pForm);
    if (fMainForm == &pForm)
        fMainForm = nullptr;
    if (fActiveForm == &pForm)
        fActiveForm = nullptr;
    // A form freed by its owner's code is no longer ours to free.
    for (auto& owned : fOwnedForms)
        if (owned.get() == &pForm)
            (void)owned.release();
    std::erase(fOwnedForms, nullptr);
}

void TApplication::FormActivated(TForm* pForm) noexcept
{
    fActiveForm = pForm;
}

void TApplication::Run()
{
    if (fMainForm && fShowMainForm)
        fMainForm->Show();
    while (!fTerminated)
        HandleMessage();
}

void TApplication::ProcessMessages()
{
    MSG message;
    while (ProcessMessage(message)) {
    }
}

void TApplication::HandleMessage()
{
    MSG message;
    if (!ProcessMessage(message)) {
        Idle();
        if (!fTerminated)
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

bool TApplication::ProcessMessage(MSG& pMessage)
{
    if (!PeekMessageW(&pMessage, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (pMessage.message == WM_QUIT) {
        fTerminated = true;
        return true;
    }
    try {
        if (fOnMessage && fOnMessage(pMessage))
            return true;
        if (TWidget* target = TWidget::FindFromHandle(pMessage.hwnd)) {
            if (TForm* form = target->ParentForm(); form && form->HandleAllocated()) {
                if (form->PreTranslateMessage(pMessage))
                    return true;
            }
        }
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
    TranslateMessage(&pMessage);
    DispatchMessageW(&pMessage);
    return true;
}

void TApplication::Idle()
{
    try {
        if (fOnIdle)
            fOnIdle();
        TActionList::UpdateAll();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::Terminate()
{
    if (!fTerminated)
        PostQuitMessage(0);
    fTerminated = true;
}

void TApplication::FreeLater(std::unique_ptr<TWidget> pWidget)
{
    if (!pWidget)
        return;
    fReleased.push_back(std::move(pWidget));
    if (!fReleasePosted) {
        fReleasePosted = PostMessageW(Handle(), cFreeReleasedMessage, 0, 0) != FALSE;
    }
}

void TApplication::FreeReleased()
{
    fReleasePosted = false;
    // A control whose handler is still running (it opened a modal loop, say) waits for the next round.
    std::vector<std::unique_ptr<TWidget>> waiting;
    std::vector<std::unique_ptr<TWidget>> released = std::move(fReleased);
    for (auto& widget : released) {
        const TWidget* raw = widget.get();
        if (TDispatchStack::Contains([raw](const TWidget& pWidget) { return raw->ContainsWidget(pWidget); }))
            waiting.push_back(std::move(widget));
    }
    for (auto& widget : released) {
        try {
            widget.reset();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    for (auto& widget : waiting)
        FreeLater(std::move(widget));
}

TDisabledWindows TApplication::DisableTaskWindows(HWND pExcept)
{
    TTaskWindowSearch search{pExcept, {}};
    EnumThreadWindows(GetCurrentThreadId(), &DisableTaskWindow, reinterpret_cast<LPARAM>(&search));
    return TDisabledWindows(std::move(search.Disabled));
}

void TApplication::ModalStarted()
{
    ++fModalLevel;
    if (fModalLevel == 1 && fOnModalBegin)
        fOnModalBegin();
}

void TApplication::ModalFinished()
{
    --fModalLevel;
    if (fModalLevel == 0 && fOnModalEnd)
        fOnModalEnd();
}

void TApplication::HandleException(const std::exception_ptr& pError) noexcept
{
    // One path for all: the program's installed handler (the crash report) when there is one, else Report.
    HandleApplicationException(pError);
}

void TApplication::Report(const std::exception_ptr& pError) noexcept
{
    if (!pError)
        return;
    if (fOnException) {
        try {
            fOnException(pError);
            return;
        } catch (...) {
            // The handler itself failed: fall back to the plain report of the original exception.
        }
    }
    ShowException(pError);
}

void TApplication::ShowException(std::exception_ptr pError) noexcept
{
    std::wstring text = L"Unknown error";
    try {
        std::rethrow_exception(std::move(pError));
    } catch (const std::exception& error) {
        text = ExceptionMessage(error);
    } catch (...) {
    }
    HWND owner = fActiveForm && fActiveForm->HandleAllocated() ? fActiveForm->HandleIfAllocated() : nullptr;
    MessageBoxW(owner, text.c_str(), fTitle.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::SetScreenCursor(HCURSOR pCursor)
{
    fScreenCursor = pCursor;
    POINT point;
    GetCursorPos(&point);
    // Shows the new cursor at once, not only at the next mouse move.
    ::SetCursor(pCursor ? pCursor : LoadCursorW(nullptr, IDC_ARROW));
    if (HWND window = WindowFromPoint(point))
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

TFont TApplication::IconFont() const
{
    // At 96 dpi, as the forms that take it are laid out; they scale it with themselves.
    if (fIconFont)
        return *fIconFont;
    LOGFONTW font{};
    if (!SystemParametersInfoForDpi(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0, 96))
        return TFont::Desktop();
    return TFont(font);
}

void TApplication::SetHint(std::wstring pHint)
{
    if (pHint == fHint)
        return;
    fHint = std::move(pHint);
    if (fOnHint)
        fOnHint();
}

void TApplication::HintMouseMoved(TWidget& pWidget, const MSG& pMessage)
{
    const bool show = pWidget.ShowHint() && !pWidget.Hint().empty();
    if (pMessage.hwnd != fHintControl) {
        if (!fHintWindow && show) {
            fHintWindow = CreateWindowExW(
                WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
            SendMessageW(fHintWindow, TTM_SETDELAYTIME, TTDT_AUTOPOP, fHintHidePause);
        }
        if (fHintWindow) {
            // One tool at a time: the control under the mouse, identified by its window. The parent is the one it
            // had when added, as the control may be gone by now.
            TTTOOLINFOW tool{sizeof(tool), TTF_IDISHWND, fHintParent, reinterpret_cast<UINT_PTR>(fHintControl)};
            if (fHintControl)
                SendMessageW(fHintWindow, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            if (show) {
                tool.hwnd = GetParent(pMessage.hwnd);
                tool.uId = reinterpret_cast<UINT_PTR>(pMessage.hwnd);
                tool.lpszText = const_cast<wchar_t*>(pWidget.Hint().c_str());
                SendMessageW(fHintWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            }
        }
        fHintControl = show ? pMessage.hwnd : nullptr;
        fHintParent = show ? GetParent(pMessage.hwnd) : nullptr;
    }
    if (fHintWindow && fHintControl)
        SendMessageW(fHintWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&pMessage));
    SetHint(pWidget.Hint());
}

bool TApplication::HelpCommand(UINT pCommand, ULONG_PTR pData)
{
    bool callHelp = true;
    bool result = false;
    if (fOnHelp)
        result = fOnHelp(pCommand, pData, callHelp);
    if (callHelp && !fHelpFile.empty() && fMainForm && fMainForm->HandleAllocated())
        result = WinHelpW(fMainForm->HandleIfAllocated(), fHelpFile.c_str(), pCommand, pData) != FALSE;
    return result;
}

bool TApplication::ExecuteAction(TBasicAction& pAction)
{
    if (fActiveForm && fActiveForm->ExecuteAction(pAction))
        return true;
    if (fMainForm && fMainForm != fActiveForm && fMainForm->ExecuteAction(pAction))
        return true;
    return fOnActionExecute && fOnActionExecute(pAction);
}

std::vector<TMonitor> TApplication::Monitors()
{
    std::vector<TMonitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

TMonitor TApplication::MonitorOf(HWND pWindow)
{
    return DescribeMonitor(MonitorFromWindow(pWindow, MONITOR_DEFAULTTONEAREST));
}

TMonitor TApplication::PrimaryMonitor()
{
    return DescribeMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

TWaitCursor::TWaitCursor() : fPrevious(Application().ScreenCursor())
{
    // A shared system cursor: every load answers the same handle.
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    fShown = fPrevious != wait;
    if (fShown)
        Application().SetScreenCursor(wait);
}

TWaitCursor::~TWaitCursor()
{
    if (fShown)
        Application().SetScreenCursor(fPrevious);
}

} // namespace zub
