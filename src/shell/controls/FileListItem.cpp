// The row of an arbitrary path: its item lists made from the path, its caption, its size and file count counted on
// demand, and its place in the shell's order.
#include "foundation/core/OsFlags.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/TextCase.h"
#include "shell/FolderSizeWorkItem.h"
#include "shell/ShellApi.h"
#include "shell/ShellPaths.h"
#include "shell/controls/CustomFileList.h"
#include "shell/controls/ListItems.h"

namespace zub {

TZubFileListItem::~TZubFileListItem()
{
    if (fFolderSizeWorkItem)
        fFolderSizeWorkItem->Terminate();
    if (TZubCustomFileList* list = FileList())
        list->RowGone(*this);
}

void TZubFileListItem::SetPath(std::wstring pPath)
{
    std::wstring old = std::exchange(fPath, std::move(pPath));
    if (TZubCustomFileList* list = FileList())
        list->RowPathChanged(*this, old);
}

TZubCustomFileList* TZubFileListItem::FileList() const noexcept
{
    return dynamic_cast<TZubCustomFileList*>(ListView());
}

void TZubFileListItem::EnsurePidls()
{
    if ((fAbsoluteItemIdList && fRelativeItemIdList) || fPath.empty())
        return;
    ReloadPidlsFromPath();
}

void TZubFileListItem::ReloadPidlsFromPath()
{
    if (fPath.empty())
        return;
    fAbsoluteItemIdList = TZubItemIdList::Create(fPath);
    fRelativeItemIdList = fAbsoluteItemIdList->IsInvalid() ? InvalidItemIdList() : fAbsoluteItemIdList->GetLastPart();
    SetSubItemsFilled(false);
}

TZubSelectionState TZubFileListItem::GetCheckState()
{
    const TZubSelectionState stored = TZubCheckableListItem::GetCheckState();
    TZubBaseShellListView* view = ShellListView();
    if (!Initialized() && view && view->Checkboxes() && view->ShellLink() && stored != TZubSelectionState::ssDisabled)
        return view->ShellLink()->SelectionList().IsPathSelected(fPath);
    return stored;
}

std::wstring TZubFileListItem::GetCaption()
{
    std::wstring caption = TZubCheckableListItem::GetCaption();
    if (!caption.empty() || IsDriveOrShareRoot(fPath) || IsUncPath(fPath))
        return caption;
    return TPath::ExtractFileName(TPath::ExcludeTrailingPathDelimiter(fPath));
}

void TZubFileListItem::ResetItem()
{
    TZubCheckableListItem::ResetItem();
    if (fAbsoluteItemIdList && !fAbsoluteItemIdList->IsInvalid()) {
        std::wstring path = fAbsoluteItemIdList->Path();
        if (!path.empty() && path != fPath)
            SetPath(std::move(path));
    }
}

void TZubFileListItem::ResetSizeInfo()
{
    // A count still running belongs to the old state; its result must not add to the new one.
    if (fFolderSizeWorkItem) {
        fFolderSizeWorkItem->Terminate();
        fFolderSizeWorkItem.reset();
    }
    fFileSize = -1;
    fFileCount = 0;
    SetInitialized(false);
}

int64_t TZubFileListItem::FileSize()
{
    if (fFileSize < 0)
        CountSize();
    return fFileSize;
}

int TZubFileListItem::FileCount()
{
    if (fFileSize < 0)
        CountSize();
    return fFileCount;
}

void TZubFileListItem::CountSize()
{
    fFileSize = 0;
    bool folder = IsDriveOrShareRoot(fPath);
    if (!folder) {
        if (fPath.size() >= MAX_PATH) {
            WIN32_FIND_DATAW data{};
            TFindHandle find(TZubSelectionList::FindFirstFile(TPath::ExcludeTrailingPathDelimiter(fPath), data));
            folder = find.IsValid() && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        } else {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            folder = GetFileAttributesExW(fPath.c_str(), GetFileExInfoStandard, &data) &&
                     (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        }
    }
    if (!folder) {
        fFileSize = GetFileSizeOfPath(fPath);
        fFileCount = 1;
        return;
    }
    TWorkerThreadPool* pool = GlobalThreadPool();
    if (!pool)
        return;
    auto item = std::make_shared<TZubFolderSizeWorkItem>(fPath, true, false);
    item->SetTag(reinterpret_cast<TWorkItemTag>(this));
    item->SetGroupTag(reinterpret_cast<TWorkItemTag>(ListView()));
    // The worker waits while the item is paused; here, on the main thread, only the finished count arrives, read
    // without waiting. A row that is freed or reset terminates its count first, so a terminated count never touches
    // the row, which may be gone by now.
    item->SetOnTerminate([this](TBasicWorkItem& pItem) {
        if (!pItem.TerminateRequested())
            FolderSizeDone(static_cast<TZubFolderSizeWorkItem&>(pItem));
    });
    fFolderSizeWorkItem = item;
    pool->AddWorkItem(item);
}

void TZubFileListItem::FolderSizeDone(TZubFolderSizeWorkItem& pItem)
{
    if (fFolderSizeWorkItem.get() != &pItem)
        return;
    fFolderSizeWorkItem.reset();
    fFileCount += pItem.FileCount();
    fFileSize += pItem.Size();
    if (TListView* view = ListView(); view && view->OnChange)
        view->OnChange(this, TItemChange::ctState);
}

std::vector<std::wstring>& TZubFileListItem::GetSubItemList()
{
    std::vector<std::wstring>& subItems = SubItems();
    TZubBaseShellListView* view = ShellListView();
    if (subItems.empty() && !fSubitemsGetUpdated && view) {
        fSubitemsGetUpdated = true;
        try {
            view->EnsureSubItemCount(*this);
            view->InitItem(*this);
        } catch (...) {
            fSubitemsGetUpdated = false;
            throw;
        }
        fSubitemsGetUpdated = false;
    }
    return subItems;
}

std::wstring TZubFileListItem::GetSubItemText(int pIndex)
{
    GetSubItemList();
    return TZubCheckableListItem::GetSubItemText(pIndex);
}

TZubFileListItem* TZubFileListItem::GetNextItem(UINT pFlags) const
{
    TListView* view = ListView();
    if (!view || !view->HandleAllocated())
        return nullptr;
    const int next = ListView_GetNextItem(view->HandleIfAllocated(), Index(), pFlags);
    return next >= 0 && next < view->ItemCount() ? dynamic_cast<TZubFileListItem*>(&view->Item(next)) : nullptr;
}

int TZubFileListItem::Compare(TZubFileListItem& pOtherItem)
{
    TZubBaseShellListView* view = ShellListView();
    if (!view)
        return 0;
    const int sortColumn = view->SortColumn();
    if (sortColumn == -1)
        return 0;
    try {
        return Compare(pOtherItem.RelativePIDL());
    } catch (const EOSError&) {
        // The texts the sort column shows: its own sub-item, which need not be the one at its index once columns
        // were added in between; rows whose texts were never filled fill them now.
        const int position = view->GetSubItemIndex(sortColumn);
        const auto& mine = GetSubItemList();
        const auto& theirs = pOtherItem.GetSubItemList();
        if (sortColumn > 0 && position >= 0 && position < static_cast<int>(mine.size()) &&
            position < static_cast<int>(theirs.size()))
            return CompareText(mine[static_cast<size_t>(position)], theirs[static_cast<size_t>(position)]);
        return CompareLogical(GetCaption(), pOtherItem.GetCaption());
    }
}

int TZubFileListItem::Compare(const TItemIdListRef& pRelativeIdList)
{
    TZubBaseShellListView* view = ShellListView();
    const int sortColumn = view ? view->SortColumn() : 0;
    const TItemIdListRef& mine = AbsoluteItemIdList();
    const bool otherValid = pRelativeIdList && !pRelativeIdList->IsInvalid();
    if (!mine || mine->IsInvalid())
        return sortColumn != 0 && otherValid ? -1 : 0;
    if (!otherValid)
        return sortColumn != 0 ? 1 : 0;
    int column = view ? view->GetSortShellIndex() : 0;
    if (column < 0)
        column = sortColumn;
    HRESULT result = S_OK;
    if (column > 0 && view && sortColumn < view->NumShellColumns()) {
        const TComPtr<IShellFolder> desktop = DesktopFolder();
        if (!desktop)
            throw EOSError(ERROR_NOT_SUPPORTED, L"SHGetDesktopFolder");
        result = desktop->CompareIDs(static_cast<LPARAM>(column), RelativePIDL()->WindowsPointer(),
                                     pRelativeIdList->WindowsPointer());
    } else {
        result = RelativePIDL()->CompareTo(pRelativeIdList);
    }
    if (FAILED(result))
        throw EOSError(static_cast<DWORD>(result), L"IShellFolder.CompareIDs");
    return static_cast<short>(HRESULT_CODE(result));
}

// ----- The rows of a file list -----

TZubFileListItem& TZubFileListItems::Add()
{
    TListItem& row = fOwner.AddItem();
    if (auto* fileRow = dynamic_cast<TZubFileListItem*>(&row))
        return *fileRow;
    fOwner.DeleteItem(row.Index());
    throw EListError(L"The list made a row that is not a file row.");
}

TZubFileListItem& TZubFileListItems::Item(int pIndex) const
{
    if (pIndex < 0 || pIndex >= fOwner.ItemCount())
        throw EListError(L"A row index is out of range.");
    if (auto* row = dynamic_cast<TZubFileListItem*>(&fOwner.Item(pIndex)))
        return *row;
    throw EListError(L"The row is not a file row.");
}

} // namespace zub
