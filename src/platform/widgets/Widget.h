// The base of every control: one Windows window, created when first needed, placed in a parent by alignment,
// anchors or its bounds, owning the controls made through it, and raising events whose exceptions go to the
// application's handler instead of unwinding through Windows.
#pragma once

#include "platform/widgets/Font.h"
#include "platform/widgets/WidgetTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TForm;
class TPopupMenu;

class TWidget {
public:
    TWidget();
    TWidget(const TWidget&) = delete;
    TWidget& operator=(const TWidget&) = delete;
    /// Raises the removal notices, frees the owned controls (last made first), leaves the parent and destroys the
    /// window.
    virtual ~TWidget();

    // Ownership. The owner frees what it owns; owner and parent are often the same but need not be.
    /// Makes a control owned by this one and placed in it.
    template <class T, class... TArgs>
    T& Add(TArgs&&... pArgs)
    {
        T& widget = Adopt(std::make_unique<T>(std::forward<TArgs>(pArgs)...));
        widget.SetParent(this);
        return widget;
    }
    /// Takes ownership of pWidget without placing it.
    template <class T>
    T& Adopt(std::unique_ptr<T> pWidget)
    {
        T& widget = *pWidget;
        AdoptWidget(std::unique_ptr<TWidget>(std::move(pWidget)));
        return widget;
    }
    /// Hands an owned control back to the caller; nullptr when this one does not own it.
    std::unique_ptr<TWidget> Disown(TWidget& pWidget);
    TWidget* Owner() const noexcept { return fOwner; }
    size_t ComponentCount() const noexcept { return fOwned.size(); }
    TWidget& Component(size_t pIndex) const { return *fOwned.at(pIndex); }
    /// The owned control of that name (ignoring case), else nullptr.
    TWidget* FindComponent(std::wstring_view pName) const;
    /// Frees the control through its owner. While one of its own messages (or one of its children's) is being
    /// handled, it is hidden and detached at once and freed when that message is done, so a button may free the
    /// row it sits in from its own click handler.
    void Free();
    /// Always defers: hides and detaches now, frees after the current message.
    void Release();

    const std::wstring& Name() const noexcept { return fName; }
    void SetName(std::wstring pName) { fName = std::move(pName); }
    std::intptr_t Tag() const noexcept { return fTag; }
    void SetTag(std::intptr_t pTag) noexcept { fTag = pTag; }
    /// The class name as stored and shown ("TButton"); each kind of control states its own.
    virtual std::wstring_view ClassName() const noexcept { return L"TWinControl"; }

    /// Calls pHandler with this control just before it is freed. pKey identifies the registration.
    void AddRemovalNotice(const void* pKey, std::function<void(TWidget&)> pHandler);
    void RemoveRemovalNotice(const void* pKey);

    // Parent and children.
    TWidget* Parent() const noexcept { return fParent; }
    /// Moves the control into pParent (nullptr: out of any parent); its window moves along when it exists.
    void SetParent(TWidget* pParent);
    /// Places the control into a window that is not one of ours (a system dialog); its window is made at once.
    void SetParentWindow(HWND pWindow);
    HWND ParentWindow() const noexcept { return fParentWindow; }
    /// The children in the order of alignment (the order they were placed in).
    const std::vector<TWidget*>& Children() const noexcept { return fChildren; }
    /// The form the control stands on (itself for a form), else nullptr.
    TForm* ParentForm() const;
    bool ContainsWidget(const TWidget& pOther) const noexcept;

    // The window.
    /// The window, made (with those of the parents and children) when it does not exist yet.
    HWND Handle();
    HWND HandleIfAllocated() const noexcept { return fHandle; }
    bool HandleAllocated() const noexcept { return fHandle != nullptr; }
    void HandleNeeded() { (void)Handle(); }
    /// Destroys the window and makes it again with the current settings; the control keeps its state.
    void RecreateWindow();
    /// The control of one of our windows (also of a native control window we made), else nullptr.
    static TWidget* FromHandle(HWND pWindow) noexcept;
    /// The control of pWindow or of its nearest ancestor window that is ours.
    static TWidget* FindFromHandle(HWND pWindow) noexcept;
    /// Hands a message to the control's window procedure directly, without Windows; also without a window.
    LRESULT Perform(UINT pMessage, WPARAM pWParam = 0, LPARAM pLParam = 0);
    /// A hook sees every message before the control; returning true ends its handling. Returns its identifier.
    int AddMessageHook(TMessageHook pHook);
    void RemoveMessageHook(int pIdentifier);

    // Bounds, in pixels of the parent's client area (a form: of the screen).
    int Left() const noexcept { return fBounds.left; }
    int Top() const noexcept { return fBounds.top; }
    int Width() const noexcept { return fBounds.right - fBounds.left; }
    int Height() const noexcept { return fBounds.bottom - fBounds.top; }
    RECT BoundsRect() const noexcept { return fBounds; }
    void SetLeft(int pLeft) { SetBounds(pLeft, Top(), Width(), Height()); }
    void SetTop(int pTop) { SetBounds(Left(), pTop, Width(), Height()); }
    void SetWidth(int pWidth) { SetBounds(Left(), Top(), pWidth, Height()); }
    void SetHeight(int pHeight) { SetBounds(Left(), Top(), Width(), pHeight); }
    /// Sets the bounds within the size constraints; anchored controls measure from here.
    virtual void SetBounds(int pLeft, int pTop, int pWidth, int pHeight);
    /// The client area: of the window when it exists, else the bounds less the frame the window will have.
    RECT ClientRect() const;
    int ClientWidth() const { return ClientRect().right; }
    int ClientHeight() const { return ClientRect().bottom; }
    void SetClientSize(int pWidth, int pHeight);
    POINT ClientToScreen(POINT pPoint);
    POINT ScreenToClient(POINT pPoint);

    // Layout.
    TAlign Align() const noexcept { return fAlign; }
    void SetAlign(TAlign pAlign);
    TAnchors Anchors() const noexcept { return fAnchors; }
    void SetAnchors(TAnchors pAnchors);
    void SetAnchors(TAnchor pAnchor) { SetAnchors(static_cast<TAnchors>(pAnchor)); }
    const TSpacing& Margins() const noexcept { return fMargins; }
    void SetMargins(const TSpacing& pMargins);
    const TSpacing& Padding() const noexcept { return fPadding; }
    void SetPadding(const TSpacing& pPadding);
    const TSizeConstraints& Constraints() const noexcept { return fConstraints; }
    void SetConstraints(const TSizeConstraints& pConstraints);
    /// Stops laying out the children until the matching EnableAlign, which lays them out once.
    void DisableAlign() noexcept { ++fAlignDisabled; }
    void EnableAlign();
    bool AlignDisabled() const noexcept { return fAlignDisabled > 0; }
    /// Lays out the children now (unless disabled).
    void Realign();
    /// Moves the window to the top (or bottom) of its siblings' z-order, which is also their tab order.
    void BringToFront();
    void SendToBack();
    int TabOrder() const;
    void SetTabOrder(int pOrder);
    bool TabStop() const noexcept { return fTabStop; }
    void SetTabStop(bool pTabStop);

    // State and appearance.
    bool Visible() const noexcept { return fVisible; }
    virtual void SetVisible(bool pVisible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    /// Visible, and so are all parents (a form: its window is visible).
    bool Showing() const;
    bool Enabled() const noexcept { return fEnabled; }
    virtual void SetEnabled(bool pEnabled);
    /// The caption or text; read from the window while it exists.
    std::wstring Text() const;
    void SetText(std::wstring_view pText);
    /// The font the control uses: its own, or its parent's while ParentFont is set.
    const TFont& Font() const;
    void SetFont(const TFont& pFont);
    bool ParentFont() const noexcept { return fParentFont; }
    void SetParentFont(bool pParentFont);
    TColor Color() const;
    void SetColor(TColor pColor);
    bool ParentColor() const noexcept { return fParentColor; }
    void SetParentColor(bool pParentColor);
    /// A solid brush of Color(), owned by the control.
    HBRUSH ColorBrush() const;
    bool DoubleBuffered() const noexcept { return fDoubleBuffered; }
    void SetDoubleBuffered(bool pDoubleBuffered) noexcept { fDoubleBuffered = pDoubleBuffered; }
    /// WS_EX_COMPOSITED: the window and its children are painted bottom-up in one buffer.
    bool Composited() const noexcept { return fComposited; }
    void SetComposited(bool pComposited);
    /// The name that screen readers announce for the control, when it should differ from its text; empty: the
    /// system's own (the window text, or a label's).
    const std::wstring& AccessibleName() const noexcept { return fAccessibleName; }
    virtual void SetAccessibleName(std::wstring pName);
    const std::wstring& Hint() const noexcept { return fHint; }
    void SetHint(std::wstring pHint) { fHint = std::move(pHint); }
    bool ShowHint() const noexcept { return fShowHint; }
    void SetShowHint(bool pShowHint) noexcept { fShowHint = pShowHint; }
    /// A system cursor (IDC_xxx) or one of ours; nullptr: the class's own.
    HCURSOR Cursor() const noexcept { return fCursor; }
    void SetCursor(HCURSOR pCursor) noexcept { fCursor = pCursor; }
    int HelpContext() const noexcept { return fHelpContext; }
    void SetHelpContext(int pContext) noexcept { fHelpContext = pContext; }
    const std::wstring& HelpKeyword() const noexcept { return fHelpKeyword; }
    void SetHelpKeyword(std::wstring pKeyword) { fHelpKeyword = std::move(pKeyword); }
    TPopupMenu* PopupMenu() const noexcept { return fPopupMenu; }
    void SetPopupMenu(TPopupMenu* pMenu) noexcept { fPopupMenu = pMenu; }

    // Resolution.
    /// Dots per inch of the control's monitor (of its form's scaling while it has no window).
    int CurrentPpi() const;
    /// pValue at 96 dots per inch scaled to CurrentPpi(), rounded.
    int ScaleForPpi(int pValue) const;
    /// Scales bounds, margins, padding, constraints and own font by pMultiplier / pDivisor, then the children.
    virtual void ChangeScale(int pMultiplier, int pDivisor);
    /// The size of pText in the control's font; works before the window exists. Line breaks measure as lines.
    SIZE MeasureText(std::wstring_view pText) const;

    // Painting and focus.
    void Invalidate();
    void Update();
    void Repaint();
    void SetFocus();
    bool Focused() const noexcept;
    bool CanFocus() const;

    // Events.
    void SetOnClick(TNotifyEvent pHandler) { fOnClick = std::move(pHandler); }
    void SetOnDblClick(TNotifyEvent pHandler) { fOnDblClick = std::move(pHandler); }
    void SetOnMouseDown(TMouseEvent pHandler) { fOnMouseDown = std::move(pHandler); }
    void SetOnMouseUp(TMouseEvent pHandler) { fOnMouseUp = std::move(pHandler); }
    void SetOnMouseMove(TMouseMoveEvent pHandler) { fOnMouseMove = std::move(pHandler); }
    void SetOnMouseEnter(TNotifyEvent pHandler) { fOnMouseEnter = std::move(pHandler); }
    void SetOnMouseLeave(TNotifyEvent pHandler) { fOnMouseLeave = std::move(pHandler); }
    void SetOnKeyDown(TKeyEvent pHandler) { fOnKeyDown = std::move(pHandler); }
    void SetOnKeyUp(TKeyEvent pHandler) { fOnKeyUp = std::move(pHandler); }
    void SetOnKeyPress(TKeyPressEvent pHandler) { fOnKeyPress = std::move(pHandler); }
    void SetOnEnter(TNotifyEvent pHandler) { fOnEnter = std::move(pHandler); }
    void SetOnExit(TNotifyEvent pHandler) { fOnExit = std::move(pHandler); }
    void SetOnResize(TNotifyEvent pHandler) { fOnResize = std::move(pHandler); }
    void SetOnContextPopup(TContextPopupEvent pHandler) { fOnContextPopup = std::move(pHandler); }
    /// Custom painting on top of the control's own, with the paint DC.
    void SetOnPaint(std::function<void(TWidget& pSender, HDC pDc)> pHandler) { fOnPaint = std::move(pHandler); }
    const TNotifyEvent& OnClick() const noexcept { return fOnClick; }
    const TNotifyEvent& OnDblClick() const noexcept { return fOnDblClick; }
    const TContextPopupEvent& OnContextPopup() const noexcept { return fOnContextPopup; }
    const TNotifyEvent& OnChange() const noexcept { return fOnChange; }
    void SetOnChange(TNotifyEvent pHandler) { fOnChange = std::move(pHandler); }

    /// Raises the click as a user's click would (buttons: their action and modal result too).
    virtual void Click();

protected:
    /// What CreateWindowExW gets. A native class (BUTTON, EDIT, ...) is subclassed; others are registered with
    /// the shared window procedure under ClassName.
    struct TCreateParams {
        std::wstring ClassName = L"TZubWidget";
        bool NativeClass = false;
        DWORD Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        DWORD ExStyle = 0;
        UINT ClassStyle = CS_DBLCLKS;
        HICON Icon = nullptr;
        std::wstring Caption;
        RECT Bounds{};
        HWND ParentWindow = nullptr;
        HMENU Menu = nullptr;
    };
    virtual void CreateParams(TCreateParams& pParams);
    /// After the window was made: push the state kept in fields (items, checks, ranges) into it.
    virtual void WindowCreated() {}
    /// Before the window goes: pull state that lives only in the window into fields.
    virtual void WindowDestroying();
    virtual void WndProc(TMessage& pMessage);
    /// The window's own handling (the native control's, or DefWindowProc).
    void DefaultHandler(TMessage& pMessage);
    virtual void DblClick();
    virtual void DoEnter();
    virtual void DoExit();
    virtual void MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY);
    virtual void MouseUp(TMouseButton pButton, TShiftState pShift, int pX, int pY);
    virtual void MouseMove(TShiftState pShift, int pX, int pY);
    virtual void MouseEnter();
    virtual void MouseLeave();
    /// Returns false to let the key go on to the window.
    virtual bool KeyDown(WORD& pKey, TShiftState pShift);
    virtual bool KeyUp(WORD& pKey, TShiftState pShift);
    virtual bool KeyPress(wchar_t& pKey);
    /// The layout of the children within pRect (the client area less padding); the default aligns and anchors.
    virtual void AlignControls(RECT& pRect);
    /// After the size changed; raises OnResize.
    virtual void Resize();
    /// Our own windows' painting (the native controls paint themselves); the default fills with Color().
    virtual void Paint(HDC pDc, const RECT& pUpdate);
    /// Answers WM_CTLCOLOR... reflected from the parent for native controls: text colour and background brush.
    virtual HBRUSH ControlColor(HDC pDc);
    /// The frame that the window will put around its client area, for ClientRect() without a window.
    virtual RECT NonClientFrame() const;
    virtual void TextChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged() { Invalidate(); }
    virtual void EnabledChanged();
    virtual void VisibleChanged();
    /// A child was placed into or taken out of this control.
    virtual void ChildAdded(TWidget& /*pChild*/) {}
    virtual void ChildRemoved(TWidget& /*pChild*/) {}
    /// Raises OnChange.
    void Changed();
    /// Lays the children out by their Align and Anchors within pRect.
    void AlignChildren(RECT& pRect);
    /// Bounds given by a parent's layout: anchors keep measuring from the bounds set by the program.
    void SetLayoutBounds(const RECT& pBounds);
    static void SetChildLayoutBounds(TWidget& pChild, const RECT& pBounds) { pChild.SetLayoutBounds(pBounds); }
    /// Applies the size constraints to a width and height.
    void Constrain(int& pWidth, int& pHeight) const noexcept;
    /// True while WndProc handles a message of this control or of a control inside it.
    bool InOwnMessage() const noexcept;
    void UpdateStyle(DWORD pSet, DWORD pClear, bool pExtended = false);

    std::wstring fText;
    bool fCreatingWindow = false;

    /// The resolution that the measurements of a top-level control are at (set when it is scaled).
    void SetScalePpi(int pPixelsPerInch) noexcept { fPpi = pPixelsPerInch; }

private:
    friend class TForm;
    struct TAnchorBase {
        RECT Bounds{};
        SIZE ParentSize{};
        bool Known = false;
    };

    void AdoptWidget(std::unique_ptr<TWidget> pWidget);
    void CreateWindowHandle();
    void DestroyWindowHandle();
    void AttachWindow(HWND pWindow, bool pNative);
    void DetachWindow() noexcept;
    void RecordAnchorBase();
    void ApplyTabOrder();
    void PropagateFont();
    void PropagateColor();
    void BoundsChangedByWindow(const RECT& pBounds);
    void HandleMouseButton(TMessage& pMessage, TMouseButton pButton, bool pDown, bool pDouble);
    void FocusMoved(bool pGained);
    bool ReflectToChild(TMessage& pMessage);
    LRESULT Dispatch(UINT pMessage, WPARAM pWParam, LPARAM pLParam) noexcept;
    static LRESULT CALLBACK SharedWindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam);
    static LRESULT CALLBACK SubclassProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam, UINT_PTR pId,
                                         DWORD_PTR pData);

    std::wstring fName;
    std::intptr_t fTag = 0;
    TWidget* fOwner = nullptr;
    std::vector<std::unique_ptr<TWidget>> fOwned;
    std::vector<std::pair<const void*, std::function<void(TWidget&)>>> fRemovalNotices;
    TWidget* fParent = nullptr;
    HWND fParentWindow = nullptr;
    std::vector<TWidget*> fChildren;
    std::vector<TWidget*> fTabList;

    HWND fHandle = nullptr;
    bool fNativeWindow = false;
    std::vector<std::pair<int, TMessageHook>> fHooks;
    int fNextHookId = 1;
    int fControlId = 0;

    RECT fBounds{0, 0, 0, 0};
    TAnchorBase fAnchorBase;
    TAlign fAlign = TAlign::None;
    TAnchors fAnchors = cAnchorsDefault;
    TSpacing fMargins;
    TSpacing fPadding;
    TSizeConstraints fConstraints;
    int fAlignDisabled = 0;
    bool fAlignPending = false;
    bool fAligning = false;
    bool fLayoutSetting = false;
    bool fSettingWindow = false;

    bool fVisible = true;
    bool fEnabled = true;
    bool fTabStop = false;
    TFont fFont;
    bool fParentFont = true;
    TColor fColor = cColorButtonFace;
    bool fParentColor = false;
    mutable TGdiObjectHandle fBrush;
    mutable TColor fBrushColor = cColorNone;
    bool fDoubleBuffered = false;
    bool fComposited = false;
    std::wstring fHint;
    std::wstring fAccessibleName;
    bool fShowHint = true;
    HCURSOR fCursor = nullptr;
    int fHelpContext = 0;
    std::wstring fHelpKeyword;
    TPopupMenu* fPopupMenu = nullptr;
    int fPpi = 96;
    bool fMouseInside = false;
    bool fLeftDown = false;

    TNotifyEvent fOnClick, fOnDblClick, fOnMouseEnter, fOnMouseLeave, fOnEnter, fOnExit, fOnResize, fOnChange;
    TMouseEvent fOnMouseDown, fOnMouseUp;
    TMouseMoveEvent fOnMouseMove;
    TKeyEvent fOnKeyDown, fOnKeyUp;
    TKeyPressEvent fOnKeyPress;
    TContextPopupEvent fOnContextPopup;
    std::function<void(TWidget&, HDC)> fOnPaint;
};

} // namespace zub
