// The rows of the shell list, their check state and column values, and the order in which the list sorts them.
#include "shell/controls/ShellListItem.h"

#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/BrowserPictures.h"
#include "shell/ShellPaths.h"
#include "shell/controls/ShellList.h"

namespace zub {

namespace {

bool IsNumberKind(TVariantKind pKind) noexcept
{
    return pKind == TVariantKind::vkBoolean || pKind == TVariantKind::vkInteger || pKind == TVariantKind::vkInt64 ||
           pKind == TVariantKind::vkDouble || pKind == TVariantKind::vkDate;
}

template <class T>
int ThreeWay(T pFirst, T pSecond) noexcept
{
    return pFirst < pSecond ? -1 : (pSecond < pFirst ? 1 : 0);
}

} // namespace

std::optional<int> CompareColumnValues(const TOleVariant& pFirst, const TOleVariant& pSecond)
{
    const TVariantKind first = pFirst.Kind();
    const TVariantKind second = pSecond.Kind();
    if (first == TVariantKind::vkEmpty || first == TVariantKind::vkNull || second == TVariantKind::vkEmpty ||
        second == TVariantKind::vkNull)
        return std::nullopt;
    if (IsNumberKind(first) && IsNumberKind(second)) {
        if (first != TVariantKind::vkDouble && first != TVariantKind::vkDate && second != TVariantKind::vkDouble &&
            second != TVariantKind::vkDate)
            return ThreeWay(pFirst.AsInt64(), pSecond.AsInt64());
        return ThreeWay(pFirst.AsDouble(), pSecond.AsDouble());
    }
    if (first == TVariantKind::vkString && second == TVariantKind::vkString)
        return CompareLogical(pFirst.AsString(), pSecond.AsString());
    return std::nullopt;
}

TZubShellList* TZubShellListItem::ShellList() const noexcept
{
    return dynamic_cast<TZubShellList*>(ShellListView());
}

std::wstring TZubShellListItem::FullPath()
{
    const TItemIdListRef& list = AbsoluteItemIdList();
    return list && !list->IsInvalid() ? list->Path() : std::wstring();
}

void TZubShellListItem::ReloadPidlsFromPath()
{
    const std::wstring path = FullPath();
    if (path.empty())
        return;
    const TItemIdListRef list = TZubItemIdList::Create(path);
    if (!list || list->IsInvalid())
        return;
    SetAbsoluteItemIdList(list);
    SetRelativePIDL(list->GetLastPart());
    SetSubItemsFilled(false);
}

TZubShellListItem* TZubShellListItem::GetNextItem(UINT pFlags) const
{
    TZubShellList* list = ShellList();
    if (!list || !list->HandleAllocated())
        return nullptr;
    const int next = ListView_GetNextItem(list->HandleIfAllocated(), Index(), pFlags);
    return next >= 0 && next < list->ItemCount() ? &list->ListItem(next) : nullptr;
}

TZubSelectionState TZubShellListItem::GetCheckState()
{
    TZubShellList* list = ShellList();
    const TZubSelectionState state = TZubCheckableListItem::GetCheckState();
    if (!Initialized() && list && list->Checkboxes() && list->ShellLink() && state != TZubSelectionState::ssDisabled &&
        !IsParentFolderItem()) {
        bool below = false;
        return list->ShellLink()->SelectionList().IsPIDLSelected(AbsoluteItemIdList(), below);
    }
    return state;
}

void TZubShellListItem::UpdateCheckState()
{
    TZubShellList* list = ShellList();
    if (!list || !list->ShellLink() || !list->Checkboxes() || CheckState() == TZubSelectionState::ssDisabled)
        return;
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->AddWorkItem(std::make_shared<TCheckBoxWorkItem>(AbsoluteItemIdList(), list->ShellLink()->SelectionList(),
                                                              list, reinterpret_cast<TWorkItemTag>(this),
                                                              reinterpret_cast<TWorkItemTag>(list)));
}

void TZubShellListItem::SetSubItemFromColumn(TCairnviewColumns& pBrowser, int pShellNumber, int pSubIndex)
{
    if (IsParentFolderItem())
        return;
    std::vector<std::wstring>& subItems = SubItems();
    if (pSubIndex < 0 || pSubIndex >= static_cast<int>(subItems.size())) {
        subItems.emplace_back();
        pSubIndex = static_cast<int>(subItems.size()) - 1;
    }
    fVariantColumnTexts.resize(subItems.size());
    VARIANT value;
    VariantInit(&value);
    TScopeGuard clear([&value] { VariantClear(&value); });
    const SHCOLUMNID id = pBrowser.GetShColumnIdFromColumnNumber(pShellNumber);
    std::wstring text = pBrowser.GetColumnText(id, false, value);
    // A folder that answers nothing by id still has its texts by number.
    if (text.empty())
        text = pBrowser.GetColumnText(pShellNumber, false);
    subItems[static_cast<size_t>(pSubIndex)] = std::move(text);
    fVariantColumnTexts[static_cast<size_t>(pSubIndex)] = TOleVariant::FromVariant(value);
    Update();
}

int TZubShellListItem::Compare(TZubShellListItem& pOtherItem)
{
    TZubShellList* list = ShellList();
    if (!list)
        return 0;
    const int sortColumn = list->SortColumn();
    if (sortColumn > 0 && sortColumn < list->ShellColumns().Count()) {
        const int position = list->GetSubItemIndex(sortColumn);
        if (position >= 0) {
            for (TZubShellListItem* row : {this, &pOtherItem})
                if (static_cast<int>(row->fVariantColumnTexts.size()) < position + 1) {
                    row->SetSubItemsFilled(false);
                    list->FillSubItems(*row, -1);
                }
            if (static_cast<int>(fVariantColumnTexts.size()) > position &&
                static_cast<int>(pOtherItem.fVariantColumnTexts.size()) > position)
                // The property system's own comparison cannot be relied on everywhere: the values are compared here.
                if (const auto order =
                        CompareColumnValues(fVariantColumnTexts[static_cast<size_t>(position)],
                                            pOtherItem.fVariantColumnTexts[static_cast<size_t>(position)]))
                    return *order;
        }
    }
    try {
        return Compare(pOtherItem.RelativePIDL(), -1);
    } catch (const EOSError&) {
        const auto& mine = SubItems();
        const auto& theirs = pOtherItem.SubItems();
        if (sortColumn > 0 && sortColumn - 1 < static_cast<int>(mine.size()) &&
            sortColumn - 1 < static_cast<int>(theirs.size()))
            return CompareLogical(mine[static_cast<size_t>(sortColumn - 1)],
                                  theirs[static_cast<size_t>(sortColumn - 1)]);
        return CompareLogical(GetCaption(), pOtherItem.GetCaption());
    }
}

int TZubShellListItem::Compare(const TItemIdListRef& pRelativeIdList, int pSortColumn)
{
    TZubShellList* list = ShellList();
    if (!list)
        throw EOSError(ERROR_INVALID_HANDLE, L"IShellFolder.CompareIDs");
    int column = pSortColumn;
    if (column == -1) {
        column = list->GetSortShellIndex();
        if (column < 0)
            column = list->SortColumn();
    }
    const TItemIdListRef& mine = RelativePIDL();
    if (!mine || mine->IsInvalid() || !pRelativeIdList || pRelativeIdList->IsInvalid())
        throw EOSError(ERROR_INVALID_PARAMETER, L"IShellFolder.CompareIDs");
    TComPtr<IShellFolder> folder;
    try {
        folder = list->Browser().ShellFolder();
    } catch (const ECairnviewError&) {
        folder.Reset();
    }
    if (!folder)
        throw EOSError(ERROR_NOT_SUPPORTED, L"IShellFolder.CompareIDs");
    const HRESULT result = folder->CompareIDs(static_cast<LPARAM>(column < 0 ? 0 : column), mine->WindowsPointer(),
                                              pRelativeIdList->WindowsPointer());
    if (FAILED(result))
        throw EOSError(static_cast<DWORD>(result), L"IShellFolder.CompareIDs");
    return static_cast<short>(HRESULT_CODE(result));
}

// ----- The list's order -----

namespace {

int CompareShellListItems(TZubShellList& pView, TZubShellListItem& pFirst, TZubShellListItem& pSecond, LPARAM pData)
{
    if (pFirst.IsParentFolderItem())
        return -1;
    if (pSecond.IsParentFolderItem())
        return 1;
    const int sortColumn = pView.SortColumn();
    int result = 0;
    // The recycle bin sorted by name compares the captions, as does a custom column outside the report view.
    const bool recycleBinByName = sortColumn == 0 && pView.SpecialFolder() == TZubShellFolder::SF_BITBUCKET;
    if (!recycleBinByName && !pView.IsCustomColumnInReport(sortColumn)) {
        result = pFirst.Compare(pSecond);
    } else if (!recycleBinByName && sortColumn != 0 && pView.ViewStyle() == TViewStyle::vsReport) {
        for (TZubShellListItem* row : {&pFirst, &pSecond})
            if (row->SubItems().empty())
                pView.InitItem(*row);
        const int position = pView.GetSubItemIndex(sortColumn);
        const bool firstHas = position >= 0 && static_cast<int>(pFirst.SubItems().size()) > position;
        const bool secondHas = position >= 0 && static_cast<int>(pSecond.SubItems().size()) > position;
        if (!firstHas && !secondHas)
            result = 0;
        else if (!firstHas)
            result = -1;
        else if (!secondHas)
            result = 1;
        else
            result = CompareLogical(pFirst.SubItems()[static_cast<size_t>(position)],
                                    pSecond.SubItems()[static_cast<size_t>(position)]);
    } else {
        result = CompareLogical(pFirst.GetCaption(), pSecond.GetCaption());
    }
    if (pView.OnCompare)
        pView.OnCompare(pFirst, pSecond, pData, result);
    return pView.ReverseSortOrder() ? -result : result;
}

} // namespace

void TZubShellList::SortItems(LPARAM pData)
{
    if (OnSort)
        OnSort(*this, TSortStage::ssBeforeSort);
    const HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    TScopeGuard end([this, previous] {
        EndUpdate();
        ::SetCursor(previous);
        if (OnSort)
            OnSort(*this, TSortStage::ssAfterSort);
    });
    BeginUpdate();
    CustomSort([this, pData](TListItem& pFirst, TListItem& pSecond) {
        return CompareShellListItems(*this, static_cast<TZubShellListItem&>(pFirst),
                                     static_cast<TZubShellListItem&>(pSecond), pData);
    });
}

} // namespace zub
