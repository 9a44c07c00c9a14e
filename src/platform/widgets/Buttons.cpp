// Push buttons and check boxes over Windows' BUTTON class.
#include "platform/widgets/StdControls.h"

#include "platform/widgets/Action.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/ImageList.h"

namespace zub {

// ---- TButton

TButton::TButton(std::wstring_view pCaption, TNotifyEvent pOnClick)
{
    fText = pCaption;
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    if (pOnClick)
        SetOnClick(std::move(pOnClick));
}

TButton::~TButton()
{
    if (fAction)
        fAction->RemoveClient(this);
}

DWORD TButton::ButtonStyle() const
{
    DWORD style = fDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (fTextAlignment == TTextAlignment::Left)
        style |= BS_LEFT;
    else if (fTextAlignment == TTextAlignment::Right)
        style |= BS_RIGHT;
    return style;
}

void TButton::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = L"BUTTON";
    pParams.NativeClass = true;
    pParams.ExStyle &= ~WS_EX_CONTROLPARENT;
    pParams.Style |= ButtonStyle();
}

void TButton::WindowCreated()
{
    ApplyImages();
    AdjustSize();
}

void TButton::SetDefault(bool pDefault)
{
    fDefault = pDefault;
    if (TForm* form = ParentForm())
        form->SetDefaultButton(pDefault ? this : (form->DefaultButton() == this ? nullptr : form->DefaultButton()));
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), BM_SETSTYLE, ButtonStyle(), TRUE);
}

void TButton::SetCancel(bool pCancel)
{
    fCancel = pCancel;
    if (TForm* form = ParentForm())
        form->SetCancelButton(pCancel ? this : (form->CancelButton() == this ? nullptr : form->CancelButton()));
}

void TButton::SetImages(const TImageList* pImages)
{
    fImages = pImages;
    ApplyImages();
}

void TButton::SetImageIndex(int pIndex)
{
    fImageIndex = pIndex;
    ApplyImages();
}

void TButton::SetDisabledImageIndex(int pIndex)
{
    fDisabledImageIndex = pIndex;
    ApplyImages();
}

void TButton::SetImageAlignment(TImageAlignment pAlignment)
{
    fImageAlignment = pAlignment;
    ApplyImages();
}

void TButton::SetImageMargins(const TSpacing& pMargins)
{
    fImageMargins = pMargins;
    ApplyImages();
}

void TButton::SetTextAlignment(TTextAlignment pAlignment)
{
    fTextAlignment = pAlignment;
    if (HandleAllocated())
        UpdateStyle(pAlignment == TTextAlignment::Left    ? BS_LEFT
                    : pAlignment == TTextAlignment::Right ? BS_RIGHT
                                                          : 0,
                    BS_LEFT | BS_RIGHT);
}

void TButton::ApplyImages()
{
    if (!HandleAllocated())
        return;
    if (!fImages || fImageIndex < 0) {
        BUTTON_IMAGELIST none{};
        none.himl = nullptr;
        SendMessageW(HandleIfAllocated(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&none));
        return;
    }
    // A button image list holds one image per state: normal, hot, pressed, disabled, defaulted, stylus hot.
    fButtonImages.Reset(ImageList_Create(fImages->Width(), fImages->Height(), ILC_COLOR32, 6, 0));
    const int disabled = fDisabledImageIndex >= 0 ? fDisabledImageIndex : fImageIndex;
    for (const int index : {fImageIndex, fImageIndex, fImageIndex, disabled, fImageIndex, fImageIndex}) {
        TIconHandle icon = fImages->Icon(index);
        ImageList_AddIcon(fButtonImages.Get(), icon.Get());
    }
    static constexpr UINT cAlign[] = {BUTTON_IMAGELIST_ALIGN_LEFT, BUTTON_IMAGELIST_ALIGN_RIGHT,
                                      BUTTON_IMAGELIST_ALIGN_TOP, BUTTON_IMAGELIST_ALIGN_BOTTOM,
                                      BUTTON_IMAGELIST_ALIGN_CENTER};
    BUTTON_IMAGELIST list{};
    list.himl = fButtonImages.Get();
    list.margin = {fImageMargins.Left, fImageMargins.Top, fImageMargins.Right, fImageMargins.Bottom};
    list.uAlign = cAlign[static_cast<int>(fImageAlignment)];
    SendMessageW(HandleIfAllocated(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
    Invalidate();
}

void TButton::SetAction(TAction* pAction)
{
    if (fAction)
        fAction->RemoveClient(this);
    fAction = pAction;
    if (!pAction)
        return;
    const auto follow = [this] {
        SetText(fAction->Caption());
        SetHint(fAction->Hint());
        SetEnabled(fAction->Enabled());
        SetVisible(fAction->Visible());
        SetHelpContext(fAction->HelpContext());
    };
    follow();
    pAction->AddClient(this, follow, [this] { fAction = nullptr; });
}

void TButton::SetAutoSize(bool pAutoSize)
{
    fAutoSize = pAutoSize;
    AdjustSize();
}

void TButton::AdjustSize()
{
    if (!fAutoSize)
        return;
    SIZE size{};
    if (HandleAllocated() && SendMessageW(HandleIfAllocated(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)) &&
        size.cx > 0) {
        SetBounds(Left(), Top(), size.cx, std::max<int>(size.cy, Height()));
        return;
    }
    const SIZE text = MeasureText(Text());
    SetBounds(Left(), Top(), text.cx + ScaleForPpi(16), std::max<int>(text.cy + ScaleForPpi(10), Height()));
}

void TButton::EnabledChanged()
{
    TWidget::EnabledChanged();
    Invalidate();
}

void TButton::Click()
{
    if (fModalResult != mrNone)
        if (TForm* form = ParentForm())
            form->SetModalResult(fModalResult);
    if (fAction) {
        fAction->SetTarget(this);
        if (OnClick())
            OnClick()(*this);
        else
            fAction->Execute();
        return;
    }
    TWidget::Click();
}

void TButton::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        if (HIWORD(pMessage.WParam) == BN_CLICKED)
            Click();
        return;
    }
    if (pMessage.Msg == WM_SETTEXT) {
        TWidget::WndProc(pMessage);
        AdjustSize();
        return;
    }
    TWidget::WndProc(pMessage);
}

// ---- TCheckBox

TCheckBox::TCheckBox(std::wstring_view pCaption) : TButton(pCaption)
{
    SetParentColor(true);
    SetBounds(0, 0, 97, 17);
}

DWORD TCheckBox::ButtonStyle() const
{
    return BS_AUTOCHECKBOX;
}

void TCheckBox::WindowCreated()
{
    TButton::WindowCreated();
    SendMessageW(HandleIfAllocated(), BM_SETCHECK, fChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::WindowDestroying()
{
    fChecked = Checked();
    TButton::WindowDestroying();
}

bool TCheckBox::Checked() const
{
    if (HWND window = HandleIfAllocated())
        return SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return fChecked;
}

void TCheckBox::SetChecked(bool pChecked)
{
    if (pChecked == Checked())
        return;
    fChecked = pChecked;
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, BM_SETCHECK, pChecked ? BST_CHECKED : BST_UNCHECKED, 0);
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): a check box only reports the click, as a widget
    TWidget::Click();
}

void TCheckBox::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        if (HIWORD(pMessage.WParam) == BN_CLICKED) {
            fChecked = Checked();
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): a check box only reports the click, as a widget
            TWidget::Click();
        }
        return;
    }
    TButton::WndProc(pMessage);
}

} // namespace zub
