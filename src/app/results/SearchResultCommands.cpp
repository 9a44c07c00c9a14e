// The presenter's commands on the rows' files: the shell's context menu, drag data, the shell verbs, deleting,
// opening, renaming and the keys; and the sort comparison. Every command that may pump messages (a menu, a file
// operation, a dialog) first takes the paths and handles of its rows, and afterwards touches only those of the rows
// that are still in the list: a timer or a search may have cleared it meanwhile.
#include "app/results/SearchResultListViewPresenter.h"

#include "app/results/Texts.h"
#include "foundation/messages/Debug.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TypeText.h"
#include "shell/Cairnview.h"
#include "shell/ShellApi.h"
#include "shell/ShellPaths.h"

#include <algorithm>
#include <unordered_set>

namespace zub {

namespace {

bool SameTextIgnoringCase(std::wstring_view pLeft, std::wstring_view pRight)
{
    return CompareStringOrdinal(pLeft.data(), static_cast<int>(pLeft.size()), pRight.data(),
                                static_cast<int>(pRight.size()), TRUE) == CSTR_EQUAL;
}

/// Over null-terminated texts, as they lie: a sort's keys make no strings.
int Logical(const wchar_t* pLeft, const wchar_t* pRight)
{
    if (const auto compare = ShellEntryPoints().StrCmpLogicalW) {
        const int order = compare(pLeft, pRight);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return CompareLogical(pLeft, pRight);
}

/// Of two names equal to the logical comparison, the ordinally greater (lower-case) one comes first.
int NameTieBreak(std::wstring_view pLeft, std::wstring_view pRight)
{
    const int order = pLeft.compare(pRight);
    return order < 0 ? 1 : (order > 0 ? -1 : 0);
}

} // namespace

// ----- Sorting -----

void TSearchResultListViewPresenter::CompareNodes(TResultListItem pNode1, TResultListItem pNode2, int pColumn,
                                                  int& pResult)
{
    if (pColumn < 0 || pColumn >= static_cast<int>(std::size(cResultColumns)))
        return;
    const TViewType viewType = cResultColumns[pColumn];
    const size_t slot1 = pNode1.Node().Slot();
    const size_t slot2 = pNode2.Node().Slot();
    if (pColumn == fSortKeyColumn && slot1 < fSortKeys.size() && slot2 < fSortKeys.size() && fSortKeys[slot1].Valid &&
        fSortKeys[slot2].Valid) {
        const TSortKey& key1 = fSortKeys[slot1];
        const TSortKey& key2 = fSortKeys[slot2];
        if (!key1.Text) {
            pResult = key1.Number < key2.Number ? -1 : (key1.Number > key2.Number ? 1 : 0);
            return;
        }
        pResult = key1.Number != key2.Number ? (key1.Number < key2.Number ? -1 : 1) : Logical(key1.Text, key2.Text);
        if (pResult == 0 && viewType == TViewType::vt_Name)
            pResult = NameTieBreak(key1.Text, key2.Text);
        return;
    }
    TBLFileSystemData* first = DataOf(pNode1);
    TBLFileSystemData* second = DataOf(pNode2);
    if (!first || !second)
        return;
    pResult = first->Compare(*second, viewType);
    if (pResult == 0 && viewType == TViewType::vt_Name)
        pResult = NameTieBreak(first->Name(), second->Name());
}

void TSearchResultListViewPresenter::PrepareSort()
{
    // Each node's key is read once, not twice per comparison: a million rows take some twenty million of them.
    EndSort();
    const int column = fVirtualTree.SortColumn();
    if (column < 0 || column >= static_cast<int>(std::size(cResultColumns)))
        return;
    const TViewType viewType = cResultColumns[column];
    const TVirtualTreeModel& model = fVirtualTree.Model();
    fSortTexts.clear();
    if (viewType != TViewType::vt_Name)
        fSortTexts.reserve(model.TotalCount());
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node)) {
        TBLFileSystemData* data = DataOf(fVirtualTree.GetResultListItem(node));
        if (!data)
            continue;
        if (node.Slot() >= fSortKeys.size())
            fSortKeys.resize(std::max<size_t>(node.Slot() + 1, fSortKeys.size() * 2));
        TSortKey& key = fSortKeys[node.Slot()];
        switch (viewType) {
        case TViewType::vt_Name:
            // The name where the pool keeps it: a sort of a million rows makes no string of them.
            key = {data->IsFolder() ? 0 : 1, data->NameText(), true};
            break;
        case TViewType::vt_Size:
            key = {data->GetSize(), nullptr, true};
            break;
        case TViewType::vt_LastChange:
            key = {static_cast<int64_t>(data->GetLastChangeDate().Date ^ (uint64_t{1} << 63)), nullptr, true};
            break;
        case TViewType::vt_LastAccess:
            key = {static_cast<int64_t>(data->GetLastAccessDate().Date ^ (uint64_t{1} << 63)), nullptr, true};
            break;
        case TViewType::vt_CreationDate:
            key = {static_cast<int64_t>(data->GetCreationDate().Date ^ (uint64_t{1} << 63)), nullptr, true};
            break;
        case TViewType::vt_FileType:
            // Reserved above: the texts keep their addresses.
            fSortTexts.push_back(data->GetFormattedString(TViewType::vt_Extension));
            key = {0, fSortTexts.back().c_str(), true};
            break;
        default:
            fSortTexts.push_back(data->GetFormattedString(viewType));
            key = {0, fSortTexts.back().c_str(), true};
            break;
        }
    }
    fSortKeyColumn = column;
    // The keys order the rows as CompareNodes does, without its calls per comparison.
    if (viewType == TViewType::vt_Name)
        fVirtualTree.Model().OnCompareSortTexts = [](const wchar_t* pFirst, const wchar_t* pSecond) {
            const int order = Logical(pFirst, pSecond);
            return order != 0 ? order : NameTieBreak(pFirst, pSecond);
        };
    else
        fVirtualTree.Model().OnCompareSortTexts = Logical;
}

bool TSearchResultListViewPresenter::SortKeyOf(TVirtualNode pNode, int pColumn, TVirtualTreeModel::TSortKey& pKey) const
{
    const size_t slot = pNode.Slot();
    if (pColumn != fSortKeyColumn || slot >= fSortKeys.size() || !fSortKeys[slot].Valid)
        return false;
    pKey = {fSortKeys[slot].Number, fSortKeys[slot].Text};
    return true;
}

void TSearchResultListViewPresenter::EndSort() noexcept
{
    fSortKeyColumn = cNoColumn;
    fSortKeys.clear();
    fSortKeys.shrink_to_fit();
    fSortTexts.clear();
    fSortTexts.shrink_to_fit();
}

// ----- The selection's paths -----

std::vector<TResultListItem> TSearchResultListViewPresenter::SelectedRows()
{
    std::vector<TResultListItem> rows;
    rows.reserve(fVirtualTree.Model().SelectedCount());
    for (const TVirtualNode node : fVirtualTree.Model().GetSelectedNodes())
        rows.push_back(fVirtualTree.GetResultListItem(node));
    return rows;
}

std::vector<std::wstring> TSearchResultListViewPresenter::PathsOf(const std::vector<TResultListItem>& pRows) const
{
    std::vector<std::wstring> paths;
    paths.reserve(pRows.size());
    for (const TResultListItem& row : pRows)
        if (TBLFileSystemData* data = DataOf(row))
            if (std::wstring path = data->GetOperationPath(); !path.empty())
                paths.push_back(std::move(path));
    return paths;
}

// ----- Context menu, drag, verbs -----

void TSearchResultListViewPresenter::ContextPopup(TPopupMenu* pSubMenu, POINT pMousePos, bool& pHandled)
{
    pHandled = false;
    const uint32_t selected = fVirtualTree.Model().SelectedCount();
    if (selected == 0) {
        pHandled = true;
        return;
    }
    if (selected > cMaxContextMenuRows)
        return;
    POINT point = pMousePos;
    if (point.x == -1) {
        const RECT cell = fVirtualTree.GetDisplayRect(fVirtualTree.Model().GetFirstSelected(), 0);
        point = {cell.right, cell.bottom};
    }
    const std::vector<TResultListItem> rows = SelectedRows();
    const std::vector<std::wstring> paths = PathsOf(rows);
    if (paths.empty())
        return; // orphans only: the list's own menu
    POINT screen = point;
    if (const HWND list = fVirtualTree.HandleIfAllocated())
        ClientToScreen(list, &screen);
    try {
        const std::wstring verb = fShell->ShowContextMenu(paths, screen, pSubMenu);
        pHandled = true;
        // The shell ran the verb itself; the rows go only for the files that it really removed.
        if (SameTextIgnoringCase(type_text::TrimBlanks(verb), L"delete"))
            RemoveRows(rows, true);
    } catch (const ECairnviewError& pError) {
        TDebug::Write(std::wstring(cClassName) + L".ContextPopup: " + pError.Message());
    }
}

TComPtr<IDataObject> TSearchResultListViewPresenter::CreateDataObject()
{
    const std::vector<std::wstring> paths = PathsOf(SelectedRows());
    if (paths.empty())
        return {};
    try {
        return fShell->CreateDataObject(paths);
    } catch (const ECairnviewError&) {
        return {};
    }
}

void TSearchResultListViewPresenter::InvokeShellVerb(std::wstring_view pVerb)
{
    const std::vector<std::wstring> paths = PathsOf(SelectedRows());
    if (paths.empty())
        return;
    if (!SameTextIgnoringCase(pVerb, L"copy") && !SameTextIgnoringCase(pVerb, L"cut") &&
        !SameTextIgnoringCase(pVerb, L"properties"))
        return;
    std::wstring folder;
    TPath::GetSuperiorPath(paths, true, folder);
    try {
        fShell->InvokeVerb(folder, paths, pVerb);
    } catch (const std::exception& pError) {
        fShell->ShowMessage(ExceptionMessage(pError));
    }
}

void TSearchResultListViewPresenter::InvokeCopySearchResults()
{
    InvokeShellVerb(L"copy");
}

void TSearchResultListViewPresenter::InvokeCutSearchResults()
{
    InvokeShellVerb(L"cut");
}

// ----- Rename, open, delete -----

void TSearchResultListViewPresenter::RenameItem()
{
    const TVirtualNode node = fVirtualTree.Model().GetFirstSelected();
    if (!node) {
        TDebug::Write(std::wstring(cClassName) + L".RenameItem : Begin : First selected node is not assigned");
        return;
    }
    OpenEditor(node);
}

void TSearchResultListViewPresenter::RenameItem(POINT pMousePos)
{
    // A menu opened by the keyboard has no point: the row is then the first selected one.
    if (pMousePos.x == -1 && pMousePos.y == -1) {
        RenameItem();
        return;
    }
    const TVirtualNode node = fVirtualTree.GetNodeAt(pMousePos.x, pMousePos.y);
    if (!node) {
        TDebug::Write(std::wstring(cClassName) + L".RenameItem : Begin : Selected node is not assigned");
        return;
    }
    OpenEditor(node);
}

void TSearchResultListViewPresenter::OpenEditor(TVirtualNode pNode)
{
    TBLFileSystemData* data = DataOf(fVirtualTree.GetResultListItem(pNode));
    if (data && !data->IsOrphan())
        fVirtualTree.EditNode(pNode, 0);
}

void TSearchResultListViewPresenter::DoubleClick()
{
    const TResultListItem row = fVirtualTree.GetResultListItem(fVirtualTree.Model().GetFirstSelected());
    TBLFileSystemData* data = DataOf(row);
    if (!data)
        return;
    const std::wstring path = data->GetOperationPath();
    if (!path.empty() && fShell->Exists(path)) {
        if (!fShell->Open(path)) {
            const DWORD error = GetLastError();
            fShell->ShowError(std::wstring(results_texts::cCannotOpenFile) + L"\r\n" + SystemErrorMessage(error));
        }
        return;
    }
    // The file went outside the program: its row goes, and only its row.
    DeleteFiles({row}, false, false);
}

void TSearchResultListViewPresenter::DeleteFiles(bool pDeleteFromFileSystem, bool pDelShift)
{
    DeleteFiles(SelectedRows(), pDeleteFromFileSystem, pDelShift);
}

void TSearchResultListViewPresenter::DeleteFiles(const std::vector<TResultListItem>& pRows, bool pDeleteFromFileSystem,
                                                 bool pDelShift)
{
    if (pRows.empty())
        return;
    if (pDeleteFromFileSystem) {
        const std::vector<std::wstring> paths = PathsOf(pRows);
        if (!paths.empty() && fShell->DeleteFiles(paths, pDelShift) != 0)
            return; // failed or cancelled: the rows stay
    }
    RemoveRows(pRows, pDeleteFromFileSystem);
}

void TSearchResultListViewPresenter::RemoveRows(const std::vector<TResultListItem>& pRows, bool pOnlyGone)
{
    TVirtualTreeModel& model = fVirtualTree.Model();
    std::vector<TResultListItem> going;
    going.reserve(pRows.size());
    for (const TResultListItem& row : pRows) {
        if (!row.IsValid())
            continue;
        if (pOnlyGone) {
            const std::wstring path = DataOf(row)->GetOperationPath();
            if (!path.empty() && fShell->Exists(path))
                continue;
        }
        going.push_back(row);
    }
    if (going.empty())
        return;
    std::unordered_set<uint32_t> slots;
    slots.reserve(going.size());
    for (const TResultListItem& row : going)
        slots.insert(row.Node().Slot());

    // The row to focus afterwards: the first one after a run of rows that go, walking back from the last.
    TVirtualNode focus = model.GetFirst();
    for (auto row = going.rbegin(); row != going.rend(); ++row) {
        const TVirtualNode next = model.GetNext(row->Node());
        if (!next || !slots.contains(next.Slot())) {
            TDebug::Write(std::wstring(cClassName) + L".DeleteFiles <unselected>");
            focus = next;
            break;
        }
        TDebug::Write(std::wstring(cClassName) + L".DeleteFiles <selected>");
    }
    const TResultListItem focusItem = fVirtualTree.GetResultListItem(focus);

    model.BeginUpdate();
    TScopeGuard end([&model] { model.EndUpdate(); });
    bool selectionOnly = going.size() == model.SelectedCount();
    for (size_t i = 0; selectionOnly && i < going.size(); ++i)
        selectionOnly = model.Selected(going[i].Node());
    if (selectionOnly) {
        model.DeleteSelectedNodes();
    } else {
        for (TResultListItem row : going)
            if (row.IsValid())
                row.Remove();
    }
    // Focused before the update ends: the end selects the focused row when nothing is selected, and would
    // otherwise take the first row, out of view and not the one after the deleted rows.
    if (focusItem.IsValid())
        model.SetFocusedNode(focusItem.Node());
}

// ----- Keys -----

void TSearchResultListViewPresenter::KeyDown(WORD& pKey, TShiftState pShift)
{
    const bool shift = HasShift(pShift, TShift::Shift);
    const bool ctrl = HasShift(pShift, TShift::Ctrl);
    const bool alt = HasShift(pShift, TShift::Alt);
    switch (pKey) {
    case VK_DELETE:
        DeleteFiles(true, shift);
        break;
    case VK_RETURN:
        if (alt)
            InvokeShellVerb(L"properties");
        else
            DoubleClick();
        break;
    case VK_F2:
        if (!shift && !ctrl && !alt) {
            RenameItem();
            // The list's own F2 would open the editor again, on the focused row, and on an orphan too.
            pKey = 0;
        }
        break;
    case 'C':
        if (ctrl)
            InvokeCopySearchResults();
        break;
    case 'X':
        if (ctrl)
            InvokeCutSearchResults();
        break;
    default:
        break;
    }
}

} // namespace zub
