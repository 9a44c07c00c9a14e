#include "app/TrayIcon.h"

#include "app/MainForm.h"
#include "app/MainFormTexts.h"
#include "options/CommandLineParser.h"
#include "platform/widgets/Application.h"
#include "settings/GlobalOptions.h"

namespace zub {

namespace {

constexpr wchar_t cShowHide[] = L"Show | Hide  Brisklocate";
constexpr wchar_t cAbout[] = L"&About...";
constexpr wchar_t cExit[] = L"E&xit";

constexpr THotKeyChoice cHotKeyChoices[] = {
    {0, L"Ctrl+U", MOD_CONTROL},
    {1, L"Alt+Shift+U", MOD_ALT | MOD_SHIFT},
    {2, L"Ctrl+Shift+U", MOD_CONTROL | MOD_SHIFT},
    {3, L"Win+Shift+U", MOD_WIN | MOD_SHIFT},
};

} // namespace

TMainFormTray::TMainFormTray(TMainForm& pForm, INotifyArea& pArea)
    : fForm(pForm), fOptions(pForm.Options()), fIcon(pArea)
{
    fIcon.SetHint(MainFormTexts::cTrayHint);
    fIcon.SetIcon(Application().Icon());
    fIcon.SetPopupMenu(&fPopupMenu);
    fIcon.SetOnDblClick([this] { ToggleMainWindow(); });
    TMenuItem& showHide = fPopupMenu.Items().Add(cShowHide, [this](TMenuItem&) { ToggleMainWindow(); });
    showHide.SetDefault(true);
    fPopupMenu.Items().Add(cAbout, [this](TMenuItem&) {
        if (fOnAbout)
            fOnAbout();
    });
    fPopupMenu.Items().Add(cExit, [this](TMenuItem&) {
        if (fOnExit)
            fOnExit();
    });
}

const THotKeyChoice* TMainFormTray::HotKeyChoice(int pValue) noexcept
{
    for (const THotKeyChoice& choice : cHotKeyChoices)
        if (choice.Value == pValue)
            return &choice;
    return nullptr;
}

std::wstring TMainFormTray::TrayHint(int pChoice)
{
    const THotKeyChoice* choice = HotKeyChoice(pChoice);
    if (!choice)
        return MainFormTexts::cTrayHint;
    return std::wstring(MainFormTexts::cTrayHint) + L"\r\n" + MainFormTexts::cTrayHintKey + choice->Text;
}

void TMainFormTray::RegisterShortcut(int pChoice)
{
    UnregisterShortcut();
    if (const THotKeyChoice* choice = HotKeyChoice(pChoice)) {
        // Another program may own the combination; the hint still names it.
        RegisterHotKey(fForm.Handle(), cHotKeyId, choice->Modifiers, cHotKey);
    } else if (pChoice != cNoHotKey) {
        return;
    }
    fOptions.SetActivateShortcut(pChoice);
    fIcon.SetHint(TrayHint(pChoice));
}

void TMainFormTray::UnregisterShortcut()
{
    if (const HWND window = fForm.HandleIfAllocated())
        UnregisterHotKey(window, cHotKeyId);
}

void TMainFormTray::HotKey(int pId)
{
    const HWND window = fForm.Handle();
    const bool minimized =
        IsIconic(window) || fForm.WindowState() == TWindowState::Minimized || !IsWindowVisible(window);
    if (GetForegroundWindow() == window || minimized) {
        if (pId == cHotKeyId)
            ToggleMainWindow();
    } else {
        fForm.BringToForeground();
    }
    fForm.SearchTask().SelectSearchText(0, static_cast<int>(fForm.Controls().SearchComboBox->Text().size()));
}

bool TMainFormTray::SystemCommand(WPARAM pCommand)
{
    if ((pCommand & 0xFFF0) == SC_MINIMIZE) {
        MinimizeMainWindow();
        return true;
    }
    // The low four bits of the command are the system's own.
    if ((pCommand & 0xFFF0) == SC_RESTORE && IsIconic(fForm.Handle()))
        fForm.SearchTask().SelectSearchText(0, static_cast<int>(fForm.Controls().SearchComboBox->Text().size()));
    return false;
}

void TMainFormTray::RememberStartupState()
{
    fTrayIconStatusOnStartup = fOptions.RunAsTrayIcon();
    fTrayIconStatusManuallyChanged = false;
    fTrayMode = fTrayIconStatusOnStartup;
    // Tray mode stored from an earlier run needs its icon as much as one switched on now: without it a closed
    // window could be brought back only by the hot key.
    if (!fOptions.ShowTrayIconOnMinimizeOnly())
        fIcon.SetVisible(fTrayMode);
}

void TMainFormTray::ApplyStartupSwitches(const std::wstring& pCommandLine)
{
    fCommandLine = pCommandLine;
    if (fTrayIconStatusManuallyChanged)
        return;
    if (TCommandLineParser::FindSwitch(L"TRAY", pCommandLine))
        SetRunAsTrayIcon(true);
    if (TCommandLineParser::FindSwitch(L"MINIMIZED", pCommandLine) ||
        TCommandLineParser::FindSwitch(L"MAXIMIZED", pCommandLine))
        SetRunAsTrayIcon(false);
}

void TMainFormTray::RestoreStoredTrayOption()
{
    // Whatever read the options meanwhile, the stored choice is this run's unless "TRAY" made it.
    const bool traySwitch = TCommandLineParser::FindSwitch(L"TRAY", fCommandLine) && !fTrayIconStatusManuallyChanged;
    fOptions.SetRunAsTrayIcon(traySwitch ? fTrayIconStatusOnStartup : fTrayMode);
}

void TMainFormTray::ToggleRunAsTrayIcon()
{
    fTrayIconStatusManuallyChanged = true;
    SetRunAsTrayIcon(!fTrayMode);
}

void TMainFormTray::SetRunAsTrayIcon(bool pOn)
{
    fTrayMode = pOn;
    fOptions.SetRunAsTrayIcon(pOn);
    if (!pOn)
        fOptions.SetShowBalloonTips(true);
    if (!fOptions.ShowTrayIconOnMinimizeOnly())
        fIcon.SetVisible(pOn);
}

void TMainFormTray::MinimizeMainWindow()
{
    if (!fTrayMode) {
        fForm.Minimize();
        return;
    }
    fForm.SetWindowState(TWindowState::Minimized);
    if (fOptions.ShowTrayIconOnMinimizeOnly())
        fIcon.SetVisible(true);
    if (fOptions.ShowBalloonTips()) {
        fOptions.SetShowBalloonTips(false);
        fIcon.ShowBalloon(Application().Title(), MainFormTexts::cMinimizedToTray, TTrayIcon::TBalloonIcon::Info,
                          cBalloonTimeout);
    }
    const HWND window = fForm.Handle();
    ShowWindow(window, SW_HIDE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
}

void TMainFormTray::ToggleMainWindow()
{
    const HWND window = fForm.Handle();
    if (!IsIconic(window) && fForm.WindowState() != TWindowState::Minimized && IsWindowVisible(window)) {
        MinimizeMainWindow();
        return;
    }
    fForm.SetVisible(true);
    SetWindowLongPtrW(window, GWL_EXSTYLE,
                      (GetWindowLongPtrW(window, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW);
    if (fOptions.ShowTrayIconOnMinimizeOnly())
        fIcon.SetVisible(false);
    fForm.SetWindowState(TWindowState::Normal);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    fForm.AdjustLayout();
    fForm.BringToForeground();
    fForm.SearchTask().SelectSearchText(0, static_cast<int>(fForm.Controls().SearchComboBox->Text().size()));
}

void TMainFormTray::RestoreFromTray(bool pMaximized)
{
    const HWND window = fForm.Handle();
    fForm.SetVisible(true);
    // The tray left the tool-window bit; the rest of the extended style may differ between systems.
    if (const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE); style & WS_EX_TOOLWINDOW)
        SetWindowLongPtrW(window, GWL_EXSTYLE, (style & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW);
    if (!IsZoomed(window))
        ShowWindow(window, SW_RESTORE);
    if (pMaximized)
        fForm.SetWindowState(TWindowState::Maximized);
    // The banner switch or the screen may have changed while the window was away; the first show lays it out itself.
    if (fForm.LoadingFinished())
        fForm.AdjustLayout();
}

} // namespace zub
