// The main window's life in the notification area and its global hot key: tray mode, which hides the window
// instead of minimising or closing it, the one-time balloon, showing and hiding by the icon or the hot key, and
// the switches that make tray mode a setting of one run.
#pragma once

#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/TrayIcon.h"

#include <string>

namespace zub {

class TMainForm;
class TGlobalOptions;

/// A hot-key choice of the option ActivateShortcut.
struct THotKeyChoice {
    int Value;
    const wchar_t* Text;
    UINT Modifiers;
};

/// Main thread only.
class TMainFormTray {
public:
    static constexpr int cHotKeyId = 1;
    static constexpr UINT cHotKey = 'U';
    static constexpr int cNoHotKey = 4;
    static constexpr UINT cBalloonTimeout = 5000;

    explicit TMainFormTray(TMainForm& pForm, INotifyArea& pArea = SystemNotifyArea());

    /// The choices 0 to 3; 4 is none.
    static const THotKeyChoice* HotKeyChoice(int pValue) noexcept;
    /// The tray icon's hint for a choice.
    static std::wstring TrayHint(int pChoice);

    TTrayIcon& Icon() noexcept { return fIcon; }
    TPopupMenu& PopupMenu() noexcept { return fPopupMenu; }
    /// Registers hot key 1 for a choice 0 to 3 (its failure is not reported), none for 4; other values change
    /// nothing but the unregistration.
    void RegisterShortcut(int pChoice);
    void UnregisterShortcut();
    void HotKey(int pId);
    /// WM_SYSCOMMAND; true when it was dealt with completely.
    bool SystemCommand(WPARAM pCommand);

    /// The tray option as the window found it, before this run's switches.
    void RememberStartupState();
    /// "TRAY" turns tray mode on for this run, "MINIMIZED" and "MAXIMIZED" turn it off; the last one given wins.
    void ApplyStartupSwitches(const std::wstring& pCommandLine);
    /// Before the options are saved: "TRAY" changed the option for this run only, unless the user toggled it.
    void RestoreStoredTrayOption();
    /// The user's choice of tray mode.
    void ToggleRunAsTrayIcon();
    void SetRunAsTrayIcon(bool pOn);
    /// Tray mode in this run: the switches' choice, or the user's, over what the options store says.
    bool TrayMode() const noexcept { return fTrayMode; }

    void MinimizeMainWindow();
    void ToggleMainWindow();
    /// Shows the window again after the tray hid it, maximised with pMaximized, and lays it out again.
    void RestoreFromTray(bool pMaximized);
    void SetOnAbout(std::function<void()> pHandler) { fOnAbout = std::move(pHandler); }
    void SetOnExit(std::function<void()> pHandler) { fOnExit = std::move(pHandler); }

private:
    TMainForm& fForm;
    TGlobalOptions& fOptions;
    TTrayIcon fIcon;
    TPopupMenu fPopupMenu;
    bool fTrayIconStatusOnStartup = false;
    bool fTrayIconStatusManuallyChanged = false;
    bool fTrayMode = false;
    std::wstring fCommandLine;
    std::function<void()> fOnAbout, fOnExit;
};

} // namespace zub
