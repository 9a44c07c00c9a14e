// A top-level window built in code: border and icons, position, modal loop with results and close query, the
// keyboard habits of a dialog (tab order, mnemonics, Enter and Escape), key preview and shortcuts, focus with
// enter and exit events, and scaling to the monitor's resolution.
#pragma once

#include "platform/widgets/Widget.h"

namespace zub {

class TActionList;
class TMenuBar;
class TBasicAction;

enum class TBorderStyle : std::uint8_t { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum class TBorderIcon : std::uint8_t { SystemMenu = 1, Minimize = 2, Maximize = 4, Help = 8 };
using TBorderIcons = std::uint8_t;
inline constexpr TBorderIcons cBorderIconsDefault = 1 | 2 | 4;
constexpr bool HasBorderIcon(TBorderIcons pIcons, TBorderIcon pIcon)
{
    return (pIcons & static_cast<std::uint8_t>(pIcon)) != 0;
}
enum class TFormPosition : std::uint8_t { Designed, ScreenCenter, MainFormCenter, OwnerFormCenter };
enum class TFormStyle : std::uint8_t { Normal, StayOnTop };
enum class TWindowState : std::uint8_t { Normal, Minimized, Maximized };

class TForm : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TForm";

    TForm();
    ~TForm() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    std::wstring Caption() const { return Text(); }
    void SetCaption(std::wstring_view pCaption) { SetText(pCaption); }
    TBorderStyle BorderStyle() const noexcept { return fBorderStyle; }
    void SetBorderStyle(TBorderStyle pStyle);
    TBorderIcons BorderIcons() const noexcept { return fBorderIcons; }
    void SetBorderIcons(TBorderIcons pIcons);
    TFormPosition Position() const noexcept { return fPosition; }
    void SetPosition(TFormPosition pPosition) noexcept { fPosition = pPosition; }
    TFormStyle FormStyle() const noexcept { return fFormStyle; }
    void SetFormStyle(TFormStyle pStyle);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState pState);
    /// Pixels of pColor are see-through while TransparentColor is on (a layered window with a colour key).
    void SetTransparentColor(bool pOn, TColor pColor = cColorFuchsia);
    bool TransparentColor() const noexcept { return fTransparentColor; }
    /// The window class name (before the window exists); the default is "TZubForm".
    const std::wstring& WindowClassName() const noexcept { return fWindowClassName; }
    void SetWindowClassName(std::wstring pName) { fWindowClassName = std::move(pName); }
    HICON Icon() const noexcept { return fIcon; }
    void SetIcon(HICON pIcon);
    /// The window that owns this one (stays below it, shares its taskbar button); default: the main form.
    void SetPopupParent(HWND pWindow) noexcept { fPopupParent = pWindow; }

    // Keyboard.
    bool KeyPreview() const noexcept { return fKeyPreview; }
    void SetKeyPreview(bool pPreview) noexcept { fKeyPreview = pPreview; }
    /// The control that has (or gets, when the form becomes active) the focus.
    TWidget* ActiveControl() const noexcept { return fActiveControl; }
    void SetActiveControl(TWidget* pControl);
    /// The button that Enter and Escape press; set by the buttons' Default and Cancel.
    TWidget* DefaultButton() const noexcept { return fDefaultButton; }
    void SetDefaultButton(TWidget* pButton);
    TWidget* CancelButton() const noexcept { return fCancelButton; }
    void SetCancelButton(TWidget* pButton);
    /// The menu bar that Alt, F10 and Alt+letter open.
    TMenuBar* MenuBar() const noexcept { return fMenuBar; }
    void SetMenuBar(TMenuBar* pMenuBar);
    /// Action lists whose shortcuts the form answers.
    void AddActionList(TActionList& pList);
    void RemoveActionList(TActionList& pList) noexcept;
    const std::vector<TActionList*>& ActionLists() const noexcept { return fActionLists; }
    /// Called by the message loop with each message for a window of this form; true when the form dealt with
    /// it (key preview, shortcuts, dialog keys).
    virtual bool PreTranslateMessage(MSG& pMessage);
    /// A key that may be a shortcut; true when an action or OnShortCut took it.
    virtual bool IsShortCut(const MSG& pMessage);
    void SetOnShortCut(std::function<void(const MSG& pMessage, bool& pHandled)> pHandler)
    {
        fOnShortCut = std::move(pHandler);
    }
    /// Offered every action executed from this form; true when the form handled it.
    virtual bool ExecuteAction(TBasicAction& pAction);
    /// Mouse-wheel messages of the form's controls come here first; the default lets the target scroll.
    virtual bool MouseWheelHandler(MSG& pMessage);

    // Showing and closing.
    void SetVisible(bool pVisible) override;
    /// True while the form is on its way to the screen (its show handler runs); ending the program then waits.
    bool BeingShown() const noexcept { return fBeingShown; }
    /// Shows the form and runs a loop until ModalResult is set and CloseQuery agrees; returns the result.
    virtual TModalResult ShowModal();
    bool Modal() const noexcept { return fModal; }
    TModalResult ModalResult() const noexcept { return fModalResult; }
    void SetModalResult(TModalResult pResult) noexcept { fModalResult = pResult; }
    /// Asks CloseQuery, raises OnClose and then hides, frees or minimises the form (the main form ends the
    /// application); a modal form ends its loop with mrCancel.
    void Close();
    virtual bool CloseQuery();
    void BringToForeground();

    // Resolution.
    bool Scaled() const noexcept { return fScaled; }
    void SetScaled(bool pScaled) noexcept { fScaled = pScaled; }
    /// The resolution the form's measurements are at.
    int PixelsPerInch() const noexcept { return CurrentPpi(); }
    /// Scales the form and its controls from their current resolution to pPixelsPerInch, as a move to a
    /// monitor of that resolution does. Called before the window exists, the form keeps that resolution
    /// instead of taking its monitor's.
    void ScaleToPpi(int pPixelsPerInch);

    // Events.
    void SetOnCreate(TNotifyEvent pHandler) { fOnCreate = std::move(pHandler); }
    void SetOnShow(TNotifyEvent pHandler) { fOnShow = std::move(pHandler); }
    const TNotifyEvent& OnShow() const noexcept { return fOnShow; }
    void SetOnHide(TNotifyEvent pHandler) { fOnHide = std::move(pHandler); }
    void SetOnActivate(TNotifyEvent pHandler) { fOnActivate = std::move(pHandler); }
    void SetOnDeactivate(TNotifyEvent pHandler) { fOnDeactivate = std::move(pHandler); }
    void SetOnClose(std::function<void(TForm& pSender, TCloseAction& pAction)> pHandler)
    {
        fOnClose = std::move(pHandler);
    }
    void SetOnCloseQuery(std::function<void(TForm& pSender, bool& pCanClose)> pHandler)
    {
        fOnCloseQuery = std::move(pHandler);
    }
    void SetOnDestroy(TNotifyEvent pHandler) { fOnDestroy = std::move(pHandler); }

    /// Runs the creation hook once (the application's CreateForm, the first window or the first show do it).
    void EnsureCreated();
    /// Called by the controls when one of them gets the focus: raises exit and enter along the parents.
    void FocusMovedTo(TWidget* pControl);

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WndProc(TMessage& pMessage) override;
    RECT NonClientFrame() const override;
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& pAction);
    /// The window placement to show at first: applies Position.
    virtual void PlaceOnFirstShow();

private:
    DWORD WindowStyle() const noexcept;
    DWORD WindowExStyle() const noexcept;
    void ApplyTransparency();
    void CloseModal();
    void FocusFirstControl();
    bool MenuBarKey(const MSG& pMessage);

    TBorderStyle fBorderStyle = TBorderStyle::Sizeable;
    TBorderIcons fBorderIcons = cBorderIconsDefault;
    TFormPosition fPosition = TFormPosition::Designed;
    TFormStyle fFormStyle = TFormStyle::Normal;
    TWindowState fWindowState = TWindowState::Normal;
    bool fTransparentColor = false;
    TColor fTransparentColorValue = cColorFuchsia;
    std::wstring fWindowClassName = L"TZubForm";
    HICON fIcon = nullptr;
    HWND fPopupParent = nullptr;
    bool fKeyPreview = false;
    TMenuBar* fMenuBar = nullptr;
    bool fAltAlone = false;
    TWidget* fActiveControl = nullptr;
    TWidget* fDefaultButton = nullptr;
    TWidget* fCancelButton = nullptr;
    std::vector<TActionList*> fActionLists;
    bool fModal = false;
    TModalResult fModalResult = mrNone;
    bool fScaled = true;
    bool fPpiChosen = false;
    bool fCreated = false;
    bool fShownOnce = false;
    bool fBeingShown = false;
    bool fClosing = false;
    std::function<void(const MSG&, bool&)> fOnShortCut;
    TNotifyEvent fOnCreate, fOnShow, fOnHide, fOnActivate, fOnDeactivate, fOnDestroy;
    std::function<void(TForm&, TCloseAction&)> fOnClose;
    std::function<void(TForm&, bool&)> fOnCloseQuery;
};

} // namespace zub
