#include "platform/widgets/StdControls.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/ImageList.h"

namespace zub {

namespace {

constexpr wchar_t cIndexOutOfBounds[] = L"List index out of bounds (%d)";

std::wstring IndexError(int pIndex)
{
    std::wstring text = cIndexOutOfBounds;
    text.replace(text.find(L"%d"), 2, std::to_wstring(pIndex));
    return text;
}

} // namespace

// ---- TLabel

TLabel::TLabel(std::wstring_view pCaption)
{
    fText = pCaption;
    SetParentColor(true);
    AdjustSize();
}

void TLabel::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = L"STATIC";
    pParams.NativeClass = true;
    pParams.Style |= SS_NOTIFY;
    pParams.ExStyle &= ~WS_EX_CONTROLPARENT;
    if (fWordWrap)
        pParams.Style |= fAlignment == TAlignment::Center  ? SS_CENTER
                         : fAlignment == TAlignment::Right ? SS_RIGHT
                                                           : SS_LEFT;
    else
        pParams.Style |= fAlignment == TAlignment::Center  ? SS_CENTER
                         : fAlignment == TAlignment::Right ? SS_RIGHT
                                                           : SS_LEFTNOWORDWRAP;
}

void TLabel::SetWordWrap(bool pWrap)
{
    fWordWrap = pWrap;
    RecreateWindow();
    AdjustSize();
}

void TLabel::SetAutoSize(bool pAutoSize)
{
    fAutoSize = pAutoSize;
    AdjustSize();
}

void TLabel::SetTransparent(bool pTransparent)
{
    fTransparent = pTransparent;
    Invalidate();
}

void TLabel::SetAlignment(TAlignment pAlignment)
{
    fAlignment = pAlignment;
    RecreateWindow();
}

SIZE TLabel::TextExtent() const
{
    const std::wstring text = Text();
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    if (!fWordWrap || Width() <= 0)
        return MeasureText(shown.empty() ? L" " : shown);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, Font().Handle());
    RECT rect{0, 0, Width(), 0};
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {Width(), rect.bottom};
}

void TLabel::AdjustSize()
{
    if (!fAutoSize)
        return;
    const SIZE size = TextExtent();
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TLabel::FontChanged()
{
    TWidget::FontChanged();
    AdjustSize();
}

HBRUSH TLabel::ControlColor(HDC pDc)
{
    HBRUSH brush = TWidget::ControlColor(pDc);
    if (fTransparent) {
        SetBkMode(pDc, TRANSPARENT);
        if (Parent())
            return Parent()->ColorBrush();
    }
    if (!Enabled())
        SetTextColor(pDc, GetSysColor(COLOR_GRAYTEXT));
    return brush;
}

void TLabel::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        if (HIWORD(pMessage.WParam) == STN_CLICKED)
            Click();
        else if (HIWORD(pMessage.WParam) == STN_DBLCLK)
            DblClick();
        return;
    }
    TWidget::WndProc(pMessage);
}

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
    pAction->AddClient(this, follow);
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
    TWidget::Click();
}

void TCheckBox::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        if (HIWORD(pMessage.WParam) == BN_CLICKED) {
            fChecked = Checked();
            TWidget::Click();
        }
        return;
    }
    TButton::WndProc(pMessage);
}

// ---- TEdit

TEdit::TEdit(std::wstring_view pText)
{
    fText = pText;
    SetTabStop(true);
    SetColor(cColorWindow);
    SetBounds(0, 0, 121, 23);
}

DWORD TEdit::EditStyle() const
{
    return ES_AUTOHSCROLL;
}

void TEdit::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = L"EDIT";
    pParams.NativeClass = true;
    pParams.ExStyle = (pParams.ExStyle & ~WS_EX_CONTROLPARENT) | WS_EX_CLIENTEDGE;
    pParams.Style |= EditStyle() | (fReadOnly ? ES_READONLY : 0);
}

void TEdit::WindowCreated()
{
    if (fMaxLength > 0)
        SendMessageW(HandleIfAllocated(), EM_LIMITTEXT, static_cast<WPARAM>(fMaxLength), 0);
    if (!fTextHint.empty())
        SendMessageW(HandleIfAllocated(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(fTextHint.c_str()));
}

void TEdit::SetReadOnly(bool pReadOnly)
{
    fReadOnly = pReadOnly;
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_SETREADONLY, pReadOnly, 0);
}

void TEdit::SetMaxLength(int pLength)
{
    fMaxLength = pLength;
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_LIMITTEXT, static_cast<WPARAM>(pLength), 0);
}

void TEdit::SetTextHint(std::wstring pHint)
{
    fTextHint = std::move(pHint);
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(fTextHint.c_str()));
}

void TEdit::SelectAll()
{
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_SETSEL, 0, -1);
}

void TEdit::ShowBalloonTip(std::wstring_view pTitle, std::wstring_view pText, int pIcon)
{
    const std::wstring title(pTitle);
    const std::wstring text(pText);
    EDITBALLOONTIP tip{sizeof(tip), title.c_str(), text.c_str(), pIcon};
    SendMessageW(Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

void TEdit::HideBalloonTip()
{
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_HIDEBALLOONTIP, 0, 0);
}

void TEdit::TextChanged()
{
    // Without a window no EN_CHANGE comes; the program's change is announced as the user's would be.
    if (!HandleAllocated())
        Changed();
}

void TEdit::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        if (HIWORD(pMessage.WParam) == EN_CHANGE)
            Changed();
        return;
    }
    TWidget::WndProc(pMessage);
}

DWORD TMemo::EditStyle() const
{
    return ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | (fWordWrap ? 0 : ES_AUTOHSCROLL | WS_HSCROLL);
}

void TMemo::SetWordWrap(bool pWrap)
{
    fWordWrap = pWrap;
    RecreateWindow();
}

// ---- TItemsControl

void TItemsControl::CheckIndex(int pIndex) const
{
    if (pIndex < 0 || pIndex >= Count())
        throw EListError(IndexError(pIndex));
}

int TItemsControl::AddItem(std::wstring pText, std::intptr_t pData)
{
    InsertItem(Count(), std::move(pText), pData);
    return Count() - 1;
}

void TItemsControl::InsertItem(int pIndex, std::wstring pText, std::intptr_t pData)
{
    if (pIndex < 0 || pIndex > Count())
        throw EListError(IndexError(pIndex));
    if (HWND window = HandleIfAllocated()) {
        SendMessageW(window, InsertMessage(), static_cast<WPARAM>(pIndex), reinterpret_cast<LPARAM>(pText.c_str()));
    } else if (fItemIndex >= pIndex) {
        ++fItemIndex;
    }
    fItems.insert(fItems.begin() + pIndex, TItem{std::move(pText), pData});
}

void TItemsControl::DeleteItem(int pIndex)
{
    CheckIndex(pIndex);
    fItems.erase(fItems.begin() + pIndex);
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, DeleteMessage(), static_cast<WPARAM>(pIndex), 0);
    else if (fItemIndex == pIndex)
        fItemIndex = -1;
    else if (fItemIndex > pIndex)
        --fItemIndex;
}

void TItemsControl::ClearItems()
{
    fItems.clear();
    fItemIndex = -1;
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, ResetMessage(), 0, 0);
}

const std::wstring& TItemsControl::ItemText(int pIndex) const
{
    CheckIndex(pIndex);
    return fItems[static_cast<size_t>(pIndex)].Text;
}

std::intptr_t TItemsControl::ItemData(int pIndex) const
{
    CheckIndex(pIndex);
    return fItems[static_cast<size_t>(pIndex)].Data;
}

int TItemsControl::IndexOfData(std::intptr_t pData) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[static_cast<size_t>(i)].Data == pData)
            return i;
    return -1;
}

int TItemsControl::IndexOf(std::wstring_view pText) const
{
    for (int i = 0; i < Count(); ++i)
        if (fItems[static_cast<size_t>(i)].Text == pText)
            return i;
    return -1;
}

int TItemsControl::ItemIndex() const
{
    if (HWND window = HandleIfAllocated())
        return static_cast<int>(SendMessageW(window, GetIndexMessage(), 0, 0));
    return fItemIndex;
}

void TItemsControl::SetItemIndex(int pIndex)
{
    if (pIndex < -1 || pIndex >= Count())
        pIndex = -1;
    fItemIndex = pIndex;
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, SetIndexMessage(), static_cast<WPARAM>(pIndex), 0);
}

void TItemsControl::WindowCreated()
{
    HWND window = HandleIfAllocated();
    for (const TItem& item : fItems)
        SendMessageW(window, AddMessage(), 0, reinterpret_cast<LPARAM>(item.Text.c_str()));
    SendMessageW(window, SetIndexMessage(), static_cast<WPARAM>(fItemIndex), 0);
}

void TItemsControl::WindowDestroying()
{
    fItemIndex = ItemIndex();
    TWidget::WindowDestroying();
}

void TItemsControl::SelectionChangedByUser()
{
    fItemIndex = ItemIndex();
    Changed();
}

// ---- TComboBox

TComboBox::TComboBox(TStyle pStyle) : fStyle(pStyle)
{
    SetTabStop(true);
    SetColor(cColorWindow);
    SetBounds(0, 0, 145, 23);
}

void TComboBox::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = L"COMBOBOX";
    pParams.NativeClass = true;
    pParams.ExStyle &= ~WS_EX_CONTROLPARENT;
    pParams.Style |= WS_VSCROLL | CBS_AUTOHSCROLL | (fStyle == TStyle::DropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
}

void TComboBox::WindowCreated()
{
    TItemsControl::WindowCreated();
    SendMessageW(HandleIfAllocated(), CB_SETMINVISIBLE, static_cast<WPARAM>(fDropDownCount), 0);
    if (fStyle == TStyle::DropDown && !fText.empty())
        SetWindowTextW(HandleIfAllocated(), fText.c_str());
}

void TComboBox::SetDropDownCount(int pCount)
{
    fDropDownCount = pCount;
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), CB_SETMINVISIBLE, static_cast<WPARAM>(pCount), 0);
}

bool TComboBox::DroppedDown() const
{
    return HandleIfAllocated() && SendMessageW(HandleIfAllocated(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::SetDroppedDown(bool pDropped)
{
    SendMessageW(Handle(), CB_SHOWDROPDOWN, pDropped, 0);
}

void TComboBox::CompleteTyping()
{
    if (!fAutoComplete || fStyle != TStyle::DropDown || fCompleting)
        return;
    const std::wstring typed = Text();
    if (typed.empty())
        return;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(HandleIfAllocated(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (end != typed.size())
        return; // the user edits inside the text
    for (const TItem& item : fItems) {
        if (item.Text.size() > typed.size() &&
            CompareStringOrdinal(item.Text.c_str(), static_cast<int>(typed.size()), typed.c_str(),
                                 static_cast<int>(typed.size()), TRUE) == CSTR_EQUAL) {
            fCompleting = true;
            SetWindowTextW(HandleIfAllocated(), (typed + item.Text.substr(typed.size())).c_str());
            SendMessageW(HandleIfAllocated(), CB_SETEDITSEL, 0,
                         MAKELPARAM(typed.size(), static_cast<WORD>(item.Text.size())));
            fCompleting = false;
            return;
        }
    }
}

void TComboBox::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        switch (HIWORD(pMessage.WParam)) {
        case CBN_SELCHANGE:
            SelectionChangedByUser();
            break;
        case CBN_EDITCHANGE:
            if (!fCompleting) {
                Changed();
                if (GetKeyState(VK_BACK) >= 0 && GetKeyState(VK_DELETE) >= 0)
                    CompleteTyping();
            }
            break;
        default:
            break;
        }
        return;
    }
    TItemsControl::WndProc(pMessage);
}

// ---- TListBox

TListBox::TListBox()
{
    SetTabStop(true);
    SetColor(cColorWindow);
    SetBounds(0, 0, 121, 97);
}

void TListBox::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = L"LISTBOX";
    pParams.NativeClass = true;
    pParams.ExStyle = (pParams.ExStyle & ~WS_EX_CONTROLPARENT) | WS_EX_CLIENTEDGE;
    pParams.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
}

void TListBox::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        if (HIWORD(pMessage.WParam) == LBN_SELCHANGE)
            SelectionChangedByUser();
        else if (HIWORD(pMessage.WParam) == LBN_DBLCLK)
            DblClick();
        return;
    }
    TItemsControl::WndProc(pMessage);
}

} // namespace zub
