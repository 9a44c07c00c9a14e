// The file list's rows and searches: adding, the background search and its pool, the shell's notifications, keys,
// renaming, drops and the totals.
#include "shell/controls/FileList.h"

#include "foundation/core/OsFlags.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/SelectionList.h"

namespace zub {

namespace {

using enum TNotificationEvent;

/// What the list hears of: files and folders created, changed, renamed or deleted, and drives coming and going.
constexpr TNotificationEvents cFileListEvents =
    EventBit(neFileChange) | EventBit(neFileCreate) | EventBit(neFileDelete) | EventBit(neFileRename) |
    EventBit(neDriveAdd) | EventBit(neDriveRemove) | EventBit(neShellDriveAdd) | EventBit(neFolderCreate) |
    EventBit(neFolderDelete) | EventBit(neFolderRename) | EventBit(neFolderUpdate);

uint64_t Ticks()
{
    return Clock().TickCount();
}

// Work items carry rows and lists as plain numbers. ThumbnailReady turns such a number back into a
// row.
TWorkItemTag TagOf(const void* pObject)
{
    return reinterpret_cast<TWorkItemTag>(pObject);
}

} // namespace

TZubFileList::TZubFileList() : fSearchOptions(std::make_unique<TZubSearchOptions>())
{
    StartUnsorted();
    SetAllowDuplicates(true);
    // The filter is set before automatic refresh is switched on.
    ShellChangeNotifier().SetEventFilter(cFileListEvents);
    SetAutomaticRefresh(true);
}

TZubFileList::~TZubFileList()
{
    fDestroying = true;
    // The searches end first: nothing they still hand over may reach a list that is going.
    if (fSearchThreadPool) {
        fSearchThreadPool->TerminateWorkItems();
        fSearchThreadPool.reset();
    }
}

// ----- Searching -----

void TZubFileList::Search(const std::wstring& pPath)
{
    // Starts a fresh search: the notifier is emptied and then watches the new path. The path and
    // time recorded here let SearchFolderAgain ignore notifications about this same folder for a
    // short while.
    SetIgnoreNewFiles(false);
    TZubShellChangeNotifier& notifier = ShellChangeNotifier();
    notifier.Clear();
    notifier.AddPath(pPath);
    notifier.RemovePath(L"*");
    SetLastSearchPath(pPath);
    SetLastSearchTickCount(Ticks());
    // The pool is created at the first search and kept for later ones. OnEndSearch is read when
    // the event fires, so it may be assigned or changed after the search has started.
    if (!fSearchThreadPool) {
        fSearchThreadPool = std::make_unique<TWorkerThreadPool>(false);
        fSearchThreadPool->SetOnAllWorkItemsDone([this](TWorkerThreadPool&) {
            if (OnEndSearch)
                OnEndSearch(*this);
        });
    }
    QueueSearch(pPath, false);
}

void TZubFileList::QueueSearch(const std::wstring& pPath, bool pOnlyNewFiles)
{
    // The pool must exist already: Search creates it, and SearchFolderAgain returns early without
    // it.
    fSearchThreadPool->AddWorkItem(std::make_shared<TZubFileSearch>(*fSearchOptions, *this, pPath, pOnlyNewFiles));
}

void TZubFileList::Stop()
{
    if (!fSearchThreadPool)
        return;
    // The search threads end, those that do not stop in time are killed; the pool stays for the folders that are
    // searched again and for the next search, and its all-done event tells the end of this one.
    fSearchThreadPool->TerminateThreads(true);
}

bool TZubFileList::Searching() const
{
    // Items queued or running; the report of an ended search may still be on its way.
    return fSearchThreadPool && fSearchThreadPool->WorkItemsCount() > 0;
}

void TZubFileList::SearchProgress(const std::wstring& pPath)
{
    if (OnSearchProgress)
        OnSearchProgress(*this, pPath);
}

// ----- Rows -----

TZubFileListItem* TZubFileList::Add(const std::wstring& pPath, bool pChecked)
{
    // The row is added unticked and ticked afterwards, and only if the list has both a shell link
    // and checkboxes. Otherwise pChecked has no effect. A null result means that the base class
    // gave no row.
    TZubFileListItem* row = TZubCustomFileList::Add(pPath, false);
    if (!row)
        return nullptr;
    // A folder is recognised by its trailing backslash alone, with no look at the disk, so callers
    // must pass folder paths with it.
    row->SetIsFolder(pPath.back() == L'\\');
    if (ShellLink() && Checkboxes() && pChecked)
        row->SetChecked(true);
    ShellChangeNotifier().SetEnabled(AutomaticRefresh());
    return row;
}

// Walks all rows at every call and keeps no running sum, so the result follows changed sizes and
// selections without any upkeep.
std::pair<int64_t, int> TZubFileList::Totals(bool pSelectedOnly)
{
    int64_t size = 0;
    int count = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        TZubFileListItem& row = Items()[i];
        if (pSelectedOnly && !row.Selected())
            continue;
        // A path that cannot be found counts nothing, not -1.
        size += std::max<int64_t>(row.FileSize(), 0);
        count += row.FileCount();
    }
    return {size, count};
}

int64_t TZubFileList::TotalFileSize()
{
    return Totals(false).first;
}

int TZubFileList::TotalFileCount()
{
    return Totals(false).second;
}

int64_t TZubFileList::SelectedFileSize()
{
    return Totals(true).first;
}

int TZubFileList::SelectedFileCount()
{
    return Totals(true).second;
}

void TZubFileList::InitItem(TZubCheckableListItem& pItem)
{
    TZubCustomFileList::InitItem(pItem);
    auto& row = static_cast<TZubFileListItem&>(pItem);
    // With existence checks the custom list has filled the texts already.
    if (!row.PathExistsWorkItem() && !CheckIfExists())
        FillSubItems(row, -1);
    if (Thumbnails())
        QueueThumbnail(row);
    // With a shell link, its selection list decides the tick and overrides what the row had.
    // Without one, only a row that has no state yet becomes unticked, so calling this again for an
    // existing row keeps the user's tick.
    if (Checkboxes()) {
        if (ShellLink())
            row.SetCheckState(ShellLink()->SelectionList().IsPathSelected(row.Path()));
        else if (row.CheckState() == TZubSelectionState::ssUnused)
            row.SetCheckState(TZubSelectionState::ssUnChecked);
    }
}

// Shows the row's system icon at thumbnail size first and lets a worker fetch the real picture.
// The placeholder's index in the image list goes with the work item, so that the finished picture
// can be matched to the same slot.
void TZubFileList::QueueThumbnail(TZubFileListItem& pRow)
{
    const TColor background = Color();
    TGdiObjectHandle bitmap =
        TZubSystemImageList::GetAsBitmap(GetLargeSystemImageList(), pRow.ImageIndex(), ThumbnailHeight(),
                                         ThumbnailWidth(), ThumbnailBorderColor(), background);
    if (!bitmap)
        return;
    const int index = ThumbnailImages().Add(static_cast<HBITMAP>(bitmap.Get()));
    pRow.SetImageIndex(index);
    // The handler may draw on the bitmap or exchange it, so the copy already in the image list is
    // replaced afterwards, unless the handler left no bitmap.
    if (OnThumbnailUpdated) {
        OnThumbnailUpdated(*this, pRow, bitmap);
        if (bitmap)
            ImageList_Replace(ThumbnailImages().Handle(), index, static_cast<HBITMAP>(bitmap.Get()), nullptr);
    }
    // ImageList_Add reports failure as -1. Without a slot there is nothing for a worker to
    // replace.
    if (pRow.ImageIndex() < 0)
        return;
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->AddWorkItem(std::make_shared<TThumbnailWorkItem>(pRow.AbsoluteItemIdList(), ThumbnailWidth(),
                                                               ThumbnailHeight(), this, index, TagOf(&pRow),
                                                               TagOf(this), IsVistaOrHigher(), background));
}

void TZubFileList::ThumbnailReady(TGdiObjectHandle pBitmap, int pIndex, TWorkItemTag pTag)
{
    TZubBaseShellListView::ThumbnailReady(std::move(pBitmap), pIndex, reinterpret_cast<TZubCheckableListItem*>(pTag));
}

// ----- Notifications -----

void TZubFileList::ProcessShellNotification(TNotificationEvent pEvent, const std::wstring& pPath,
                                            const std::wstring& pNewPath)
{
    // The base class handles the event first, so the lookups below see the rows as it left them.
    // After that a row is added or found for the path, and its size is read anew.
    TZubCustomFileList::ProcessShellNotification(pEvent, pPath, pNewPath);
    TZubFileListItem* refresh = nullptr;
    switch (pEvent) {
    case neFileDelete:
    case neFolderDelete:
        // The icons close up.
        if (Thumbnails())
            SortItems(0);
        break;
    case neFileCreate:
    case neFolderCreate:
        if (!IgnoreNewFiles())
            refresh = AddIfNew(pPath);
        break;
    case neFileChange:
        // A change reported for a watched directory itself does not add that directory as a row.
        if (!IgnoreNewFiles() && !ShellChangeNotifier().Directories().ContainsPath(pPath))
            refresh = AddIfNew(pPath);
        break;
    case neFolderUpdate:
        if (!IgnoreNewFiles() && !pPath.empty())
            SearchFolderAgain(pPath);
        break;
    default:
        break;
    }
    // Rows below the path may have vanished with it, so their existence is checked in the
    // background.
    if (pEvent == neFileChange || pEvent == neFolderDelete)
        RecheckBelow(pPath);
    // Looking up a row is skipped in very long lists. A renamed object may be listed under its old
    // or its new path, so both are tried.
    if (!refresh && ItemCount() <= cMaxRowsForNotifications) {
        refresh = ReturnItemInList(pPath);
        if (!refresh && !pNewPath.empty())
            refresh = ReturnItemInList(pNewPath);
    }
    if (!refresh)
        return;
    if (Thumbnails())
        InitItem(*refresh);
    refresh->ResetSizeInfo();
}

// Returns the row to refresh: the existing one, or a new one if the path is on disk and meets the
// search criteria. Null means that it was called too soon, the list is too long, the path is gone
// or the criteria do not fit.
TZubFileListItem* TZubFileList::AddIfNew(const std::wstring& pPath)
{
    const uint64_t now = Ticks();
    if (ItemCount() > cMaxRowsForNotifications || now - fLastAddIfNotExistsSearch < cNotificationInterval)
        return nullptr;
    // Set up after the throttle test, so a refused call does not prolong the wait, while every
    // later exit records the time, even when nothing was added.
    const TScopeGuard recorded([this] { fLastAddIfNotExistsSearch = Ticks(); });
    if (TZubFileListItem* row = ReturnItemInList(pPath))
        return row;
    WIN32_FIND_DATAW data{};
    {
        // The inner block closes the find handle before the criteria are tested and the row is
        // added.
        const TFindHandle find(TZubSelectionList::FindFirstFile(pPath, data));
        if (!find)
            return nullptr;
    }
    // The criteria see the entry in its own folder, and a folder row ends with its delimiter.
    const std::wstring path = TPath::ExcludeTrailingPathDelimiter(pPath);
    if (!fSearchOptions->Matches(data, TZubSelectionList::GetParentPathFromPath(path)))
        return nullptr;
    const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return Add(isFolder ? TPath::IncludeTrailingPathDelimiter(path) : path, false);
}

// Queues a search of one changed folder for new files only, without its subfolders. It needs the
// pool of an earlier Search.
void TZubFileList::SearchFolderAgain(const std::wstring& pPath)
{
    if (ItemCount() > cMaxRowsForNotifications || !fSearchThreadPool)
        return;
    // The first search of this folder has only just begun, so a notification about it would repeat
    // the same work.
    if (SamePath(pPath, LastSearchPath()) && Ticks() - LastSearchTickCount() < cSearchQuietTime)
        return;
    // The search copies the criteria: the flag is the list's own again at once.
    const bool recursive = fSearchOptions->RecursiveSearch();
    fSearchOptions->SetRecursiveSearch(false);
    const TScopeGuard restore([this, recursive] { fSearchOptions->SetRecursiveSearch(recursive); });
    QueueSearch(pPath, true);
}

void TZubFileList::RecheckBelow(const std::wstring& pPath)
{
    if (ItemCount() > cMaxRowsForNotifications || Ticks() - fLastDeleteIfNotExistsSearch < cNotificationInterval)
        return;
    TWorkerThreadPool* pool = GlobalThreadPool();
    if (!pool)
        return;
    BeginUpdate();
    // Runs on leaving, also after an exception, so the list cannot stay locked. The interval
    // counts from the end of the walk.
    const TScopeGuard ended([this] {
        EndUpdate();
        fLastDeleteIfNotExistsSearch = Ticks();
    });
    for (int i = ItemCount() - 1; i >= 0; --i) {
        TZubFileListItem& row = Items()[i];
        // A row whose check is still pending is not queued again.
        if (row.PathExistsWorkItem() || !TZubPathList::IsSubPathOf(pPath, row.Path()))
            continue;
        auto check = std::make_shared<TPathExistsWorkItem>(row.Path(), this, TagOf(&row), TagOf(this));
        // The row holds the item before the pool gets it, so a fast worker cannot answer before
        // the row knows of its check.
        row.SetPathExistsWorkItem(check);
        pool->AddWorkItem(std::move(check));
    }
}

// ----- Keys, renaming, drops, window -----

bool TZubFileList::KeyDown(WORD& pKey, TShiftState pShift)
{
    // The base class sees the key first. Delete is then taken over here, except while a caption is
    // edited or the list is read-only.
    const bool handled = TZubCustomFileList::KeyDown(pKey, pShift);
    if (pKey != VK_DELETE || Editing() || ReadOnly())
        return handled;
    TZubFileListItem* selected = SelectedFileItem();
    // The shell's own delete command is tried first. Only if it is not carried out is the selected
    // row taken from the list, and only where duplicates are allowed, as the constructor sets it.
    if (!InvokeContextMenuCommand(L"delete") && selected && AllowDuplicates())
        DeleteRow(*selected);
    // Zero marks the key as used up, so it is not processed further.
    pKey = 0;
    return true;
}

void TZubFileList::Edit(TMessage& pMessage, const LVITEMW& pItem)
{
    auto* row = dynamic_cast<TZubFileListItem*>(GetItemOfLVItem(pItem));
    TZubCustomFileList::Edit(pMessage, pItem);
    if (!row || row->ListView() != this)
        return;
    // Read again: the caption, the icon and the size of the renamed object.
    row->SetCaption(std::wstring());
    row->SetImageIndex(-1);
    row->ResetSizeInfo();
}

HRESULT STDMETHODCALLTYPE TZubFileList::DragEnter(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint,
                                                  DWORD* pEffect)
{
    if (fDragButton == 0 && pEffect)
        *pEffect = fAllowDropToBackground ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    return TZubCustomFileList::DragEnter(pDataObject, pKeyState, pPoint, pEffect);
}

HRESULT STDMETHODCALLTYPE TZubFileList::DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect)
{
    // Narrows the offer to a link where the source allows one: copy and link together (1 + 4 = 5)
    // become 4. A source without link keeps its effect, and the base class decides.
    if (pEffect) {
        if (!fAllowDropToBackground || fDragButton != 0)
            *pEffect = DROPEFFECT_NONE;
        else if (*pEffect & DROPEFFECT_LINK)
            *pEffect = DROPEFFECT_LINK;
    }
    return TZubCustomFileList::DragOver(pKeyState, pPoint, pEffect);
}

void TZubFileList::WindowCreated()
{
    TZubCustomFileList::WindowCreated();
    // The rows themselves outlive a recreated window; only the large images are attached again.
    if (Thumbnails()) {
        ApplyThumbnailImageList();
    } else {
        SetLargeImages(nullptr);
        SetLargeImages(GetLargeSystemImageList().Handle());
    }
}

} // namespace zub
