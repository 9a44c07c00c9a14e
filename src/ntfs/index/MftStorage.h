/// The second in-memory form of one volume's directory tree, made for walking it folder by folder: the folder and
/// file dictionaries and, for every folder, its sub-folders. A work item on a pool of its own fills it with the raw
/// reader of the volume's file table.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"
#include "foundation/threads/ThreadPool.h"
#include "foundation/threads/WorkItem.h"
#include "ntfs/index/AutoObjectDictionary.h"
#include "ntfs/index/FileDictionary.h"
#include "ntfs/index/FolderDictionary.h"
#include "platform/runtime/Locks.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zub {

enum class TStorageState { ssNone, ssEmpty, ssFilling, ssFilled, ssFailed };

class TMftStorageWorkItem;

class IMFTStorage {
public:
    virtual ~IMFTStorage() = default;
    /// A folder (attribute bit 0x10) into the folder dictionary, anything else into the file dictionary.
    virtual void AddItem(const TMftItemData& pMftItemData) = 0;
    /// The folder's sub-folders, in the order they were filed; empty for a folder without any.
    virtual std::vector<TMftHardlinkData> GetFolders(int64_t pParentMftRecordNumber) const = 0;
    /// Null once the storage failed.
    virtual TFolderDictionary* GetFolderDictionary() = 0;
    virtual TSubFolderDictionary* GetSubFolderMftRecordNumbers() = 0;
    /// Null once the storage failed.
    virtual TFileDictionary* GetFileDictionary() = 0;
    /// The file dictionary's own list of the folder, or none.
    virtual std::optional<TFileListView> GetFiles(int64_t pParentMftRecordNumber) const = 0;
    /// The volume's last used record number when the storage was made.
    virtual int64_t GetTotalMftItemCount() const = 0;
    /// Refused while a fill of this storage is queued or running: two fills would write the same dictionaries.
    virtual void Fill(bool pAsync) = 0;
    /// Stops a running fill, empties the storage and fills it again.
    virtual void Refresh(bool pAsync) = 0;
    virtual void SetState(TStorageState pValue) = 0;
    virtual TStorageState GetState() const = 0;
    virtual THierarchicalEnumeratorFlags GetOptions() const = 0;
    virtual const std::wstring& GetDrive() const = 0;
};

using IMFTStorageRef = std::shared_ptr<IMFTStorage>;

/// Readers use the dictionaries only in ssFilled; a fill writes them on a pool thread meanwhile, without a lock.
class TMftStorage : public IMFTStorage, public std::enable_shared_from_this<TMftStorage> {
public:
    /// Made empty (ssEmpty) for the drive of pPath; it does not start filling.
    static std::shared_ptr<TMftStorage> Create(std::wstring_view pPath, THierarchicalEnumeratorFlags pOptions);
    ~TMftStorage() override;

    void AddItem(const TMftItemData& pMftItemData) override;
    std::vector<TMftHardlinkData> GetFolders(int64_t pParentMftRecordNumber) const override;
    TFolderDictionary* GetFolderDictionary() override { return fFolders.get(); }
    TSubFolderDictionary* GetSubFolderMftRecordNumbers() override { return fSubFolderMftRecordNumbers.get(); }
    TFileDictionary* GetFileDictionary() override { return fFiles.get(); }
    std::optional<TFileListView> GetFiles(int64_t pParentMftRecordNumber) const override;
    int64_t GetTotalMftItemCount() const override { return fTotalMftItemCount; }
    void Fill(bool pAsync) override;
    void Refresh(bool pAsync) override;
    /// ssFailed also stops this storage's own fill and frees the dictionaries.
    void SetState(TStorageState pValue) override;
    TStorageState GetState() const override { return fStorageState; }
    THierarchicalEnumeratorFlags GetOptions() const override { return fOptions; }
    const std::wstring& GetDrive() const override { return fDrive; }

    /// A fill of this storage is queued or running; false once a queued one was cancelled. Never waits.
    bool FillPending() const;
    /// The work item of the latest fill; null once it is gone.
    std::shared_ptr<TMftStorageWorkItem> FillItem() const;

    /// The pool shared by all storages, made on first use.
    static TWorkerThreadPool& Pool();
    /// Whether the pool was made and not yet ended.
    static bool HasPool();
    /// Ends the pool; part of the program's shutdown.
    static void FinalizePool();

private:
    friend class TMftStorageWorkItem;
    TMftStorage(std::wstring pDrive, THierarchicalEnumeratorFlags pOptions, int64_t pTotalMftItemCount);
    void CreateDictionaries();
    bool FillPendingLocked() const;
    /// Called by the work item when its fill starts and ends; false when the item is not the storage's own, or
    /// another fill runs.
    bool BeginFill(const TMftStorageWorkItem& pItem);
    void EndFill();

    std::atomic<TStorageState> fStorageState = TStorageState::ssEmpty;
    std::unique_ptr<TFolderDictionary> fFolders;
    std::unique_ptr<TSubFolderDictionary> fSubFolderMftRecordNumbers;
    std::unique_ptr<TFileDictionary> fFiles;
    int64_t fTotalMftItemCount;
    std::wstring fDrive;
    THierarchicalEnumeratorFlags fOptions;
    /// Guards the dictionaries' replacement against a running fill, and the fill's own item.
    mutable TSlimLock fLock;
    std::condition_variable_any fFillEnded;
    bool fFillRunning = false;
    std::weak_ptr<TMftStorageWorkItem> fWorkItem;
};

/// Fills one storage from the raw reader. Its tag is the drive letter's character code.
class TMftStorageWorkItem : public TBasicWorkItem {
public:
    explicit TMftStorageWorkItem(std::shared_ptr<TMftStorage> pStorage);

    /// ssNone once the reference to the storage was dropped.
    TStorageState StorageState() const;
    void SetStorageState(TStorageState pValue);
    /// Waits in steps of 100 ms while the item is paused, before each name and each sub-folder entry.
    void DoWork() override;
    /// Stops the fill and drops the reference; a running fill keeps its own until it ends.
    void Terminate() override;
    uint64_t ItemCount() const noexcept { return fItemCount; }
    /// DoWork has returned, whether it filled or not.
    bool Finished() const noexcept { return fFinished; }

private:
    std::shared_ptr<TMftStorage> Storage() const;
    /// Adds the items of the reader; false when stopped.
    bool FillFrom(TMftStorage& pStorage);
    bool Stopped(const TMftStorage& pStorage) const;

    mutable TSlimLock fLock;
    std::shared_ptr<TMftStorage> fStorage;
    std::atomic<uint64_t> fItemCount = 0;
    std::atomic<bool> fFinished = false;
};

} // namespace zub
