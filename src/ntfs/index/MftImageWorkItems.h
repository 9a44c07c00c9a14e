// The work items of the volume images: one that fills an image, and one that coalesces the directory changes queued
// at an image into at most one change per path and applies them to its dictionaries.
#pragma once

#include "foundation/threads/WorkItem.h"
#include "ntfs/index/ChangePaths.h"
#include "ntfs/index/DiskFolder.h"
#include "ntfs/index/FolderNameIndex.h"
#include "ntfs/index/MftImage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zub {

class TMftImages;

/// A work item that serves as the termination indicator of a fill or a search.
class TBasicMftImageWorkItem : public TBasicWorkItem, public ITerminate {
public:
    /// The terminated flag, read at once (no wait while paused).
    bool IsTerminating() const override { return fStopped; }
    void Terminate() override
    {
        fStopped = true;
        TBasicWorkItem::Terminate();
    }

private:
    std::atomic<bool> fStopped = false;
};

/// Fills one image, or every image of a collection.
class TFillMftImageWorkItem : public TBasicMftImageWorkItem {
public:
    explicit TFillMftImageWorkItem(IMftImageRef pMftImage);
    explicit TFillMftImageWorkItem(TMftImages& pMftImages);

    void DoWork() override;
    const IMftImageRef& Image() const noexcept { return fMftImage; }

private:
    TMftImages* fMftImages = nullptr;
    IMftImageRef fMftImage;
};

/// Opens every folder of a filled image once, parents first: under Wine the monitor hears of changes in a folder
/// older than its watch only after that. Its tag is the drive letter's code.
class TOpenFoldersWorkItem : public TBasicMftImageWorkItem {
public:
    explicit TOpenFoldersWorkItem(IMftImageRef pMftImage);
    void DoWork() override;
    /// Folders opened so far; any thread.
    int Opened() const noexcept { return fOpened; }
    bool Done() const noexcept { return fDone; }

private:
    IMftImageRef fMftImage;
    std::atomic<int> fOpened = 0;
    std::atomic<bool> fDone = false;
};

/// One coalesced change.
struct TMftImageChangeData {
    int64_t MftRecordNumber = -1;
    /// The folder that holds the item now; for a removal the folder that held it.
    int64_t NewParentMftRecordNumber = -1;
    /// For a move, and a rename across folders: the folder that held it before.
    int64_t OldParentMftRecordNumber = -1;
    TFileChangeMonitorData FileChangeMonitorData;
    /// For a file's removal: where the image held it when the change was placed.
    TFilePlace FilePlace;

    void SetInvalid() noexcept { MftRecordNumber = NewParentMftRecordNumber = OldParentMftRecordNumber = -1; }
};

/// Where a path lies in an image.
struct TMftItemLocation {
    int64_t MftRecordNumber = -1;
    int64_t ParentMftRecordNumber = -1;
    bool IsFile = false;
    /// A file's place in the image's file dictionary.
    TFilePlace FilePlace;

    void SetInvalid() noexcept { MftRecordNumber = ParentMftRecordNumber = -1; }
    bool IsInvalid() const noexcept { return MftRecordNumber == -1 && ParentMftRecordNumber == -1; }
};

/// The file system as the change item asks it: the record number of a path, -1 when it cannot be opened.
using TRecordNumberOfPath = std::function<int64_t(const std::wstring& pPath)>;

/// Coalesces the changes 0 to pLastIndex of an image's list and applies them. Its tag is the drive letter's code.
class TFileChangeMonitorWorkItem : public TBasicWorkItem {
public:
    static constexpr std::wstring_view cClassName = L"TFileChangeMonitorWorkItem";

    /// Holds the image until the item is gone, so that the image outlives a cancelled item's work-done handler.
    TFileChangeMonitorWorkItem(const std::wstring& pDrive, IMftImageRef pImage, int pLastIndex,
                               std::function<void()> pWorkDone);

    /// Whether every folder a batch touched is read again, and not only those of changes that did not find in the
    /// image what they expected: as the image says when the item is made (IMftImage::ReadTouchedFoldersAgain).
    bool ReadTouchedFoldersAgain() const noexcept { return fReadTouchedFoldersAgain; }
    /// Holds the folder index while it runs; the two phases called on their own are for tests on one thread.
    void DoWork() override;
    /// Phase 1 on a list of changes: the pending set, one change per new path. Exposed for tests.
    void Coalesce(const std::vector<TFileChangeMonitorData>& pChanges);
    /// Phase 2: removals first, so that a record reused within the batch is filed after its old entry went.
    void Apply();
    /// The pending set, by path.
    std::map<std::wstring, TMftImageChangeData> Pending() const { return {fNewItems.begin(), fNewItems.end()}; }
    /// Tests give a file system of their own.
    void SetRecordNumberOfPath(TRecordNumberOfPath pLookUp) { fRecordNumberOfPath = std::move(pLookUp); }
    /// The same for the listing of a folder that is read again.
    void SetDiskFolderReader(TDiskFolderReader pReader) { fDiskFolderReader = std::move(pReader); }

    /// Where pPath lies in the image, by its components from the root down; invalid when it is not there or the
    /// item is terminated. A path directly in the drive root is found through the root's record.
    TMftItemLocation FindMftItemByPath(IMftImage& pImage, const std::wstring& pPath);
    /// The item pName in the folder pParentMftRecordNumber of the image; invalid when it is not there.
    TMftItemLocation FindMftItemInFolder(IMftImage& pImage, int64_t pParentMftRecordNumber, std::wstring_view pName);
    /// False when a step did not find what the change expected: its folders are then read again after the batch.
    bool ApplyImageChange(IMftImage& pImage, const TMftImageChangeData& pChange);

private:
    /// A change as the disk answers for it, with its paths as the image has them, waiting its turn to be coalesced.
    struct TResolved {
        TMftImageChangeData Change;
        std::wstring ImagePath;
        std::wstring ImageOldPath;
        std::wstring RenamedImagePath;
        std::wstring RenamedImageOldPath;
    };
    /// Changes resolved ahead of the one coalesced, so that the image's memory for their look-ups is asked for
    /// before it is needed: on a large volume each such look-up waits for memory that no cache holds.
    static constexpr size_t cLookAhead = 8;

    /// Asks the disk about the change pIndex of pChanges, which is what the coalescing of it needs of the disk
    /// before it looks into the image; it changes nothing of the pending set.
    void Resolve(const TChangePaths& pPaths, const std::vector<TFileChangeMonitorData>& pChanges, size_t pIndex,
                 TResolved& pResolved);
    /// Coalesces a resolved change.
    void CoalesceResolved(TResolved& pResolved);
    /// Asks the processor to fetch what the image's look-up for a resolved removal reads: with pDeep the folder's
    /// entries, which the tables fetched before lead to.
    void PrefetchLookUp(const TResolved& pResolved, bool pDeep) const;
    /// The same for the removal of a file at its place; with pDeep its name, which the entry fetched before holds.
    void PrefetchRemoval(const TMftImageChangeData& pChange, bool pDeep) const;
    void CoalesceOne(TMftImageChangeData pChange);
    /// Files the change under its new path, replacing a change pending there.
    void Store(TMftImageChangeData pChange);
    void CoalesceExisting(TMftImageChangeData pChange);
    /// The record of the folder that held pOldPath: from the disk, else from the image.
    int64_t OldParentOf(IMftImage& pImage, const std::wstring& pOldPath);
    int64_t RecordNumberOf(const std::wstring& pPath) const;
    /// Makes the image's content of a folder what the disk lists, with pRecursive also below it: for folders new to
    /// the image or given another path, whose changes may have been reported under a path gone by the time they
    /// were processed, and for folders of changes that could be placed neither on the disk nor in the image.
    void SyncFolder(IMftImage& pImage, const std::wstring& pFolderPath, int64_t pFolderMftRecordNumber,
                    bool pRecursive);
    /// Notes the folder of pPath to be read again after the batch.
    void ResyncLater(const std::wstring& pPath, int64_t pParentMftRecordNumber);
    /// FindMftItemInFolder under the read lock the caller holds.
    TMftItemLocation FindIn(const TFolderDictionary& pFolders, const TFileDictionary& pFiles,
                            int64_t pParentMftRecordNumber, std::wstring_view pName) const;
    /// Tells the folder index what the image holds under the record now, after it changed there.
    void Noted(IMftImage& pImage, int64_t pMftRecordNumber);

    IMftImageRef fImage;
    int fLastIndex;
    bool fReadTouchedFoldersAgain = false;
    /// Keys compared exactly. Each path has one change, so the order of application carries no meaning beyond
    /// removals first.
    std::unordered_map<std::wstring, TMftImageChangeData> fNewItems;
    TRecordNumberOfPath fRecordNumberOfPath;
    TDiskFolderReader fDiskFolderReader;
    /// Record number to the key of its pending removal, so that a creation finds the removal it completes.
    std::unordered_map<int64_t, std::wstring> fRemovals;
    /// The current change's paths as the image has them.
    std::wstring fImagePath;
    std::wstring fImageOldPath;
    /// The same after the folder renames the image applied before.
    std::wstring fRenamedImagePath;
    std::wstring fRenamedImageOldPath;
    std::vector<TChangePaths::TRename> fBatchRenames;
    /// Folders to read again after the batch: record to path.
    std::map<int64_t, std::wstring> fResync;
    /// The image's index of its folders, kept across batches; or this item's own for an image that keeps none.
    TFolderNameIndex* fFolderIndex = nullptr;
    std::unique_ptr<TFolderNameIndex> fOwnFolderIndex;
    /// Reused by every folder read again.
    std::vector<TDiskEntry> fEntries;
    std::vector<std::pair<int64_t, const TDiskEntry*>> fListed;
    std::vector<int64_t> fChildren;
};

} // namespace zub
