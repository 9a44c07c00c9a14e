#include "shell/controls/FileSearch.h"

#include "foundation/files/PathChecks.h"
#include "foundation/messages/Debug.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/Cairnview.h"
#include "shell/FolderDescent.h"
#include "shell/SelectionList.h"

#include <mutex>

namespace zub {

namespace {

uint64_t TickNow()
{
    return Clock().TickCount();
}

bool IsDotEntry(std::wstring_view pName) noexcept
{
    return pName == L"." || pName == L"..";
}

/// The drive and share roots of the Computer folder that answer, each with its trailing delimiter.
std::vector<std::wstring> AccessibleRoots()
{
    // The shell's folders need COM on this worker, which its pool does not initialise.
    const TComInitialization com;
    std::vector<std::wstring> roots;
    TCairnview computer;
    computer.SetSpecialFolder(TZubShellFolder::SF_DRIVES);
    while (computer.Next()) {
        const std::wstring name = computer.ObjectName();
        if (IsDriveOrShareRoot(name) && IsDriveAccessible(name))
            roots.push_back(TPath::IncludeTrailingPathDelimiter(name));
    }
    return roots;
}

} // namespace

TZubFileSearch::TZubFileSearch(const TZubSearchOptions& pSearchOptions, IFileSearchTarget& pFileList,
                               std::wstring pInitialPath, bool pOnlyNewFiles)
    : fZubFileList(pFileList), fInitialPath(std::move(pInitialPath)), fOnlyNewFiles(pOnlyNewFiles)
{
    fSearchOptions.Assign(pSearchOptions);
    const uint64_t now = TickNow();
    fLastResortTickCount = now;
    fLastUpdateTickCount = now;
    fLastProgressTickCount = now;
}

TZubFileSearch::~TZubFileSearch() = default;

void TZubFileSearch::Terminate()
{
    {
        // Waits for a report that the worker is handing to the list right now: once this returns, the worker
        // touches the list no more, and its owner may free it.
        std::lock_guard lock(fReportLock);
        fStopRequested = true;
    }
    TBasicWorkItem::Terminate();
}

void TZubFileSearch::DoWork()
{
    try {
        if (!StopScanning()) {
            std::vector<std::wstring> roots;
            if (!fInitialPath.empty())
                roots.push_back(TPath::IncludeTrailingPathDelimiter(fInitialPath));
            else if (fSearchOptions.RecursiveSearch())
                roots = AccessibleRoots();
            else
                roots.push_back(TPath::IncludeTrailingPathDelimiter(
                    TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DESKTOP)->Path()));
            for (const std::wstring& root : roots) {
                if (StopScanning())
                    break;
                TFolderDescent descent;
                descent.Enter(TPath::IsDriveRoot(root) ? root : TPath::ExcludeTrailingPathDelimiter(root), false);
                ScanFolder(root, descent);
            }
        }
    } catch (const std::exception& error) {
        TDebug::WriteException(L"The folder search of \"" + fInitialPath + L"\" ended early", &error);
    } catch (...) {
        TDebug::Write(L"The folder search of \"" + fInitialPath + L"\" ended early.");
    }
    fSearchComplete = true;
    try {
        HandOver();
    } catch (...) {
        // The main thread has gone; nothing is left to receive the paths.
    }
}

bool TZubFileSearch::ListFolder(const std::wstring& pFolder, std::vector<TSubFolder>& pSubFolders)
{
    WIN32_FIND_DATAW data{};
    const TFindHandle find(TZubSelectionList::FindFirstFile(pFolder + L"*", data));
    if (!find)
        return true;
    const bool recursive = fSearchOptions.RecursiveSearch();
    const bool includeHidden = fSearchOptions.IncludeHidden();
    do {
        if (StopScanning())
            return false;
        const std::wstring_view name(data.cFileName, wcsnlen(data.cFileName, MAX_PATH));
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        std::wstring path = pFolder + std::wstring(name);
        if (fSearchOptions.Matches(data, pFolder)) {
            std::lock_guard lock(fItemsToAddLock);
            fItemsToAdd.push_back(isFolder ? path + L"\\" : path);
        }
        // The name filter does not apply to the descent.
        if (recursive && isFolder && !IsDotEntry(name) &&
            ((data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0 || includeHidden))
            pSubFolders.push_back({path, (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
        AfterEntry(path);
    } while (FindNextFileW(find.Get(), &data));
    return true;
}

void TZubFileSearch::ScanFolder(const std::wstring& pFolder, TFolderDescent& pDescent)
{
    // Depth first, each folder's own entries before its sub-folders; kept on the heap, since trees can be deeper
    // than a worker's stack would allow.
    struct TLevel {
        std::vector<TSubFolder> SubFolders;
        size_t Next = 0;
    };
    std::vector<TLevel> levels(1);
    if (!ListFolder(pFolder, levels.back().SubFolders))
        return;
    while (!levels.empty()) {
        if (StopScanning())
            return;
        TLevel& level = levels.back();
        if (level.Next == level.SubFolders.size()) {
            levels.pop_back();
            if (!levels.empty())
                pDescent.Leave();
            continue;
        }
        const TSubFolder folder = level.SubFolders[level.Next++];
        // Links are followed, but never into a folder that the walk is already in.
        if (!pDescent.Enter(folder.Path, folder.IsLink))
            continue;
        TLevel child;
        if (!ListFolder(folder.Path + L"\\", child.SubFolders))
            return;
        levels.push_back(std::move(child));
    }
}

void TZubFileSearch::AfterEntry(const std::wstring& pPath)
{
    const uint64_t now = TickNow();
    if (now - fLastUpdateTickCount > cHandOverInterval) {
        bool pending = false;
        {
            std::lock_guard lock(fItemsToAddLock);
            pending = !fItemsToAdd.empty();
        }
        if (pending)
            HandOver();
    }
    if (now - fLastProgressTickCount > cHandOverInterval) {
        fLastProgressTickCount = now;
        // The report carries its own copy of the path and is dropped with the list or a stopped search.
        std::lock_guard lock(fReportLock);
        if (!Stopped())
            fZubFileList.QueueForTarget([search = weak_from_this(), path = pPath] {
                if (const std::shared_ptr<TZubFileSearch> self = search.lock(); self && !self->Stopped())
                    self->fZubFileList.SearchProgress(path);
            });
    }
}

void TZubFileSearch::HandOver()
{
    // Only the worker waits while the item is paused; the main thread never does. Each slice is a call of its own,
    // so that the main thread's messages come between them.
    bool more = true;
    while (more && !StopScanning())
        TMainThread::Synchronize([this, &more] { more = FlushItems(); });
}

bool TZubFileSearch::FlushItems()
{
    if (Stopped())
        return false;
    std::vector<std::wstring> items;
    {
        std::lock_guard lock(fItemsToAddLock);
        items.swap(fItemsToAdd);
    }
    size_t handed = 0;
    if (!items.empty()) {
        fZubFileList.BeginAdding();
        const TScopeGuard endUpdate([this] { fZubFileList.EndAdding(); });
        // The system's time, not the installed clock: the slice is about the window's answers, not the search.
        const ULONGLONG sliceStart = GetTickCount64();
        for (; handed < items.size(); ++handed) {
            if (handed > 0 && GetTickCount64() - sliceStart >= cHandOverSlice)
                break;
            const std::wstring& path = items[handed];
            if (!fOnlyNewFiles || !fZubFileList.ContainsPath(path)) {
                fZubFileList.AddPath(path);
                fWereItemsAddedSinceLastSort = true;
            }
        }
    }
    fLastUpdateTickCount = TickNow();
    if (handed < items.size()) {
        // The worker waits for the whole hand-over, so nothing was found meanwhile: the rest keeps its order.
        std::lock_guard lock(fItemsToAddLock);
        fItemsToAdd.insert(fItemsToAdd.begin(), std::make_move_iterator(items.begin() + static_cast<ptrdiff_t>(handed)),
                           std::make_move_iterator(items.end()));
        return true;
    }
    ResortIfDue();
    return false;
}

void TZubFileSearch::ResortIfDue()
{
    if (!fWereItemsAddedSinceLastSort)
        return;
    const uint64_t now = TickNow();
    if (!fSearchComplete &&
        (now - fLastResortTickCount <= cResortInterval || fZubFileList.RowCount() > cMaxRowsToResort))
        return;
    fZubFileList.QueueForTarget([list = &fZubFileList] { list->Resort(); });
    fLastResortTickCount = now;
    fWereItemsAddedSinceLastSort = false;
}

} // namespace zub
