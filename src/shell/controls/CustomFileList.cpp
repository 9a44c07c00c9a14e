// The list of arbitrary paths: adding and finding rows, the live path lists, checking all rows, existence checks,
// refreshes, the shell's notifications, sorting with folders first and the window's life.
#include "shell/controls/CustomFileList.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellPaths.h"

namespace zub {

namespace {

/// Last writes this close to now (17.28 seconds, in days) count as a change a smart refresh shows.
constexpr double cRecentWriteDays = 0.0002;

/// The form in which SamePath sees a path: one trailing delimiter less, ASCII letters in upper case.
std::wstring PathKey(std::wstring_view pPath)
{
    if (!pPath.empty() && (pPath.back() == L'\\' || pPath.back() == L'/'))
        pPath.remove_suffix(1);
    return AsciiUpperCase(pPath);
}

double NowAsLocalDays()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME file{};
    SystemTimeToFileTime(&now, &file);
    const uint64_t ticks = (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    return static_cast<double>(ticks) / 864000000000.0;
}

double LastWriteAsLocalDays(const std::wstring& pPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(pPath.c_str(), GetFileExInfoStandard, &data))
        return -1;
    FILETIME local{};
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    const uint64_t ticks = (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    return static_cast<double>(ticks) / 864000000000.0;
}

} // namespace

TZubCustomFileList::TZubCustomFileList()
{
    Browser().SetShowErrorMessages(false);
    SetMultiSelect(true);
    SetDetails(true);
    SetViewStyle(TViewStyle::vsReport);
    SetShellContextMenu(true);
    TZubShellChangeNotifier& notifier = ShellChangeNotifier();
    notifier.SetEnabled(false);
    notifier.RemovePath(L"*");
    notifier.SetOnChange([this](TZubShellChangeNotifier&, TNotificationEvent pEvent, const std::wstring& pPath,
                                const std::wstring& pNewPath) { ProcessShellNotification(pEvent, pPath, pNewPath); });
    // A drive without a disk answers with an error, not with the system's dialog.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);
    SetItemFactory([this]() -> std::unique_ptr<TListItem> { return CreateListItem(); });
}

TZubCustomFileList::~TZubCustomFileList()
{
    fDestroying = true;
    SetSmallImages(nullptr);
    ShellChangeNotifier().SetEnabled(false);
    if (TZubShellLink* link = ShellLink())
        link->UnregisterShellControl(this);
    // The rows go while the list is still a file list: their deletion keeps its path index and raises the
    // deletion events on a list that can still answer.
    ClearItems();
}

std::unique_ptr<TZubFileListItem> TZubCustomFileList::CreateListItem()
{
    if (OnCreateItemClass)
        if (auto item = OnCreateItemClass())
            return item;
    return std::make_unique<TZubFileListItem>();
}

std::wstring TZubCustomFileList::SelectedPath() const
{
    TZubFileListItem* row = SelectedFileItem();
    return row ? row->Path() : std::wstring();
}

// ----- Rows -----

TZubFileListItem* TZubCustomFileList::Add(const std::wstring& pPath, bool)
{
    if (pPath.empty())
        return nullptr;
    if (!fAllowDuplicates)
        if (TZubFileListItem* existing = ReturnItemInList(pPath))
            return existing;
    TZubFileListItem& row = Items().Add();
    row.SetPath(pPath);
    if (!AdmitRow(row))
        return nullptr;
    if (fCheckIfExists)
        if (TWorkerThreadPool* pool = GlobalThreadPool()) {
            auto check = std::make_shared<TPathExistsWorkItem>(pPath, this, reinterpret_cast<TWorkItemTag>(&row),
                                                               reinterpret_cast<TWorkItemTag>(this));
            row.SetPathExistsWorkItem(check);
            pool->AddWorkItem(check);
        }
    if (AutomaticRefresh() && !IsDestroying() && !ShellChangeNotifier().Enabled())
        ShellChangeNotifier().SetEnabled(true);
    return &row;
}

bool TZubCustomFileList::AdmitRow(TZubFileListItem& pRow)
{
    if (OnAddItem) {
        bool canAdd = true;
        OnAddItem(pRow, canAdd);
        if (!canAdd) {
            DeleteRow(pRow);
            return false;
        }
        MoveCustomSubItems(pRow);
    }
    if (OnAddPath) {
        bool canAdd = true;
        OnAddPath(pRow.Path(), canAdd);
        if (!canAdd) {
            DeleteRow(pRow);
            return false;
        }
    }
    return true;
}

void TZubCustomFileList::AddStrings(const TStringList& pPaths, bool pInitiallyChecked)
{
    TZubSelectionList* selection = ShellLink() ? &ShellLink()->SelectionList() : nullptr;
    BeginUpdate();
    if (selection)
        selection->BeginUpdate();
    TScopeGuard end([this, selection] {
        if (selection)
            selection->EndUpdate();
        EndUpdate();
    });
    for (int i = 0; i < pPaths.Count(); ++i) {
        std::wstring path = pPaths[i];
        if (path.empty())
            continue;
        const bool unchecked = path.front() == L'-';
        if (unchecked)
            path.erase(0, 1);
        if (path == L"\\\\")
            path = L"\\\\*";
        TZubFileListItem* row = Add(path, false);
        if (!row || !Checkboxes() || !pInitiallyChecked || unchecked)
            continue;
        // A path that a link's selection already holds stays checked.
        if (ShellLink()) {
            if (!row->Checked())
                ToggleCheck(*row);
        } else {
            row->SetCheckState(TZubSelectionState::ssChecked);
        }
    }
}

void TZubCustomFileList::EndColumnWalk(int pHighest)
{
    SetMaxColumnNumber(pHighest);
    SetColumnOrderCached(GetColumnOrderArray());
    CurrentColumnsProperties().ColumnsInitialized = true;
    fCustomHeaderMenuCreated = false;
    UpdateSortArrows();
    if (OnCreateColumns)
        OnCreateColumns(*this);
    AdjustAutoSizeColumn();
}

TZubFileListItem* TZubCustomFileList::ReturnItemInList(const std::wstring& pFileName) const
{
    if (pFileName.empty())
        return nullptr;
    const auto found = fPathIndex.find(PathKey(pFileName));
    if (found == fPathIndex.end())
        return nullptr;
    TZubFileListItem* first = nullptr;
    for (TZubFileListItem* row : found->second)
        if (!first || row->Index() < first->Index())
            first = row;
    return first;
}

void TZubCustomFileList::RowPathChanged(TZubFileListItem& pRow, const std::wstring& pOldPath)
{
    if (!pOldPath.empty()) {
        const auto found = fPathIndex.find(PathKey(pOldPath));
        if (found != fPathIndex.end()) {
            std::erase(found->second, &pRow);
            if (found->second.empty())
                fPathIndex.erase(found);
        }
    }
    if (!pRow.GetPath().empty())
        fPathIndex[PathKey(pRow.GetPath())].push_back(&pRow);
}

void TZubCustomFileList::RowGone(TZubFileListItem& pRow)
{
    const auto found = fPathIndex.find(PathKey(pRow.GetPath()));
    if (found == fPathIndex.end())
        return;
    std::erase(found->second, &pRow);
    if (found->second.empty())
        fPathIndex.erase(found);
}

void TZubCustomFileList::DeleteItem(const std::wstring& pFullPath)
{
    TZubFileListItem* row = ReturnItemInList(pFullPath);
    if (!row)
        return;
    ShellChangeNotifier().RemovePath(row->Path());
    if (row->Checked())
        row->SetChecked(false);
    DeleteRow(*row);
}

std::wstring TZubCustomFileList::GetFullPath(int pIndex) const
{
    return pIndex >= 0 && pIndex < ItemCount() ? Items()[pIndex].Path() : std::wstring();
}

void TZubCustomFileList::Clear()
{
    ClearItems();
}

void TZubCustomFileList::SelectAll()
{
    TListView::SelectAll();
    SetFocus();
}

void TZubCustomFileList::SetAllChecked(bool pValue)
{
    if (!Checkboxes())
        return;
    const HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    TZubSelectionList* selection = ShellLink() ? &ShellLink()->SelectionList() : nullptr;
    BeginUpdate();
    if (selection)
        selection->BeginUpdate();
    TScopeGuard end([this, selection, previous] {
        if (selection)
            selection->EndUpdate();
        EndUpdate();
        ::SetCursor(previous);
    });
    for (int i = 0; i < ItemCount(); ++i)
        Items()[i].SetChecked(pValue);
}

TStringList TZubCustomFileList::SelectedRowPaths() const
{
    TStringList paths;
    for (int i = 0; i < ItemCount(); ++i)
        if (Items()[i].Selected())
            paths.Add(Items()[i].Path());
    return paths;
}

// ----- The live lists -----

TStringList& TZubCustomFileList::RebuildList(std::unique_ptr<TStringList>& pList, bool pSelectedOnly,
                                             void (TZubCustomFileList::*pApply)())
{
    if (!pList)
        pList = std::make_unique<TStringList>();
    fFillingLists = true;
    pList->SetOnChange({});
    pList->Clear();
    for (int i = ItemCount() - 1; i >= 0; --i)
        if (!pSelectedOnly || Items()[i].Selected())
            pList->Add(Items()[i].Path());
    pList->Sort();
    fFillingLists = false;
    // Only what the caller changes from now on reaches the rows.
    pList->SetOnChange([this, pApply](TStringList&) { (this->*pApply)(); });
    return *pList;
}

TStringList& TZubCustomFileList::Paths()
{
    return RebuildList(fPathList, false, &TZubCustomFileList::ApplyPathsChange);
}

void TZubCustomFileList::ApplyPathsChange()
{
    if (fFillingLists || !fPathList)
        return;
    Clear();
    for (int i = 0; i < fPathList->Count(); ++i)
        Add(fPathList->Get(i), false);
}

TStringList& TZubCustomFileList::SelectedPaths()
{
    return RebuildList(fSelectedList, true, &TZubCustomFileList::ApplySelectedPathsChange);
}

void TZubCustomFileList::ApplySelectedPathsChange()
{
    if (fFillingLists || !fSelectedList)
        return;
    if (fSelectedList->Empty()) {
        for (int i = 0; i < ItemCount(); ++i)
            Items()[i].SetSelected(false);
        return;
    }
    for (int i = 0; i < ItemCount(); ++i) {
        const std::wstring path = Items()[i].Path();
        for (int j = 0; j < fSelectedList->Count(); ++j)
            if (LocaleSameText(path, fSelectedList->Get(j))) {
                Items()[i].SetSelected(true);
                break;
            }
    }
}

// ----- Rows' details -----

void TZubCustomFileList::PathExistsReady(TPathExistsWorkItem& pItem)
{
    auto* row = reinterpret_cast<TZubFileListItem*>(pItem.Tag());
    if (!row || row->ListView() != this)
        return;
    row->SetPathExistsWorkItem(nullptr);
    if (!pItem.Exists()) {
        DeleteRow(*row);
        return;
    }
    if (fCheckIfExists)
        InitItem(*row);
}

void TZubCustomFileList::InitItem(TZubCheckableListItem& pItem)
{
    EnsureSubItemCount(pItem);
    auto& row = static_cast<TZubFileListItem&>(pItem);
    const std::wstring path = row.Path();
    if (path.empty())
        return;
    // A linked row takes its first state from the selection, as it answered while it was not initialised.
    if (Checkboxes() && ShellLink() && row.StateIndex() == 0)
        row.SetCheckState(ShellLink()->SelectionList().IsPathSelected(path));
    TZubBaseShellListView::InitItem(row);
    if (fCheckIfExists && !row.PathExistsWorkItem())
        FillSubItems(row, -1);
    if (row.ImageIndex() <= 0) {
        row.SetImageIndex(TZubSystemImageList::GetIndexFromPathByExt(path, TZubImageListSize::si_small, false));
        if (!Thumbnails() && !IconsBasedOnFileExtension())
            if (TWorkerThreadPool* pool = GlobalThreadPool())
                pool->AddWorkItem(std::make_shared<TIconWorkItem>(path, IconTypeBit(TZubIconType::itNormal), this,
                                                                  reinterpret_cast<TWorkItemTag>(&row),
                                                                  reinterpret_cast<TWorkItemTag>(this)));
    }
    if (fShowOverlayIcons && Enabled() && row.OverlayIndex() <= 0) {
        try {
            Browser().SetObjectName(path);
            TCairnviewPictures pictures(Browser());
            if (const int overlay = pictures.GetOverlayIndex(); overlay >= 0)
                row.SetOverlayIndex(overlay + 1);
            if (Browser().GetAttributes(SFGAO_HIDDEN | SFGAO_GHOSTED))
                row.SetCut(true);
        } catch (const ECairnviewError&) {
            // A path the shell cannot find shows without an overlay.
        }
    }
}

void TZubCustomFileList::IconReady(int pIconIndex, TZubIconType pIconType, TWorkItemTag pTag)
{
    IconReady(pIconIndex, pIconType, reinterpret_cast<TZubCheckableListItem*>(pTag));
}

void TZubCustomFileList::IconReady(int pIconIndex, TZubIconType pIconType, TZubCheckableListItem* pItem)
{
    TZubBaseShellListView::IconReady(pIconIndex, pIconType, pItem);
    if (!pItem || pItem->ImageIndex() < 0)
        return;
    try {
        // The folders of the listed paths are watched for deletions and renames.
        const std::wstring path = pItem->Path();
        const size_t delimiter = path.find_last_of(L'\\');
        if (delimiter != std::wstring::npos)
            ShellChangeNotifier().AddPath(path.substr(0, delimiter + 1));
    } catch (...) {
        // A folder that cannot be watched is simply not followed.
    }
}

void TZubCustomFileList::SetShowOverlayIcons(bool pValue)
{
    if (pValue == fShowOverlayIcons)
        return;
    fShowOverlayIcons = pValue;
    if (Enabled())
        FullRefresh();
}

void TZubCustomFileList::SetAutomaticRefresh(bool pValue)
{
    TZubBaseShellListView::SetAutomaticRefresh(pValue);
    if (ItemCount() > 0 && !IsDestroying())
        ShellChangeNotifier().SetEnabled(pValue);
}

// ----- Refreshes and notifications -----

void TZubCustomFileList::FullRefresh()
{
    if (Loading() || !Enabled() || fRunningFullRefresh)
        return;
    {
        const HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        fRunningFullRefresh = true;
        SetIsUpdating(true);
        BeginUpdate();
        TScopeGuard end([this, previous] {
            EndUpdate();
            SetIsUpdating(false);
            fRunningFullRefresh = false;
            ::SetCursor(previous);
        });
        SaveColumnWidths();
        ClearColumns(false);
        fCustomHeaderMenuCreated = false;
        CreateColumns();
        // Thumbnails of the old rows must not land on new ones.
        if (TWorkerThreadPool* pool = GlobalThreadPool())
            pool->TerminateWorkItems(
                TWorkItemFilter{0, reinterpret_cast<TWorkItemTag>(this), TWorkItemClass::Of<TThumbnailWorkItem>()});
        ThumbnailImages().Clear();
        for (int i = ItemCount() - 1; i >= 0; --i) {
            TZubFileListItem& row = Items()[i];
            if (!row.Initialized())
                continue;
            row.SetImageIndex(-1);
            if (OnAddItem) {
                bool canAdd = true;
                OnAddItem(row, canAdd);
                if (canAdd)
                    MoveCustomSubItems(row);
                else
                    DeleteRow(row);
            }
        }
    }
    ValidateSortColumn();
    SortItems(0);
    UpdateSortArrows();
}

void TZubCustomFileList::SmartRefresh()
{
    if (Loading() || !Enabled())
        return;
    const double now = NowAsLocalDays();
    for (int i = 0; i < ItemCount(); ++i) {
        TZubFileListItem& row = Items()[i];
        const double written = LastWriteAsLocalDays(row.Path());
        if (written >= 0 && std::abs(now - written) <= cRecentWriteDays) {
            InitItem(row);
            continue;
        }
        if (Checkboxes() && ShellLink())
            row.SetCheckState(ShellLink()->SelectionList().IsPathSelected(row.Path()));
    }
}

void TZubCustomFileList::ProcessShellNotification(TNotificationEvent pEvent, const std::wstring& pPath,
                                                  const std::wstring& pNewPath)
{
    switch (pEvent) {
    case TNotificationEvent::neFileDelete:
    case TNotificationEvent::neFolderDelete:
        if (TZubFileListItem* row = ReturnItemInList(pPath))
            DeleteRow(*row);
        break;
    case TNotificationEvent::neFileRename:
    case TNotificationEvent::neFolderRename:
        if (TZubFileListItem* row = ReturnItemInList(pPath)) {
            const size_t delimiter = pNewPath.find_last_of(L'\\');
            row->SetCaption(delimiter == std::wstring::npos ? pNewPath : pNewPath.substr(delimiter + 1));
            row->SetAbsoluteItemIdList(nullptr);
            row->SetRelativePIDL(nullptr);
            row->SetPath(pNewPath);
            row->ResetItem();
            row->Update();
        }
        break;
    default:
        break;
    }
}

// ----- Sorting -----

int TZubCustomFileList::CompareItems(TZubFileListItem& pFirst, TZubFileListItem& pSecond)
{
    if (pFirst.IsFolder() != pSecond.IsFolder())
        return pFirst.IsFolder() ? -1 : 1;
    const int column = GetSortShellIndex();
    const bool byParentFolder = column > 0 && SortsByParentFolder();
    int result = 0;
    if (column <= 0 || byParentFolder) {
        const int sortColumn = SortColumn();
        if (byParentFolder && (!pFirst.Initialized() || !pSecond.Initialized())) {
            // Rows not yet filled compare by the folder part of their paths, which is what the column will show.
            result = CompareLogical(TPath::ExtractDirectory(TPath::ExcludeTrailingPathDelimiter(pFirst.Path())),
                                    TPath::ExtractDirectory(TPath::ExcludeTrailingPathDelimiter(pSecond.Path())));
        } else if (sortColumn > 0 && sortColumn < ShellColumns().Count()) {
            if (!pFirst.Initialized())
                InitItem(pFirst);
            if (!pSecond.Initialized())
                InitItem(pSecond);
            result = CompareLogical(pFirst.GetSubItemText(sortColumn - 1), pSecond.GetSubItemText(sortColumn - 1));
        }
    } else {
        result = pFirst.Compare(pSecond);
    }
    if (result == 0)
        result = CompareLogical(pFirst.GetCaption(), pSecond.GetCaption());
    return result;
}

void TZubCustomFileList::SortItems(LPARAM)
{
    if (SortColumn() < 0)
        return;
    if (OnSort)
        OnSort(*this, TSortStage::ssBeforeSort);
    {
        const HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        BeginUpdate();
        TScopeGuard end([this, previous] {
            EndUpdate();
            ::SetCursor(previous);
        });
        const bool reverse = ReverseSortOrder();
        const LPARAM data = CompareData();
        CustomSort([this, reverse, data](TListItem& pFirst, TListItem& pSecond) {
            int result = CompareItems(static_cast<TZubFileListItem&>(pFirst), static_cast<TZubFileListItem&>(pSecond));
            if (OnCompare)
                OnCompare(pFirst, pSecond, data, result);
            return reverse ? -result : result;
        });
    }
    RowsSorted();
    if (OnSort)
        OnSort(*this, TSortStage::ssAfterSort);
}

void TZubCustomFileList::ColClick(int pColumn)
{
    SetSortColumn(pColumn);
}

// ----- Window -----

void TZubCustomFileList::WindowCreated()
{
    TZubBaseShellListView::WindowCreated();
    if (Enabled())
        CreateColumns();
}

void TZubCustomFileList::WindowDestroying()
{
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateWorkItems(0, reinterpret_cast<TWorkItemTag>(this));
    // Only a window made again comes here while the list lives: its rows are rebuilt from the paths.
    fRecreating = !IsDestroying();
    if (fRecreating) {
        fFillingLists = true;
        Paths();
        fFillingLists = false;
    }
    TZubBaseShellListView::WindowDestroying();
}

} // namespace zub
