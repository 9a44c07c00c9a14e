#include "platform/widgets/ListView.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ListViewSupport.h"

namespace zub {

namespace {

constexpr UINT cKeptStates =
    LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED | LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;

DWORD StyleBits(TViewStyle pStyle)
{
    switch (pStyle) {
    case TViewStyle::vsSmallIcon:
        return LVS_SMALLICON;
    case TViewStyle::vsList:
        return LVS_LIST;
    case TViewStyle::vsReport:
        return LVS_REPORT;
    default:
        return LVS_ICON;
    }
}

} // namespace

// ----- The list -----

TListView::TListView()
{
    SetTabStop(true);
    // The colour the control paints its rows on, so that what is drawn on them in the list's colour matches them.
    SetColor(cColorWindow);
}

TListView::~TListView()
{
    // Rows go before the window, each with its deletion notice.
    ClearItems();
}

void TListView::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = WC_LISTVIEWW;
    pParams.NativeClass = true;
    pParams.Style |= StyleBits(fViewStyle) | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS;
    if (!fMultiSelect)
        pParams.Style |= LVS_SINGLESEL;
    if (!fReadOnly)
        pParams.Style |= LVS_EDITLABELS;
    pParams.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::WindowCreated()
{
    TWidget::WindowCreated();
    fList = HandleIfAllocated();
    ApplyStyle();
    ApplyColumns();
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    for (const auto& item : fItems)
        InsertIntoControl(*item);
    if (fHeaderHook)
        SetHeaderHook(fHeaderHook);
}

void TListView::WindowDestroying()
{
    // States and widths live in the window: they are kept for the next one.
    Columns();
    fColumnOrder = ColumnOrder();
    for (const auto& item : fItems)
        item->fState = ListView_GetItemState(fList, item->fIndex, cKeptStates);
    if (HWND header = HeaderHandle())
        RemoveWindowSubclass(header, HeaderProc, 1);
    // The check boxes' images are the control's own, which it never frees while it shares image lists.
    if (fCheckboxes && !fStateImages)
        TImageListHandle(ListView_SetImageList(fList, nullptr, LVSIL_STATE)).Reset();
    TWidget::WindowDestroying();
    fList = nullptr;
}

void TListView::ApplyStyle()
{
    if (!fList)
        return;
    DWORD extended = LVS_EX_DOUBLEBUFFER | LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP;
    if (fCheckboxes)
        extended |= LVS_EX_CHECKBOXES;
    if (fRowSelect)
        extended |= LVS_EX_FULLROWSELECT;
    ListView_SetExtendedListViewStyleEx(
        fList, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_HEADERDRAGDROP | LVS_EX_INFOTIP,
        extended);
    ListView_SetImageList(fList, fSmallImages, LVSIL_SMALL);
    ListView_SetImageList(fList, fLargeImages, LVSIL_NORMAL);
    if (!fCheckboxes || fStateImages)
        ListView_SetImageList(fList, fStateImages, LVSIL_STATE);
    if (!fBackgroundImage.empty())
        SetBackgroundImage(fBackgroundImage, fBackgroundTiled);
}

void TListView::InsertIntoControl(TListItem& pItem)
{
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = pItem.fIndex;
    row.pszText = LPSTR_TEXTCALLBACKW;
    row.iImage = I_IMAGECALLBACK;
    row.lParam = reinterpret_cast<LPARAM>(&pItem);
    fSettingState = true;
    TScopeGuard done([this] { fSettingState = false; });
    const int index = ListView_InsertItem(fList, &row);
    if (index < 0)
        throw EListError(L"The list view refused a row.");
    // The macro is a block of its own, hence the braces.
    if (pItem.fState) {
        ListView_SetItemState(fList, index, pItem.fState, cKeptStates);
    } else if (fCheckboxes) {
        ListView_SetItemState(fList, index, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    }
}

void TListView::Renumber(int pFrom)
{
    for (int i = std::max(pFrom, 0); i < static_cast<int>(fItems.size()); ++i)
        fItems[i]->fIndex = i;
}

TListItem& TListView::AddItem(std::wstring pCaption)
{
    return InsertItem(ItemCount(), std::move(pCaption));
}

TListItem& TListView::InsertItem(int pIndex, std::wstring pCaption)
{
    pIndex = std::clamp(pIndex, 0, ItemCount());
    std::unique_ptr<TListItem> item = fItemFactory ? fItemFactory() : std::make_unique<TListItem>();
    if (!item)
        throw EListError(L"The list's item factory made no row.");
    item->fOwner = this;
    item->fCaption = std::move(pCaption);
    TListItem& added = *item;
    fItems.insert(fItems.begin() + pIndex, std::move(item));
    Renumber(pIndex);
    if (fList)
        InsertIntoControl(added);
    if (OnInsert)
        OnInsert(added);
    return added;
}

void TListView::DeleteItem(int pIndex)
{
    if (pIndex < 0 || pIndex >= ItemCount())
        throw EListError(L"List index out of bounds (" + std::to_wstring(pIndex) + L")");
    if (OnDeletion)
        OnDeletion(*fItems[pIndex]);
    if (fList)
        ListView_DeleteItem(fList, pIndex);
    fItems.erase(fItems.begin() + pIndex);
    Renumber(pIndex);
}

void TListView::ClearItems()
{
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    if (OnDeletion)
        for (const auto& item : fItems)
            OnDeletion(*item);
    if (fList)
        ListView_DeleteAllItems(fList);
    fItems.clear();
}

TListItem* TListView::ItemAt(int pX, int pY) const
{
    if (!fList)
        return nullptr;
    LVHITTESTINFO hit{};
    hit.pt = {pX, pY};
    const int index = ListView_HitTest(fList, &hit);
    return index >= 0 && index < ItemCount() ? fItems[index].get() : nullptr;
}

TListItem* TListView::Selected() const
{
    if (!fList)
        return nullptr;
    const int index = ListView_GetNextItem(fList, -1, LVNI_SELECTED);
    return index >= 0 && index < ItemCount() ? fItems[index].get() : nullptr;
}

int TListView::SelCount() const
{
    return fList ? static_cast<int>(ListView_GetSelectedCount(fList)) : 0;
}

void TListView::SelectAll()
{
    if (fList && fMultiSelect)
        ListView_SetItemState(fList, -1, LVIS_SELECTED, LVIS_SELECTED);
}

void TListView::BeginUpdate()
{
    if (fUpdateCount++ == 0 && fList)
        SendMessageW(fList, WM_SETREDRAW, FALSE, 0);
}

void TListView::EndUpdate()
{
    if (fUpdateCount == 0 || --fUpdateCount > 0 || !fList)
        return;
    SendMessageW(fList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(fList, nullptr, TRUE);
}

// ----- Looks -----

void TListView::SetViewStyle(TViewStyle pStyle)
{
    fViewStyle = pStyle;
    if (fList)
        UpdateStyle(StyleBits(pStyle), LVS_TYPEMASK & ~StyleBits(pStyle));
}

void TListView::SetCheckboxes(bool pValue)
{
    fCheckboxes = pValue;
    ApplyStyle();
}

void TListView::SetRowSelect(bool pValue)
{
    fRowSelect = pValue;
    ApplyStyle();
}

void TListView::SetMultiSelect(bool pValue)
{
    fMultiSelect = pValue;
    if (fList)
        UpdateStyle(pValue ? 0 : LVS_SINGLESEL, pValue ? LVS_SINGLESEL : 0);
}

void TListView::SetReadOnly(bool pValue)
{
    fReadOnly = pValue;
    if (fList)
        UpdateStyle(pValue ? 0 : LVS_EDITLABELS, pValue ? LVS_EDITLABELS : 0);
}

void TListView::SetSmallImages(HIMAGELIST pImages)
{
    fSmallImages = pImages;
    ApplyStyle();
}

void TListView::SetLargeImages(HIMAGELIST pImages)
{
    fLargeImages = pImages;
    ApplyStyle();
}

void TListView::SetStateImages(HIMAGELIST pImages)
{
    fStateImages = pImages;
    ApplyStyle();
}

void TListView::SetBackgroundImage(const std::wstring& pSource, bool pTiled)
{
    fBackgroundImage = pSource;
    fBackgroundTiled = pTiled;
    if (!fList)
        return;
    LVBKIMAGEW image{};
    if (pSource.empty()) {
        image.ulFlags = LVBKIF_SOURCE_NONE;
    } else {
        image.ulFlags = LVBKIF_SOURCE_URL | (pTiled ? LVBKIF_STYLE_TILE : LVBKIF_STYLE_NORMAL);
        image.pszImage = const_cast<wchar_t*>(fBackgroundImage.c_str());
    }
    SendMessageW(fList, LVM_SETBKIMAGEW, 0, reinterpret_cast<LPARAM>(&image));
}

// ----- Sorting -----

void TListView::CustomSort(std::function<int(TListItem&, TListItem&)> pCompare, LPARAM pData)
{
    if (!pCompare) {
        if (!OnCompare)
            return;
        pCompare = [this, pData](TListItem& a, TListItem& b) {
            int result = 0;
            OnCompare(a, b, pData, result);
            return result;
        };
    }
    std::stable_sort(fItems.begin(), fItems.end(), [&](const auto& a, const auto& b) { return pCompare(*a, *b) < 0; });
    Renumber(0);
    if (!fList)
        return;
    // The control sorts by the rows' own order, so that its selection and focus travel with them.
    ListView_SortItems(
        fList,
        [](LPARAM pFirst, LPARAM pSecond, LPARAM) -> int {
            const int a = reinterpret_cast<TListItem*>(pFirst)->Index();
            const int b = reinterpret_cast<TListItem*>(pSecond)->Index();
            return a < b ? -1 : a > b ? 1 : 0;
        },
        0);
}

// ----- Messages -----

void TListView::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_NOTIFY) && fList) {
        if (const auto result = Notify(*reinterpret_cast<const NMHDR*>(pMessage.LParam))) {
            pMessage.Result = *result;
            return;
        }
    }
    if (pMessage.Msg == WM_NOTIFY && fList) {
        // The header's notifications come to the list view itself.
        const auto& header = *reinterpret_cast<const NMHDR*>(pMessage.LParam);
        if (header.hwndFrom == HeaderHandle() && header.code == NM_RCLICK && OnColumnRightClick) {
            const DWORD position = GetMessagePos();
            HDHITTESTINFO hit{};
            hit.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
            ::ScreenToClient(header.hwndFrom, &hit.pt);
            SendMessageW(header.hwndFrom, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.iItem >= 0) {
                OnColumnRightClick(hit.iItem);
                pMessage.Result = TRUE;
                return;
            }
        }
    }
    TWidget::WndProc(pMessage);
}

std::optional<LRESULT> TListView::Notify(const NMHDR& pHeader)
{
    switch (pHeader.code) {
    case LVN_GETDISPINFOW: {
        auto& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(pHeader)).item;
        TListItem* row = ItemOfParam(item.lParam);
        if (!row)
            return 0;
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            fTextBuffer = item.iSubItem == 0 ? row->GetCaption() : row->GetSubItemText(item.iSubItem - 1);
            const size_t length = std::min<size_t>(fTextBuffer.size(), static_cast<size_t>(item.cchTextMax - 1));
            std::copy_n(fTextBuffer.data(), length, item.pszText);
            item.pszText[length] = L'\0';
        }
        if (item.mask & LVIF_IMAGE) {
            int index = row->fImageIndex;
            if (OnGetImageIndex)
                OnGetImageIndex(*row, index);
            item.iImage = index;
        }
        return 0;
    }
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(pHeader);
        if (change.iItem < 0 || change.iItem >= ItemCount() || !(change.uChanged & LVIF_STATE))
            return 0;
        TListItem& row = *fItems[change.iItem];
        const bool checkChanged = ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) != 0;
        if (checkChanged && fCheckboxes && (change.uOldState & LVIS_STATEIMAGEMASK) && OnItemChecked)
            OnItemChecked(row);
        if (!fSettingState && OnChange)
            OnChange(&row, TItemChange::ctState);
        return 0;
    }
    case LVN_BEGINLABELEDITW: {
        const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(pHeader);
        bool allowed = !fReadOnly && edit.item.iItem >= 0 && edit.item.iItem < ItemCount();
        if (allowed && OnEditing)
            OnEditing(*fItems[edit.item.iItem], allowed);
        return allowed ? FALSE : TRUE;
    }
    case LVN_ENDLABELEDITW: {
        const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(pHeader);
        if (edit.item.iItem < 0 || edit.item.iItem >= ItemCount())
            return FALSE;
        TListItem& row = *fItems[edit.item.iItem];
        if (!edit.item.pszText) {
            if (OnEditCancelled)
                OnEditCancelled(row);
            return FALSE;
        }
        std::wstring text = edit.item.pszText;
        bool accept = true;
        if (OnEdited)
            OnEdited(row, text, accept);
        if (accept) {
            row.fCaption = std::move(text);
            row.Update();
            if (OnChange)
                OnChange(&row, TItemChange::ctText);
        }
        // The caption is ours; the control asks for it again.
        return FALSE;
    }
    case LVN_COLUMNCLICK:
        if (OnColumnClick)
            OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(pHeader).iSubItem);
        return 0;
    case NM_CUSTOMDRAW: {
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(pHeader));
        if (!OnCustomDrawItem)
            return CDRF_DODEFAULT;
        switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const auto index = static_cast<int>(draw.nmcd.dwItemSpec);
            if (index < 0 || index >= ItemCount())
                return CDRF_DODEFAULT;
            const bool subItem = (draw.nmcd.dwDrawStage & CDDS_SUBITEM) != 0;
            const HGDIOBJ font = GetCurrentObject(draw.nmcd.hdc, OBJ_FONT);
            OnCustomDrawItem(*fItems[index], subItem ? draw.iSubItem : -1, draw);
            const LRESULT result = GetCurrentObject(draw.nmcd.hdc, OBJ_FONT) != font ? CDRF_NEWFONT : CDRF_DODEFAULT;
            return subItem ? result : result | CDRF_NOTIFYSUBITEMDRAW;
        }
        default:
            return CDRF_DODEFAULT;
        }
    }
    default:
        return std::nullopt;
    }
}

} // namespace zub
