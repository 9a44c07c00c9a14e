// The rows of a list view: their texts, images and states, kept in the row while the list has no window.
#include "platform/widgets/ListView.h"

#include "platform/runtime/ScopeGuard.h"

namespace zub {

UINT TListItem::State(UINT pMask) const
{
    if (fOwner && fOwner->fList)
        return ListView_GetItemState(fOwner->fList, fIndex, pMask);
    return fState & pMask;
}

void TListItem::SetState(UINT pState, UINT pMask)
{
    fState = (fState & ~pMask) | (pState & pMask);
    if (fOwner && fOwner->fList) {
        fOwner->fSettingState = (pMask & LVIS_STATEIMAGEMASK) == 0;
        TScopeGuard done([this] { fOwner->fSettingState = false; });
        ListView_SetItemState(fOwner->fList, fIndex, pState, pMask);
    }
}

void TListItem::SetCaption(std::wstring pCaption)
{
    fCaption = std::move(pCaption);
    Update();
}

std::wstring TListItem::GetSubItemText(int pIndex)
{
    return pIndex >= 0 && pIndex < static_cast<int>(fSubItems.size()) ? fSubItems[pIndex] : std::wstring();
}

void TListItem::SetSubItem(int pIndex, std::wstring pText)
{
    if (pIndex < 0)
        return;
    if (pIndex >= static_cast<int>(fSubItems.size()))
        fSubItems.resize(pIndex + 1);
    fSubItems[pIndex] = std::move(pText);
    Update();
}

void TListItem::SetImageIndex(int pIndex)
{
    if (fImageIndex == pIndex)
        return;
    fImageIndex = pIndex;
    Update();
}

bool TListItem::Checked() const
{
    return StateIndex() == 2;
}

void TListItem::SetChecked(bool pValue)
{
    SetStateIndex(pValue ? 2 : 1);
}

bool TListItem::Selected() const
{
    return State(LVIS_SELECTED) != 0;
}

void TListItem::SetSelected(bool pValue)
{
    SetState(pValue ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool TListItem::Focused() const
{
    return State(LVIS_FOCUSED) != 0;
}

void TListItem::SetFocused(bool pValue)
{
    SetState(pValue ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

RECT TListItem::DisplayRect(int pCode) const
{
    RECT rect{};
    if (fOwner && fOwner->fList)
        ListView_GetItemRect(fOwner->fList, fIndex, &rect, pCode);
    return rect;
}

void TListItem::MakeVisible()
{
    if (fOwner && fOwner->fList)
        ListView_EnsureVisible(fOwner->fList, fIndex, FALSE);
}

bool TListItem::EditCaption()
{
    if (!fOwner || !fOwner->fList || fOwner->fReadOnly)
        return false;
    ::SetFocus(fOwner->fList);
    return SendMessageW(fOwner->fList, LVM_EDITLABELW, static_cast<WPARAM>(fIndex), 0) != 0;
}

void TListItem::Update()
{
    if (fOwner && fOwner->fList)
        ListView_Update(fOwner->fList, fIndex);
}

} // namespace zub
