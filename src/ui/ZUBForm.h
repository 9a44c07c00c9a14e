// The base of the program's own top-level windows: a window placement kept in the options (or the registry) and
// applied on every show, context help through HTML Help, the desktop font, one answer to the end of a Windows
// session, wheel messages for the control under the mouse, three hidden diagnostic keys, a status-update broadcast,
// the standard command-line switches once per process, and a caption that tells of an outdated version.
#pragma once

#include "options/GlobalOptions.h"
#include "platform/widgets/Form.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace zub {

class TAction;
class TBasicAction;
class TMenuItem;

/// (Sender, level, hint text): a form was asked to refresh its status.
using TStatusUpdateEvent =
    std::function<void(TWidget& pSender, TUpdateActionLevel pUpdateLevel, const std::wstring& pHintText)>;

/// The 44-byte image of a WINDOWPLACEMENT, as the registry keeps it.
using TPlacementBytes = std::array<std::byte, sizeof(WINDOWPLACEMENT)>;
static_assert(sizeof(WINDOWPLACEMENT) == 44);

/// Main thread only.
class TZUBForm : public TForm {
public:
    TZUBForm();
    ~TZUBForm() override;

    bool PreserveFormSettings() const noexcept { return fPreserveFormSettings; }
    void SetPreserveFormSettings(bool pValue) noexcept { fPreserveFormSettings = pValue; }
    bool DesktopFont() const noexcept { return fDesktopFont; }
    void SetDesktopFont(bool pValue) noexcept { fDesktopFont = pValue; }
    void SetOnStatusUpdate(TStatusUpdateEvent pHandler) { fOnStatusUpdate = std::move(pHandler); }
    /// The size of " " on the main form's canvas, measured on the first read.
    int SpaceWidth();
    int SpaceHeight();

    /// Applies the program's standard switches; the main window adds its own.
    virtual void ParseCommandLine();
    virtual void DoStatusUpdate(TUpdateActionLevel pUpdateLevel, const std::wstring& pHintText);
    /// Opens the options file with the shell's "edit" verb, when there is one.
    virtual void OpenConfigFile();
    virtual void HelpButtonClick(TWidget& pSender);
    virtual void ShowHelp(TWidget& pSender);
    /// A hook for descendants.
    virtual void ShowHint(TWidget& pSender);

    void Maximize();
    void Minimize();
    void HideFormTaskbarButton();
    void ForceForegroundWindow();
    /// Focuses pControl while the form is visible.
    void FocusControl(TWidget& pControl);
    /// pTitle, or the application title when empty; " - V<version> (outdated)" appended when the options say so.
    void SetFormCaption(const std::wstring& pTitle);
    /// Stores the placement (a form closed minimised is stored normal); false for other border styles than single,
    /// sizeable and sizeable tool window, and when the registry refuses the write.
    bool SaveWindowPlacement();
    /// Applies the stored placement; false when none is stored, for other border styles and for centred forms.
    bool RestoreWindowPlacement();

    TModalResult ShowModal() override;
    bool CloseQuery() override;
    bool IsShortCut(const MSG& pMessage) override;
    bool ExecuteAction(TBasicAction& pAction) override;
    bool MouseWheelHandler(MSG& pMessage) override;

    /// Whether the first shown main form has applied the command line (once per process).
    static bool CommandLineParsed() noexcept;
    /// For tests: the command line may be applied again.
    static void ResetCommandLineParsed() noexcept;

protected:
    void DoCreate() override;
    void DoShow() override;
    void DoClose(TCloseAction& pAction) override;
    void WndProc(TMessage& pMessage) override;
    /// The hidden keys: Ctrl+Alt+C, Ctrl+Alt+Shift+D and Ctrl+Alt+Shift+E.
    void HiddenKey(WORD pKey, TShiftState pShift);

private:
    bool KeepsPlacement() const noexcept;
    std::wstring PlacementName() const;
    void WritePlacement(const WINDOWPLACEMENT& pPlacement);
    std::optional<WINDOWPLACEMENT> ReadStoredPlacement(const WINDOWPLACEMENT& pCurrent) const;
    void ApplyPlacement(const WINDOWPLACEMENT& pPlacement);
    SIZE MeasureSpace();
    void AppCommand(TMessage& pMessage);
    /// Alt with pKey (VK_LEFT, VK_RIGHT) as a key press; false when neither the form nor a focused control is there
    /// to take it.
    bool AltArrowKey(WORD pKey);

    bool fPreserveFormSettings = true;
    TWidget* fScrollControl = nullptr;
    TStatusUpdateEvent fOnStatusUpdate;
    bool fDoNotQueryClose = false;
    bool fQueryEndSessionResult = false;
    bool fDesktopFont = true;
    int fSpaceWidth = 0;
    int fSpaceHeight = 0;
};

/// Shows the context help of a control (the active control for nullptr), an action or a menu item; F1 of the dialogs
/// comes here too. Raises when the application has no help file.
void ShowHelpFor(TWidget* pControl);
void ShowHelpFor(TAction& pAction);
void ShowHelpFor(const TMenuItem& pItem);

/// The help command handler the main form installs: WinHelp commands become HTML Help commands.
bool HtmlHelpHandler(UINT pCommand, ULONG_PTR pData, bool& pCallHelp);

/// HtmlHelpW of "hhctrl.ocx", loaded on first use; tests put a recorder in its place.
using THtmlHelpCall = std::function<HWND(HWND pCaller, const std::wstring& pFile, UINT pCommand, DWORD_PTR pData)>;
void SetHtmlHelpCall(THtmlHelpCall pCall);

/// The registry form of a placement: anything but exactly 44 bytes is not stored.
std::optional<WINDOWPLACEMENT> PlacementFromBytes(std::span<const std::byte> pBytes);
TPlacementBytes PlacementToBytes(const WINDOWPLACEMENT& pPlacement);

} // namespace zub
