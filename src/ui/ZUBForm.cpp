#include "ui/ZUBForm.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/messages/Debug.h"
#include "foundation/messages/MessageManager.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/process/ExceptionLog.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/PopupMenu.h"
#include "system/Process.h"
#include "system/StandardOptions.h"
#include "system/UpdateStatusAction.h"
#include "ui/ControlRoutines.h"
#include "ui/SplashScreen.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace zub {

namespace {

constexpr wchar_t cNoHelpFile[] = L"There is no help file set for this project";
constexpr wchar_t cPlacementSuffix[] = L"WindowPlacement";
constexpr UINT cHelpPartialKey = 0x105;
constexpr UINT cHtmlHelpDisplayTopic = 0x0000;
constexpr UINT cHtmlHelpDisplayIndex = 0x0002;
constexpr UINT cHtmlHelpContext = 0x000F;

bool gCommandLineParsed = false;

/// The process's one mutex named after the application, made by the first form and kept until the process ends, so
/// that installers can tell that the program runs.
void CreateRunningMutex()
{
    static TKernelHandle mutex;
    if (!mutex)
        mutex.Reset(CreateMutexW(nullptr, FALSE, Application().Title().c_str()));
}

THtmlHelpCall& HtmlHelpCall()
{
    static THtmlHelpCall call;
    return call;
}

HWND CallSystemHtmlHelp(HWND pCaller, const std::wstring& pFile, UINT pCommand, DWORD_PTR pData)
{
    using THtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    static THtmlHelpW htmlHelp = [] {
        // From the system folder only, never from the program's folder or the working folder.
        HMODULE module = LoadLibraryExW(L"hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return module ? reinterpret_cast<THtmlHelpW>(GetProcAddress(module, "HtmlHelpW")) : nullptr;
    }();
    return htmlHelp ? htmlHelp(pCaller, pFile.c_str(), pCommand, pData) : nullptr;
}

/// The help file of the application, made absolute against the program's folder: a relative name is never looked up
/// in the current folder of an elevated process. Once absolute it stays as it is, so later forms add nothing; a
/// relative name set later is resolved by the next form.
void ResolveHelpFile()
{
    const std::wstring& file = Application().HelpFile();
    if (!file.empty() && !IsAbsolutePath(file))
        Application().SetHelpFile(TPath::IncludeTrailingPathDelimiter(TProgramFolders::GetExecutingModuleDir()) + file);
}

void InvalidateAll(TWidget& pControl)
{
    pControl.Invalidate();
    for (TWidget* child : pControl.Children())
        InvalidateAll(*child);
}

bool HasExactly(TShiftState pShift, std::initializer_list<TShift> pKeys)
{
    TShiftState wanted = 0;
    for (TShift key : pKeys)
        wanted |= static_cast<TShiftState>(key);
    constexpr TShiftState cModifiers = static_cast<TShiftState>(TShift::Shift) | static_cast<TShiftState>(TShift::Alt) |
                                       static_cast<TShiftState>(TShift::Ctrl);
    return (pShift & cModifiers) == wanted;
}

void ShowHelpWith(int pContext, const std::wstring& pKeyword)
{
    TApplication& application = Application();
    if (application.HelpFile().empty())
        throw EInvalidOperation(cNoHelpFile);
    bool handled = false;
    if (pContext > 0)
        handled = application.HelpCommand(HELP_CONTEXT, static_cast<ULONG_PTR>(pContext));
    if (!handled && !pKeyword.empty())
        handled = application.HelpCommand(cHelpPartialKey, reinterpret_cast<ULONG_PTR>(pKeyword.c_str()));
    if (!handled)
        application.HelpCommand(0, 0);
}

} // namespace

std::optional<WINDOWPLACEMENT> PlacementFromBytes(std::span<const std::byte> pBytes)
{
    if (pBytes.size() != sizeof(WINDOWPLACEMENT))
        return std::nullopt;
    WINDOWPLACEMENT placement;
    std::memcpy(&placement, pBytes.data(), sizeof placement);
    return placement;
}

TPlacementBytes PlacementToBytes(const WINDOWPLACEMENT& pPlacement)
{
    TPlacementBytes bytes;
    std::memcpy(bytes.data(), &pPlacement, sizeof pPlacement);
    return bytes;
}

void SetHtmlHelpCall(THtmlHelpCall pCall)
{
    HtmlHelpCall() = std::move(pCall);
}

bool HtmlHelpHandler(UINT pCommand, ULONG_PTR pData, bool& pCallHelp)
{
    UINT command = pCommand;
    if (pCommand == HELP_CONTEXT || pCommand == HELP_CONTEXTPOPUP)
        command = cHtmlHelpContext;
    else if (pCommand == cHelpPartialKey)
        command = cHtmlHelpDisplayIndex; // HTML Help has no partial-key command: its index shows the keyword
    else if (pCommand == 0)
        command = cHtmlHelpDisplayTopic;
    const std::wstring& file = Application().HelpFile();
    if (HtmlHelpCall())
        HtmlHelpCall()(nullptr, file, command, pData);
    else
        CallSystemHtmlHelp(nullptr, file, command, pData);
    pCallHelp = false;
    return true;
}

void ShowHelpFor(TWidget* pControl)
{
    TWidget* control = pControl ? pControl : Application().ActiveControl();
    while (control && control->HelpContext() == 0 && control->HelpKeyword().empty() && control->Parent())
        control = control->Parent();
    if (control)
        ShowHelpWith(control->HelpContext(), control->HelpKeyword());
    else
        ShowHelpWith(0, {});
}

void ShowHelpFor(TAction& pAction)
{
    if (auto* pages = dynamic_cast<TPageControl*>(Application().ActiveControl())) {
        ShowHelpFor(pages->ActivePage() ? static_cast<TWidget*>(pages->ActivePage()) : pages);
        return;
    }
    ShowHelpWith(std::max(pAction.HelpContext(), 0), pAction.HelpKeyword());
}

void ShowHelpFor(const TMenuItem& pItem)
{
    ShowHelpWith(std::max(pItem.HelpContext(), 0), {});
}

TZUBForm::TZUBForm()
{
    CreateRunningMutex();
    SetKeyPreview(true);
    // Forms are laid out at 96 dots per inch; below 100 there is nothing to scale.
    if (TApplication::PrimaryMonitor().PixelsPerInch < 100)
        SetScaled(false);
}

TZUBForm::~TZUBForm()
{
    if (Application().MainForm() == this)
        TExceptionLogUtils::TurnOffExceptionLog();
}

bool TZUBForm::CommandLineParsed() noexcept
{
    return gCommandLineParsed;
}

void TZUBForm::ResetCommandLineParsed() noexcept
{
    gCommandLineParsed = false;
}

int TZUBForm::SpaceWidth()
{
    if (fSpaceWidth <= 0)
        fSpaceWidth = MeasureSpace().cx;
    return fSpaceWidth;
}

int TZUBForm::SpaceHeight()
{
    if (fSpaceHeight <= 0)
        fSpaceHeight = MeasureSpace().cy;
    return fSpaceHeight;
}

SIZE TZUBForm::MeasureSpace()
{
    TForm* mainForm = Application().MainForm();
    TWidget& source = mainForm ? static_cast<TWidget&>(*mainForm) : *this;
    SIZE size{};
    HWND window = source.Handle();
    HDC dc = GetDC(window);
    if (!dc)
        return size;
    auto release = TScopeGuard([&] { ReleaseDC(window, dc); });
    HGDIOBJ previous = SelectObject(dc, source.Font().Handle());
    GetTextExtentPoint32W(dc, L" ", 1, &size);
    SelectObject(dc, previous);
    return size;
}

void TZUBForm::ParseCommandLine()
{
    HandleStandardOptions();
}

void TZUBForm::DoStatusUpdate(TUpdateActionLevel pUpdateLevel, const std::wstring& pHintText)
{
    if (fOnStatusUpdate)
        fOnStatusUpdate(*this, pUpdateLevel, pHintText);
}

void TZUBForm::OpenConfigFile()
{
    TZubGlobalOptions* options = TZubGlobalOptions::Instance();
    if (options && !options->XMLFileName().empty())
        TProcess::Start(options->XMLFileName(), {}, false, {}, false, L"edit");
}

void TZUBForm::HelpButtonClick(TWidget&)
{
    ShowHelp(*this);
}

void TZUBForm::ShowHelp(TWidget& pSender)
{
    ShowHelpFor(&pSender);
}

void TZUBForm::ShowHint(TWidget&) {}

void TZUBForm::Maximize()
{
    WINDOWPLACEMENT placement{sizeof placement};
    GetWindowPlacement(Handle(), &placement);
    placement.showCmd = SW_SHOWMAXIMIZED;
    ApplyPlacement(placement);
}

void TZUBForm::Minimize()
{
    WINDOWPLACEMENT placement{sizeof placement};
    GetWindowPlacement(Handle(), &placement);
    placement.showCmd = SW_MINIMIZE;
    ApplyPlacement(placement);
}

void TZUBForm::HideFormTaskbarButton()
{
    HWND window = Handle();
    ShowWindow(window, SW_HIDE);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    ShowWindow(window, SW_SHOW);
}

void TZUBForm::ForceForegroundWindow()
{
    TApplicationHelper::ForceForeground(Handle());
}

void TZUBForm::FocusControl(TWidget& pControl)
{
    if (Visible())
        pControl.SetFocus();
}

void TZUBForm::SetFormCaption(const std::wstring& pTitle)
{
    std::wstring caption = pTitle.empty() ? Application().Title() : pTitle;
    TZubGlobalOptions* options = TZubGlobalOptions::Instance();
    if (options && options->SoftwareIsOutDated())
        caption += L" - " +
                   TApplicationHelper::GetVersionText(TApplicationHelper::cVersion | TApplicationHelper::cOutdatedMark);
    SetCaption(caption);
}

bool TZUBForm::KeepsPlacement() const noexcept
{
    const TBorderStyle style = BorderStyle();
    return style == TBorderStyle::Single || style == TBorderStyle::Sizeable || style == TBorderStyle::SizeToolWin;
}

std::wstring TZUBForm::PlacementName() const
{
    return Name() + cPlacementSuffix;
}

bool TZUBForm::SaveWindowPlacement()
{
    if (!KeepsPlacement())
        return false;
    WINDOWPLACEMENT placement{sizeof placement};
    GetWindowPlacement(Handle(), &placement);
    if (placement.showCmd == SW_SHOWMINIMIZED)
        placement.showCmd = SW_SHOWNORMAL;
    if (TZubGlobalOptions::Instance()) {
        WritePlacement(placement);
        return true;
    }
    try {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        if (!registry.OpenKey(TZubGlobalOptions::GetDefaultRegPath(), true))
            return false;
        const TPlacementBytes bytes = PlacementToBytes(placement);
        registry.WriteBinaryData(PlacementName(), bytes);
        return true;
    } catch (const ERegistryError&) {
        return false;
    }
}

void TZUBForm::WritePlacement(const WINDOWPLACEMENT& pPlacement)
{
    TZubGlobalOptions& options = *TZubGlobalOptions::Instance();
    const std::wstring name = PlacementName();
    options.WriteInteger(name + L".length", static_cast<int32_t>(pPlacement.length));
    options.WriteInteger(name + L".flags", static_cast<int32_t>(pPlacement.flags));
    options.WriteInteger(name + L".showCmd", static_cast<int32_t>(pPlacement.showCmd));
    options.WritePoint(name + L".ptMinPosition", pPlacement.ptMinPosition);
    options.WritePoint(name + L".ptMaxPosition", pPlacement.ptMaxPosition);
    options.WriteRect(name + L".rcNormalPosition", pPlacement.rcNormalPosition);
}

std::optional<WINDOWPLACEMENT> TZUBForm::ReadStoredPlacement(const WINDOWPLACEMENT& pCurrent) const
{
    const std::wstring name = PlacementName();
    if (TZubGlobalOptions* options = TZubGlobalOptions::Instance();
        options && options->ReadInteger(name + L".length", -1) != -1) {
        WINDOWPLACEMENT placement = pCurrent;
        placement.length = static_cast<UINT>(options->ReadInteger(name + L".length", pCurrent.length));
        placement.flags = static_cast<UINT>(options->ReadInteger(name + L".flags", pCurrent.flags));
        placement.showCmd = static_cast<UINT>(options->ReadInteger(name + L".showCmd", pCurrent.showCmd));
        placement.ptMinPosition = options->ReadPoint(name + L".ptMinPosition", pCurrent.ptMinPosition);
        placement.ptMaxPosition = options->ReadPoint(name + L".ptMaxPosition", pCurrent.ptMaxPosition);
        placement.rcNormalPosition = options->ReadRect(name + L".rcNormalPosition", pCurrent.rcNormalPosition);
        return placement;
    }
    TRegistry registry(HKEY_CURRENT_USER, KEY_READ);
    if (!registry.OpenKeyReadOnly(TZubGlobalOptions::GetDefaultRegPath()))
        return std::nullopt;
    // A value of another type or size was not written by us: it counts as not stored rather than half applied.
    if (registry.GetDataType(name) != TRegDataType::rdBinary)
        return std::nullopt;
    return PlacementFromBytes(registry.ReadBinaryData(name));
}

bool TZUBForm::RestoreWindowPlacement()
{
    if (!KeepsPlacement() || Position() == TFormPosition::ScreenCenter || Position() == TFormPosition::MainFormCenter)
        return false;
    WINDOWPLACEMENT current{sizeof current};
    GetWindowPlacement(Handle(), &current);
    const std::optional<WINDOWPLACEMENT> stored = ReadStoredPlacement(current);
    if (!stored)
        return false;
    return SetWindowPlacement(Handle(), &*stored) != FALSE && (ApplyPlacement(*stored), true);
}

void TZUBForm::ApplyPlacement(const WINDOWPLACEMENT& pPlacement)
{
    if (!SetWindowPlacement(Handle(), &pPlacement))
        return;
    // The form shows itself in its own window state afterwards: keep that in step with the placement.
    switch (pPlacement.showCmd) {
    case SW_SHOWMAXIMIZED:
        SetWindowState(TWindowState::Maximized);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        SetWindowState(TWindowState::Minimized);
        break;
    default:
        SetWindowState(TWindowState::Normal);
        break;
    }
}

void TZUBForm::DoCreate()
{
    TForm::DoCreate();
    ResolveHelpFile();
    if (FindCmdLineSwitch(L"NOGUI")) {
        const bool becomesMainForm = Application().MainForm() == nullptr;
        Application().SetShowMainForm(false);
        SetVisible(false);
        if (becomesMainForm && !gCommandLineParsed) {
            gCommandLineParsed = true;
            ParseCommandLine();
        }
    }
}

void TZUBForm::DoShow()
{
    std::exception_ptr error;
    try {
        const bool isMainForm = Application().MainForm() == this;
        if (BorderStyle() != TBorderStyle::Dialog && !RestoreWindowPlacement() && isMainForm) {
            const TMonitor monitor = TApplication::MonitorOf(Handle());
            if (monitor.WorkArea.right <= 800)
                Maximize();
        }
        if (isMainForm) {
            Application().SetOnHelp(HtmlHelpHandler);
            // The switches act once per process, not on every return from the notification area.
            if (!gCommandLineParsed) {
                gCommandLineParsed = true;
                ParseCommandLine();
            }
        }
        if (fDesktopFont)
            SetFont(TFont::Desktop(PixelsPerInch()));
        Application().SetHintHidePause(30000);
    } catch (...) {
        error = std::current_exception();
    }
    TSplashScreen::Hide(150);
    TForm::DoShow();
    if (error)
        std::rethrow_exception(error);
}

void TZUBForm::DoClose(TCloseAction& pAction)
{
    const bool isMainForm = Application().MainForm() == this;
    auto finally = TScopeGuard([isMainForm] {
        if (!isMainForm)
            return;
        HWND window = Application().Handle();
        ShowWindow(window, SW_HIDE);
        SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    });
    if (fPreserveFormSettings && BorderStyle() != TBorderStyle::Dialog)
        SaveWindowPlacement();
    if (isMainForm)
        TExceptionLogUtils::TurnOffExceptionLog();
    TForm::DoClose(pAction);
}

TModalResult TZUBForm::ShowModal()
{
    TSplashScreen::Hide(0);
    return TForm::ShowModal();
}

bool TZUBForm::CloseQuery()
{
    if (fDoNotQueryClose) {
        fDoNotQueryClose = false;
        return fQueryEndSessionResult;
    }
    return TForm::CloseQuery();
}

bool TZUBForm::IsShortCut(const MSG& pMessage)
{
    const bool result = TForm::IsShortCut(pMessage);
    HiddenKey(static_cast<WORD>(pMessage.wParam), KeyboardShiftState());
    return result;
}

void TZUBForm::HiddenKey(WORD pKey, TShiftState pShift)
{
    TMessageManager::Write(L"TZUBForm.IsShortCut: " + std::wstring(1, static_cast<wchar_t>(pKey)) +
                               L" ; Shift State: " + ShiftStateToText(pShift),
                           TMessageLevel::mlDebug, {});
    if (pKey == 'C' && HasExactly(pShift, {TShift::Ctrl, TShift::Alt})) {
        OpenConfigFile();
    } else if (pKey == 'D' && HasExactly(pShift, {TShift::Ctrl, TShift::Alt, TShift::Shift})) {
        TDebug::SetActive(true);
        TMessageManager::Write(L"DEBUGMODE ACTIVATED via ZUBForm", TMessageLevel::mlDebug, {});
    } else if (pKey == 'E' && HasExactly(pShift, {TShift::Ctrl, TShift::Alt, TShift::Shift})) {
        throw EZUBTestException();
    }
}

bool TZUBForm::ExecuteAction(TBasicAction& pAction)
{
    auto* update = dynamic_cast<TUpdateStatusAction*>(&pAction);
    if (!update)
        return TForm::ExecuteAction(pAction);
    Application().SetHint(update->Hint());
    switch (update->UpdateLevel()) {
    case TUpdateActionLevel::ualRepaint:
        for (TWidget* child : Children())
            InvalidateAll(*child);
        break;
    case TUpdateActionLevel::ualQuick:
    case TUpdateActionLevel::ualFull:
        DoStatusUpdate(update->UpdateLevel(), update->StatusText());
        break;
    case TUpdateActionLevel::ualConfigChanged:
        for (TForm* form : std::vector<TForm*>(Application().Forms()))
            if (auto* zubForm = dynamic_cast<TZUBForm*>(form))
                zubForm->DoStatusUpdate(update->UpdateLevel(), update->StatusText());
        break;
    }
    return true;
}

bool TZUBForm::MouseWheelHandler(MSG& pMessage)
{
    auto clear = TScopeGuard([this] { fScrollControl = nullptr; });
    const POINT point{GET_X_LPARAM(pMessage.lParam), GET_Y_LPARAM(pMessage.lParam)};
    // A native part of one of our controls (a list's header, a combo box's edit) stands for that control.
    TWidget* control = nullptr;
    for (HWND window = WindowFromPoint(point); window && !control; window = GetAncestor(window, GA_PARENT))
        control = TWidget::FindFromHandle(window);
    if (!control || control == ActiveControl() || control == fScrollControl)
        return TForm::MouseWheelHandler(pMessage);
    fScrollControl = control;
    // A list or tree scrolls itself; any other control gets the wheel in its own window procedure.
    SendMessageW(control->Handle(), pMessage.message, pMessage.wParam, pMessage.lParam);
    return true;
}

bool TZUBForm::AltArrowKey(WORD pKey)
{
    constexpr TShiftState cAlt = static_cast<TShiftState>(TShift::Alt);
    // Offered as a pressed key would be: the form's key preview, its shortcuts, then the focused control.
    WORD key = pKey;
    if (KeyPreview() && KeyDown(key, cAlt))
        return true;
    const TShortCut shortCut = zub::ShortCut(pKey, cAlt);
    for (TActionList* list : std::vector<TActionList*>(ActionLists()))
        if (list->IsShortCut(shortCut))
            return true;
    HWND focus = GetFocus();
    if (!focus || !IsChild(Handle(), focus) || !TWidget::FindFromHandle(focus))
        return false;
    // Controls read the modifiers from the thread's key state: Alt is held there while the key is delivered.
    BYTE keys[256]{};
    GetKeyboardState(keys);
    const BYTE alt = keys[VK_MENU];
    keys[VK_MENU] |= 0x80;
    SetKeyboardState(keys);
    auto restore = TScopeGuard([&] {
        keys[VK_MENU] = alt;
        SetKeyboardState(keys);
    });
    constexpr LPARAM cExtendedKeyWithAlt = 0x21000001;
    SendMessageW(focus, WM_SYSKEYDOWN, pKey,
                 cExtendedKeyWithAlt | static_cast<LPARAM>(MapVirtualKeyW(pKey, MAPVK_VK_TO_VSC) << 16));
    return true;
}

void TZUBForm::AppCommand(TMessage& pMessage)
{
    const int command = GET_APPCOMMAND_LPARAM(pMessage.LParam);
    // The mouse's back and forward buttons act as Alt+Left and Alt+Right.
    if ((command == APPCOMMAND_BROWSER_BACKWARD || command == APPCOMMAND_BROWSER_FORWARD) &&
        AltArrowKey(command == APPCOMMAND_BROWSER_BACKWARD ? VK_LEFT : VK_RIGHT)) {
        pMessage.Result = TRUE;
        return;
    }
    TForm::WndProc(pMessage);
}

void TZUBForm::WndProc(TMessage& pMessage)
{
    switch (pMessage.Msg) {
    case WM_QUERYENDSESSION:
        fQueryEndSessionResult = CloseQuery();
        fDoNotQueryClose = true;
        pMessage.Result = fQueryEndSessionResult ? TRUE : FALSE;
        return;
    case WM_ENDSESSION:
        if (pMessage.WParam != 0)
            Close();
        else
            fDoNotQueryClose = false;
        pMessage.Result = 0;
        return;
    case WM_APPCOMMAND:
        AppCommand(pMessage);
        return;
    default:
        // WM_SETTINGCHANGE for the work area needs nothing here: monitors and work areas are read when asked for.
        TForm::WndProc(pMessage);
        return;
    }
}

} // namespace zub
