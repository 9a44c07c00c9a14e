#include "platform/widgets/Widget.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DispatchStack.h"
#include "platform/widgets/Form.h"

namespace zub {

TWidget::TWidget() = default;

TWidget::~TWidget()
{
    auto notices = std::move(fRemovalNotices);
    for (auto& [key, handler] : notices) {
        try {
            handler(*this);
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
    }
    TDispatchStack::Forget(this);
    fAlignDisabled = 1; // no layout while taking things apart
    DestroyWindowHandle();
    while (!fOwned.empty()) {
        std::unique_ptr<TWidget> last = std::move(fOwned.back());
        fOwned.pop_back();
        last.reset();
    }
    for (TWidget* child : std::vector<TWidget*>(fChildren))
        child->SetParent(nullptr);
    if (fParent)
        SetParent(nullptr);
    if (fOwner) {
        auto& siblings = fOwner->fOwned;
        const auto found = std::ranges::find_if(siblings, [this](const auto& pOwned) { return pOwned.get() == this; });
        if (found != siblings.end()) {
            (void)found->release(); // this destructor is already running
            siblings.erase(found);
        }
    }
}

void TWidget::AdoptWidget(std::unique_ptr<TWidget> pWidget)
{
    if (pWidget->fOwner)
        throw EListError(L"A control can have only one owner");
    pWidget->fOwner = this;
    fOwned.push_back(std::move(pWidget));
}

std::unique_ptr<TWidget> TWidget::Disown(TWidget& pWidget)
{
    const auto found = std::ranges::find_if(fOwned, [&](const auto& pOwned) { return pOwned.get() == &pWidget; });
    if (found == fOwned.end())
        return nullptr;
    std::unique_ptr<TWidget> widget = std::move(*found);
    fOwned.erase(found);
    widget->fOwner = nullptr;
    return widget;
}

TWidget* TWidget::FindComponent(std::wstring_view pName) const
{
    for (const auto& owned : fOwned)
        if (CompareStringOrdinal(owned->fName.data(), static_cast<int>(owned->fName.size()), pName.data(),
                                 static_cast<int>(pName.size()), TRUE) == CSTR_EQUAL)
            return owned.get();
    return nullptr;
}

void TWidget::Free()
{
    if (InOwnMessage()) {
        Release();
        return;
    }
    if (!fOwner)
        throw EListError(L"Only an owned control can be freed through Free; its owner is its unique_ptr");
    std::unique_ptr<TWidget> self = fOwner->Disown(*this);
    self.reset();
}

void TWidget::Release()
{
    if (!fOwner)
        throw EListError(L"Only an owned control can be released");
    if (fHandle)
        ShowWindow(fHandle, SW_HIDE);
    fVisible = false;
    if (fParent)
        fParent->Realign();
    Application().FreeLater(fOwner->Disown(*this));
}

void TWidget::AddRemovalNotice(const void* pKey, std::function<void(TWidget&)> pHandler)
{
    RemoveRemovalNotice(pKey);
    fRemovalNotices.emplace_back(pKey, std::move(pHandler));
}

void TWidget::RemoveRemovalNotice(const void* pKey)
{
    std::erase_if(fRemovalNotices, [pKey](const auto& pNotice) { return pNotice.first == pKey; });
}

void TWidget::SetParent(TWidget* pParent)
{
    if (pParent == fParent)
        return;
    for (TWidget* up = pParent; up; up = up->fParent)
        if (up == this)
            throw EListError(L"A control cannot be placed inside itself");
    if (fParent) {
        TWidget* old = fParent;
        std::erase(old->fChildren, this);
        std::erase(old->fTabList, this);
        fParent = nullptr;
        if (fHandle) {
            if (pParent && pParent->HandleAllocated()) {
                ::SetParent(fHandle, pParent->HandleIfAllocated());
            } else {
                DestroyWindowHandle();
            }
        }
        old->ChildRemoved(*this);
        if (!old->fAlignDisabled)
            old->Realign();
    }
    fParent = pParent;
    if (!pParent)
        return;
    fParentWindow = nullptr;
    pParent->fChildren.push_back(this);
    pParent->fTabList.push_back(this);
    fAnchorBase.Known = false;
    if (fParentFont)
        FontChanged();
    pParent->ChildAdded(*this);
    if (pParent->HandleAllocated()) {
        if (fHandle) {
            ::SetParent(fHandle, pParent->fHandle);
            pParent->ApplyTabOrder();
        } else {
            CreateWindowHandle();
        }
    }
    pParent->Realign();
}

void TWidget::SetParentWindow(HWND pWindow)
{
    if (fParent)
        SetParent(nullptr);
    if (fHandle)
        DestroyWindowHandle();
    fParentWindow = pWindow;
    if (pWindow)
        CreateWindowHandle();
}

TForm* TWidget::ParentForm() const
{
    for (const TWidget* widget = this; widget; widget = widget->fParent)
        if (const auto* form = dynamic_cast<const TForm*>(widget))
            return const_cast<TForm*>(form);
    return nullptr;
}

bool TWidget::ContainsWidget(const TWidget& pOther) const noexcept
{
    for (const TWidget* widget = &pOther; widget; widget = widget->fParent)
        if (widget == this)
            return true;
    for (const TWidget* widget = &pOther; widget; widget = widget->fOwner)
        if (widget == this)
            return true;
    return false;
}

bool TWidget::InOwnMessage() const noexcept
{
    return TDispatchStack::Contains([this](const TWidget& pWidget) { return ContainsWidget(pWidget); });
}

int TWidget::AddMessageHook(TMessageHook pHook)
{
    const int identifier = fNextHookId++;
    fHooks.emplace_back(identifier, std::move(pHook));
    return identifier;
}

void TWidget::RemoveMessageHook(int pIdentifier)
{
    std::erase_if(fHooks, [pIdentifier](const auto& pHook) { return pHook.first == pIdentifier; });
}

void TWidget::SetBounds(int pLeft, int pTop, int pWidth, int pHeight)
{
    Constrain(pWidth, pHeight);
    const RECT bounds{pLeft, pTop, pLeft + pWidth, pTop + pHeight};
    const bool sized = pWidth != Width() || pHeight != Height();
    const bool moved = !EqualRect(&bounds, &fBounds);
    fBounds = bounds;
    if (!fLayoutSetting)
        RecordAnchorBase();
    if (moved && fHandle) {
        const bool wasSetting = std::exchange(fSettingWindow, true);
        SetWindowPos(fHandle, nullptr, pLeft, pTop, pWidth, pHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        fSettingWindow = wasSetting;
    }
    if (sized) {
        Realign();
        Resize();
    }
    if (moved && fParent && !fParent->fAligning && (fAlign != TAlign::None || sized))
        fParent->Realign();
}

RECT TWidget::ClientRect() const
{
    RECT rect{};
    if (fHandle && !fCreatingWindow) {
        GetClientRect(fHandle, &rect);
        return rect;
    }
    const RECT frame = NonClientFrame();
    rect.right = std::max(0L, Width() - frame.left - frame.right);
    rect.bottom = std::max(0L, Height() - frame.top - frame.bottom);
    return rect;
}

RECT TWidget::NonClientFrame() const
{
    return {};
}

void TWidget::SetClientSize(int pWidth, int pHeight)
{
    const RECT client = ClientRect();
    SetBounds(Left(), Top(), Width() - client.right + pWidth, Height() - client.bottom + pHeight);
}

POINT TWidget::ClientToScreen(POINT pPoint)
{
    ::ClientToScreen(Handle(), &pPoint);
    return pPoint;
}

POINT TWidget::ScreenToClient(POINT pPoint)
{
    ::ScreenToClient(Handle(), &pPoint);
    return pPoint;
}

void TWidget::SetAlign(TAlign pAlign)
{
    if (pAlign == fAlign)
        return;
    fAlign = pAlign;
    if (fParent)
        fParent->Realign();
}

void TWidget::SetAnchors(TAnchors pAnchors)
{
    fAnchors = pAnchors;
    RecordAnchorBase();
}

void TWidget::SetMargins(const TSpacing& pMargins)
{
    fMargins = pMargins;
    if (fParent && fAlign != TAlign::None)
        fParent->Realign();
}

void TWidget::SetPadding(const TSpacing& pPadding)
{
    fPadding = pPadding;
    Realign();
}

void TWidget::SetConstraints(const TSizeConstraints& pConstraints)
{
    fConstraints = pConstraints;
    SetBounds(Left(), Top(), Width(), Height());
}

void TWidget::Constrain(int& pWidth, int& pHeight) const noexcept
{
    if (fConstraints.MaxWidth > 0)
        pWidth = std::min(pWidth, fConstraints.MaxWidth);
    if (fConstraints.MaxHeight > 0)
        pHeight = std::min(pHeight, fConstraints.MaxHeight);
    pWidth = std::max(pWidth, fConstraints.MinWidth);
    pHeight = std::max(pHeight, fConstraints.MinHeight);
    pWidth = std::max(pWidth, 0);
    pHeight = std::max(pHeight, 0);
}

void TWidget::EnableAlign()
{
    if (fAlignDisabled > 0 && --fAlignDisabled == 0 && fAlignPending)
        Realign();
}

void TWidget::BringToFront()
{
    if (fHandle)
        SetWindowPos(fHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (fParent) {
        std::erase(fParent->fTabList, this);
        fParent->fTabList.insert(fParent->fTabList.begin(), this);
    }
}

void TWidget::SendToBack()
{
    if (fHandle)
        SetWindowPos(fHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (fParent) {
        std::erase(fParent->fTabList, this);
        fParent->fTabList.push_back(this);
    }
}

int TWidget::TabOrder() const
{
    if (!fParent)
        return -1;
    const auto& list = fParent->fTabList;
    return static_cast<int>(std::ranges::find(list, this) - list.begin());
}

void TWidget::SetTabOrder(int pOrder)
{
    if (!fParent)
        return;
    auto& list = fParent->fTabList;
    std::erase(list, this);
    pOrder = std::clamp(pOrder, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + pOrder, this);
    fParent->ApplyTabOrder();
}

void TWidget::ApplyTabOrder()
{
    HWND after = HWND_TOP;
    for (TWidget* child : fTabList) {
        if (!child->fHandle)
            continue;
        SetWindowPos(child->fHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = child->fHandle;
    }
}

void TWidget::SetTabStop(bool pTabStop)
{
    fTabStop = pTabStop;
    UpdateStyle(pTabStop ? WS_TABSTOP : 0, pTabStop ? 0 : WS_TABSTOP);
}

void TWidget::UpdateStyle(DWORD pSet, DWORD pClear, bool pExtended)
{
    if (!fHandle)
        return;
    const int index = pExtended ? GWL_EXSTYLE : GWL_STYLE;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(fHandle, index));
    const DWORD changed = (style & ~pClear) | pSet;
    if (changed != style) {
        SetWindowLongPtrW(fHandle, index, static_cast<LONG_PTR>(changed));
        SetWindowPos(fHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

void TWidget::SetVisible(bool pVisible)
{
    if (pVisible == fVisible)
        return;
    fVisible = pVisible;
    VisibleChanged();
}

void TWidget::VisibleChanged()
{
    if (fHandle)
        ShowWindow(fHandle, fVisible ? SW_SHOWNA : SW_HIDE);
    else if (fVisible && fParent && fParent->HandleAllocated())
        CreateWindowHandle();
    if (fParent)
        fParent->Realign();
}

bool TWidget::Showing() const
{
    if (fHandle)
        return IsWindowVisible(fHandle) != FALSE;
    return false;
}

void TWidget::SetEnabled(bool pEnabled)
{
    if (pEnabled == fEnabled)
        return;
    fEnabled = pEnabled;
    EnabledChanged();
}

void TWidget::EnabledChanged()
{
    if (fHandle)
        EnableWindow(fHandle, fEnabled);
}

std::wstring TWidget::Text() const
{
    if (!fHandle)
        return fText;
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(fHandle)), L'\0');
    if (!text.empty())
        text.resize(static_cast<size_t>(GetWindowTextW(fHandle, text.data(), static_cast<int>(text.size() + 1))));
    return text;
}

void TWidget::SetText(std::wstring_view pText)
{
    if (pText == Text())
        return;
    fText = pText;
    if (fHandle)
        SetWindowTextW(fHandle, fText.c_str());
    TextChanged();
}

const TFont& TWidget::Font() const
{
    if (fParentFont && fParent)
        return fParent->Font();
    return fFont;
}

void TWidget::SetFont(const TFont& pFont)
{
    const TFont previous = Font(); // keeps the old font object alive while the children switch
    fFont = pFont;
    fParentFont = false;
    FontChanged();
}

void TWidget::SetParentFont(bool pParentFont)
{
    if (pParentFont == fParentFont)
        return;
    if (!pParentFont)
        fFont = Font();
    fParentFont = pParentFont;
    FontChanged();
}

void TWidget::FontChanged()
{
    PropagateFont();
}

void TWidget::PropagateFont()
{
    if (fHandle)
        SendMessageW(fHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
    for (TWidget* child : fChildren)
        if (child->fParentFont)
            child->FontChanged();
}

TColor TWidget::Color() const
{
    if (fParentColor && fParent)
        return fParent->Color();
    return fColor;
}

void TWidget::SetColor(TColor pColor)
{
    fColor = pColor;
    fParentColor = false;
    PropagateColor();
}

void TWidget::SetParentColor(bool pParentColor)
{
    if (pParentColor == fParentColor)
        return;
    if (!pParentColor)
        fColor = Color();
    fParentColor = pParentColor;
    PropagateColor();
}

void TWidget::PropagateColor()
{
    ColorChanged();
    for (TWidget* child : fChildren)
        if (child->fParentColor)
            child->PropagateColor();
}

HBRUSH TWidget::ColorBrush() const
{
    const TColor color = Color();
    if (color & cSystemColorFlag)
        return GetSysColorBrush(static_cast<int>(color & 0xFF));
    if (color != fBrushColor || !fBrush) {
        fBrush.Reset(CreateSolidBrush(ColorToRgb(color, GetSysColor(COLOR_BTNFACE))));
        fBrushColor = color;
    }
    return static_cast<HBRUSH>(fBrush.Get());
}

void TWidget::SetComposited(bool pComposited)
{
    fComposited = pComposited;
    UpdateStyle(pComposited ? WS_EX_COMPOSITED : 0, pComposited ? 0 : WS_EX_COMPOSITED, true);
}

int TWidget::CurrentPpi() const
{
    const TWidget* top = this;
    while (top->fParent)
        top = top->fParent;
    return top->fPpi;
}

int TWidget::ScaleForPpi(int pValue) const
{
    return MulDiv(pValue, CurrentPpi(), 96);
}

void TWidget::ChangeScale(int pMultiplier, int pDivisor)
{
    if (pMultiplier == pDivisor)
        return;
    const auto scale = [&](auto pValue) { return MulDiv(static_cast<int>(pValue), pMultiplier, pDivisor); };
    const auto scaleSpacing = [&](TSpacing& pSpacing) {
        pSpacing = {scale(pSpacing.Left), scale(pSpacing.Top), scale(pSpacing.Right), scale(pSpacing.Bottom)};
    };
    DisableAlign();
    scaleSpacing(fMargins);
    scaleSpacing(fPadding);
    fConstraints = {scale(fConstraints.MinWidth), scale(fConstraints.MinHeight), scale(fConstraints.MaxWidth),
                    scale(fConstraints.MaxHeight)};
    if (!fParentFont)
        fFont.Scale(pMultiplier, pDivisor);
    if (fParent) {
        const RECT base = fAnchorBase.Bounds;
        const SIZE parentSize = fAnchorBase.ParentSize;
        const bool known = fAnchorBase.Known;
        fLayoutSetting = true;
        SetBounds(scale(Left()), scale(Top()), scale(Width()), scale(Height()));
        fLayoutSetting = false;
        fAnchorBase = {{scale(base.left), scale(base.top), scale(base.right), scale(base.bottom)},
                       {scale(parentSize.cx), scale(parentSize.cy)},
                       known};
    }
    for (TWidget* child : fChildren)
        child->ChangeScale(pMultiplier, pDivisor);
    if (!fParentFont)
        PropagateFont();
    EnableAlign();
    Realign();
}

SIZE TWidget::MeasureText(std::wstring_view pText) const
{
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, Font().Handle());
    RECT rect{0, 0, 0, 0};
    DrawTextW(dc, pText.data(), static_cast<int>(pText.size()), &rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void TWidget::Invalidate()
{
    if (fHandle)
        InvalidateRect(fHandle, nullptr, TRUE);
}

void TWidget::Update()
{
    if (fHandle)
        UpdateWindow(fHandle);
}

void TWidget::Repaint()
{
    if (fHandle)
        RedrawWindow(fHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TWidget::SetFocus()
{
    ::SetFocus(Handle());
}

bool TWidget::Focused() const noexcept
{
    return fHandle && GetFocus() == fHandle;
}

bool TWidget::CanFocus() const
{
    for (const TWidget* widget = this; widget; widget = widget->fParent)
        if (!widget->fVisible || !widget->fEnabled)
            return false;
    return true;
}

void TWidget::Changed()
{
    if (fOnChange)
        fOnChange(*this);
}

void TWidget::Click()
{
    if (fOnClick)
        fOnClick(*this);
}

void TWidget::DblClick()
{
    if (fOnDblClick)
        fOnDblClick(*this);
}

void TWidget::DoEnter()
{
    if (fOnEnter)
        fOnEnter(*this);
}

void TWidget::DoExit()
{
    if (fOnExit)
        fOnExit(*this);
}

void TWidget::MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY)
{
    if (fOnMouseDown)
        fOnMouseDown(*this, pButton, pShift, pX, pY);
}

void TWidget::MouseUp(TMouseButton pButton, TShiftState pShift, int pX, int pY)
{
    if (fOnMouseUp)
        fOnMouseUp(*this, pButton, pShift, pX, pY);
}

void TWidget::MouseMove(TShiftState pShift, int pX, int pY)
{
    if (fOnMouseMove)
        fOnMouseMove(*this, pShift, pX, pY);
}

void TWidget::MouseEnter()
{
    if (fOnMouseEnter)
        fOnMouseEnter(*this);
}

void TWidget::MouseLeave()
{
    if (fOnMouseLeave)
        fOnMouseLeave(*this);
}

bool TWidget::KeyDown(WORD& pKey, TShiftState pShift)
{
    if (fOnKeyDown)
        fOnKeyDown(*this, pKey, pShift);
    return pKey == 0;
}

bool TWidget::KeyUp(WORD& pKey, TShiftState pShift)
{
    if (fOnKeyUp)
        fOnKeyUp(*this, pKey, pShift);
    return pKey == 0;
}

bool TWidget::KeyPress(wchar_t& pKey)
{
    if (fOnKeyPress)
        fOnKeyPress(*this, pKey);
    return pKey == 0;
}

void TWidget::Resize()
{
    if (fOnResize)
        fOnResize(*this);
}

} // namespace zub
