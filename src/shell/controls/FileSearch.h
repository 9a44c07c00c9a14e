// The work item that walks a folder tree on a worker thread with its own copy of the search options and hands the
// matching paths to a list in batches on the main thread, re-sorting the list now and then and reporting progress.
#pragma once

#include "foundation/threads/WorkItem.h"
#include "platform/runtime/Locks.h"
#include "shell/controls/SearchOptions.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

class TFolderDescent;

/// What a folder search needs of the list it fills. Main thread only.
class IFileSearchTarget {
public:
    virtual ~IFileSearchTarget() = default;
    virtual void BeginAdding() = 0;
    virtual void EndAdding() = 0;
    /// The list already has a row for the path.
    virtual bool ContainsPath(const std::wstring& pPath) = 0;
    virtual void AddPath(const std::wstring& pPath) = 0;
    virtual int RowCount() = 0;
    virtual void Resort() = 0;
    /// The path of the entry being looked at; the list raises its progress event, when one is assigned.
    virtual void SearchProgress(const std::wstring& pPath) = 0;
    /// Queues pWork for the main thread; what has not run when the target is freed is dropped with it.
    virtual void QueueForTarget(std::function<void()> pWork) = 0;
};

/// Made with std::make_shared and queued on the list's private pool. The target must stay until the item is
/// terminated: its owner terminates the item before it goes, after which the item touches it no more.
class TZubFileSearch final : public TBasicWorkItem, public std::enable_shared_from_this<TZubFileSearch> {
public:
    /// At most one hand-over (and one progress report) per this many milliseconds while scanning.
    static constexpr uint64_t cHandOverInterval = 400;
    /// A hand-over adds rows for at most this many milliseconds of the system's time in one call to the main thread,
    /// which then answers its messages before the next call adds the rest: a walk can find rows far faster than a
    /// loaded machine lists them.
    static constexpr uint64_t cHandOverSlice = 100;
    /// Re-sorts while scanning at most once per this many milliseconds, and only up to cMaxRowsToResort rows.
    static constexpr uint64_t cResortInterval = 1000;
    static constexpr int cMaxRowsToResort = 9999;

    /// Copies the options; pInitialPath '' walks every accessible drive (recursive) or the desktop folder.
    TZubFileSearch(const TZubSearchOptions& pSearchOptions, IFileSearchTarget& pFileList, std::wstring pInitialPath,
                   bool pOnlyNewFiles);
    ~TZubFileSearch() override;

    void DoWork() override;
    /// Also ends the item's main-thread work at once: nothing more is handed over or reported. Any thread; returns
    /// once the worker no longer touches the list.
    void Terminate() override;

    const TZubSearchOptions& SearchOptions() const noexcept { return fSearchOptions; }
    bool SearchComplete() const noexcept { return fSearchComplete; }

private:
    struct TSubFolder {
        std::wstring Path;
        bool IsLink;
    };
    /// pFolder ends with a delimiter; the descent starts inside it.
    void ScanFolder(const std::wstring& pFolder, TFolderDescent& pDescent);
    /// Records the folder's matching entries and collects the sub-folders to descend into; false when stopped.
    bool ListFolder(const std::wstring& pFolder, std::vector<TSubFolder>& pSubFolders);
    /// Worker: waits while paused, then tells whether the walk is to end.
    bool StopScanning() const { return Terminated(); }
    /// Worker: after one entry, hands over and reports progress when they are due.
    void AfterEntry(const std::wstring& pPath);
    /// Worker: the pending paths handed to the list, on the main thread while the worker waits.
    void HandOver();
    /// Main thread: adds pending paths for up to cHandOverSlice; true when some are left for a next call.
    bool FlushItems();
    void ResortIfDue();
    bool Stopped() const noexcept { return fStopRequested; }

    TZubSearchOptions fSearchOptions;
    std::vector<std::wstring> fItemsToAdd;
    TSlimLock fItemsToAddLock;
    IFileSearchTarget& fZubFileList;
    std::wstring fInitialPath;
    bool fWereItemsAddedSinceLastSort = false;
    uint64_t fLastResortTickCount;
    std::atomic<uint64_t> fLastUpdateTickCount;
    uint64_t fLastProgressTickCount;
    std::atomic<bool> fSearchComplete = false;
    bool fOnlyNewFiles;
    /// Set by Terminate under fReportLock, which the worker holds while it queues a report for the list.
    std::atomic<bool> fStopRequested = false;
    TSlimLock fReportLock;
};

} // namespace zub
