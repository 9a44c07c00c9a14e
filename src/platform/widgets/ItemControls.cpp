// Controls that show a list of texts with a number each: the items control and its combo box and list box.
#include "platform/widgets/StdControls.h"

#include "platform/runtime/Exception.h"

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
