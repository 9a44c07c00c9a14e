// The in-memory image of one NTFS volume: every name of every file and folder in a folder and a file dictionary,
// filled from the volume's file table on a worker and kept current from the directory changes queued at it.
#pragma once

#include "foundation/files/Files.h"
#include "ntfs/index/ChangePaths.h"
#include "ntfs/index/DirectoryChange.h"
#include "ntfs/index/FileDictionary.h"
#include "ntfs/index/FolderDictionary.h"
#include "ntfs/index/FolderNameIndex.h"
#include "ntfs/index/MftStorage.h"
#include "platform/runtime/Locks.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TDeviceIOMftEnumerator;
class TBaseMftEnumerator;

/// What a fill or a search polls to learn that it is to stop.
class ITerminate {
public:
    virtual ~ITerminate() = default;
    virtual bool IsTerminating() const = 0;
};

class IMftImage;
using IMftImageRef = std::shared_ptr<IMftImage>;

/// Called on the main thread at the end of a fill.
using TAfterMftImageFillEvent = std::function<void(const IMftImageRef& pImage)>;

/// The error codes of an image's fill besides the Windows errors.
constexpr uint32_t cErrorZubOutOfMemory = 0x600800FF;
/// A refill ran out of memory: treated like cErrorZubOutOfMemory without an error shown; nothing of the image sets it.
constexpr uint32_t cErrorZubOutOfMemoryRefilling = 0x600800FE;

/// The changes queued at an image: appended on the monitor thread, taken by the change work item on a worker and
/// trimmed on the main thread. Every operation is guarded; none hands out a reference into the list.
class TFileChangeMonitorList {
public:
    void Add(TFileChangeMonitorData pChange);
    int Count() const;
    bool Empty() const { return Count() == 0; }
    /// Copies of the changes 0 to pLastIndex (fewer when the list is shorter).
    std::vector<TFileChangeMonitorData> Take(int pLastIndex) const;
    /// Drops the first pCount changes; those appended meanwhile stay.
    void DeleteFirst(int pCount);
    void Clear();
    /// Drops every change and takes no more: each holds its image, which would otherwise never go.
    void Close();

private:
    mutable TSlimLock fLock;
    std::vector<TFileChangeMonitorData> fChanges;
    bool fClosed = false;
};

/// Keeps the writer of an image's dictionaries and their readers apart: readers share it, a writer has it alone.
/// A writer never waits inside the lock: it polls for it, so that a waiting writer holds up no reader (the main
/// thread among them) and a reader may take the shared lock again while it holds it. Writers hold it briefly: one
/// change, or the swap of a fill's dictionaries.
class TImageLock {
public:
    void lock() noexcept;
    void unlock() noexcept { fLock.unlock(); }
    void lock_shared() noexcept { fLock.lock_shared(); }
    bool try_lock_shared() noexcept { return fLock.try_lock_shared(); }
    void unlock_shared() noexcept { fLock.unlock_shared(); }

private:
    TSlimLock fLock;
};

using TImageReadLock = std::shared_lock<TImageLock>;
using TImageWriteLock = std::unique_lock<TImageLock>;

/// One volume's image as everything but the collection of images sees it. The dictionaries are read under
/// LockForReading; the pointers from GetFolders and GetFiles stay valid while that lock is held. The operations that
/// change the dictionaries take the write lock themselves.
class IMftImage {
public:
    virtual ~IMftImage() = default;

    /// Re-reads one folder record and stores it, replacing the entry of that record. False when the record cannot
    /// be read or is no longer in use. A record that turns out to be a file is filed as AddFile files it.
    virtual bool AddFolder(int64_t pMftRecordNumber) = 0;
    /// Re-reads one file record and files every one of its names, each replacing an entry of that name in its
    /// folder. False when the record cannot be read or is no longer in use. A folder's record is filed as a folder.
    virtual bool AddFile(int64_t pMftRecordNumber) = 0;
    /// The item total of the current search.
    virtual int GetTotalItemCount() const = 0;
    /// None before a fill, after a failed one, or after a first fill that was stopped.
    virtual TFolderDictionary* GetFolders() const = 0;
    virtual TFileDictionary* GetFiles() const = 0;
    virtual uint32_t GetLastErrorCode() const = 0;
    /// The drive root with trailing "\".
    virtual const std::wstring& GetDriveName() const = 0;
    virtual void SetOnAfterFill(TAfterMftImageFillEvent pHandler) = 0;
    virtual void SetTotalItemCount(int pValue) = 0;
    virtual void SetState(TStorageState pValue) = 0;
    virtual TStorageState GetState() const = 0;
    /// Whether queued changes may be handed to a change work item; the search turns it off while it reads.
    virtual void SetProcessFileChangeMonitorEvents(bool pValue) = 0;
    virtual bool GetProcessFileChangeMonitorEvents() const = 0;
    virtual TFileChangeMonitorList& GetFileChangeMonitorList() = 0;
    /// Fills the image on the calling worker; pTerminationIndicator may be null.
    virtual void Fill(const ITerminate* pTerminationIndicator) = 0;
    /// The by-handle information of the path, from the disk; EOSError when it cannot be read.
    virtual bool GetFileInformation(std::wstring_view pPath, TZUBByHandleFileInformation& pFileInfo) = 0;
    /// The path of pFileName in folder pParentMftNumber; for parent 0 the drive without delimiter. Empty when the
    /// folder's chain does not reach the root.
    virtual std::wstring GetFullPath(int64_t pParentMftNumber, std::wstring_view pFileName) const = 0;
    /// The folder's path with a trailing "\"; for 0 the drive without delimiter; empty when the chain does not
    /// reach the root.
    virtual std::wstring GetPath(int64_t pParentMftNumber) const = 0;
    /// Renames the entry in place (same list position); names compared ignoring ASCII case. False for parent 0 or
    /// when there is no such entry.
    virtual bool RenameFileEntry(int64_t pParentMftRecordNumber, std::u16string_view pOldName,
                                 std::u16string_view pNewName) = 0;
    /// Renames the folder whatever its stored name; false for record 0 or an unknown folder.
    virtual bool RenameFolderEntry(int64_t pMftRecordNumber, std::u16string_view pOldName,
                                   std::u16string_view pNewName) = 0;
    /// Removes the first file of that name from the folder, and the folder's list when it becomes empty.
    virtual bool RemoveFileEntry(int64_t pParentMftRecordNumber, std::u16string_view pName) = 0;
    /// The same, straight at pPlace when a look-up of that name in GetFiles gave it and its list has not changed.
    virtual bool RemoveFileEntryAt(int64_t pParentMftRecordNumber, std::u16string_view pName, const TFilePlace&)
    {
        return RemoveFileEntry(pParentMftRecordNumber, pName);
    }
    /// Removes the folder with the list of its files.
    virtual bool RemoveFolderEntry(int64_t pMftRecordNumber) = 0;
    /// Filled entries against the expected total, in percent; may exceed 100. Main thread.
    virtual int GetFillProgressPercentage() = 0;

    /// The shared lock under which the dictionaries are read.
    virtual TImageReadLock LockForReading() const = 0;
    /// The folder renames applied to the image; the change work items keep it.
    virtual TFolderRenameHistory& FolderRenames() = 0;
    /// The index of the folders that the change work items keep across batches; none makes each batch build one.
    virtual TFolderNameIndex* FolderIndex() { return nullptr; }
    /// Whether the change work items read again every folder a batch touched, and not only those of changes that
    /// did not find what they expected: for a monitor that misses changes. Any thread.
    virtual bool ReadTouchedFoldersAgain() const { return false; }
};

/// The item counts per drive root through which progress is estimated, read and written on the main thread.
class IMftItemCounts {
public:
    virtual ~IMftItemCounts() = default;
    virtual bool TryGetCount(const std::wstring& pDriveName, int64_t& pCount) const = 0;
    virtual void SetCount(const std::wstring& pDriveName, int64_t pCount) = 0;
};

/// How an image reaches its collection: the item counts and its change timer. The collection supplies it.
class IMftImageOwner : public IMftItemCounts {
public:
    /// Switches the image's change timer; any thread (the request reaches the main thread).
    virtual void SetImageRefreshTimerEnabled(const std::wstring& pDriveName, bool pEnabled) = 0;
};

class TMftImage final : public IMftImage, public std::enable_shared_from_this<TMftImage> {
public:
    static constexpr std::wstring_view cClassName = L"TMftImage";

    /// pDriveName gets a trailing "\" when it lacks one; state ssEmpty; change processing off. pOwner, when given,
    /// must outlive the image's use on the main thread.
    static std::shared_ptr<TMftImage> Create(std::wstring_view pDriveName, IMftImageOwner* pOwner = nullptr);
    ~TMftImage() override;

    bool AddFolder(int64_t pMftRecordNumber) override;
    bool AddFile(int64_t pMftRecordNumber) override;
    int GetTotalItemCount() const override { return fTotalItemCount; }
    TFolderDictionary* GetFolders() const override { return fFolders.get(); }
    TFileDictionary* GetFiles() const override { return fFiles.get(); }
    uint32_t GetLastErrorCode() const override { return fLastErrorCode; }
    const std::wstring& GetDriveName() const override { return fDriveName; }
    void SetOnAfterFill(TAfterMftImageFillEvent pHandler) override;
    void SetTotalItemCount(int pValue) override { fTotalItemCount = pValue; }
    void SetState(TStorageState pValue) override { fState = pValue; }
    TStorageState GetState() const override { return fState; }
    void SetProcessFileChangeMonitorEvents(bool pValue) override { fProcessFileChangeMonitorEvents = pValue; }
    bool GetProcessFileChangeMonitorEvents() const override { return fProcessFileChangeMonitorEvents; }
    TFileChangeMonitorList& GetFileChangeMonitorList() override { return fFileChangeMonitorList; }
    void Fill(const ITerminate* pTerminationIndicator) override;
    bool GetFileInformation(std::wstring_view pPath, TZUBByHandleFileInformation& pFileInfo) override;
    std::wstring GetFullPath(int64_t pParentMftNumber, std::wstring_view pFileName) const override;
    std::wstring GetPath(int64_t pParentMftNumber) const override;
    bool RenameFileEntry(int64_t pParentMftRecordNumber, std::u16string_view pOldName,
                         std::u16string_view pNewName) override;
    bool RenameFolderEntry(int64_t pMftRecordNumber, std::u16string_view pOldName,
                           std::u16string_view pNewName) override;
    bool RemoveFileEntry(int64_t pParentMftRecordNumber, std::u16string_view pName) override;
    bool RemoveFileEntryAt(int64_t pParentMftRecordNumber, std::u16string_view pName,
                           const TFilePlace& pPlace) override;
    bool RemoveFolderEntry(int64_t pMftRecordNumber) override;
    int GetFillProgressPercentage() override;
    TImageReadLock LockForReading() const override { return TImageReadLock(fLock); }
    TFolderRenameHistory& FolderRenames() override { return fFolderRenames; }
    TFolderNameIndex* FolderIndex() override { return &fFolderIndex; }
    bool ReadTouchedFoldersAgain() const override { return fReadTouchedFoldersAgain; }
    /// Off until set: the collection sets it after each fill from what the volume answers (MonitorNeedsFoldersOpened).
    void SetReadTouchedFoldersAgain(bool pValue) noexcept { fReadTouchedFoldersAgain = pValue; }

    /// Entries stored by the running or last fill; any thread.
    int FilledItemsCount() const noexcept { return fFilledItemsCount; }
    void SetImageRefreshTimerEnabled(bool pValue);

    /// The timer tick (main thread): hands the queued changes to a change work item when processing is on, the list
    /// is not empty and no item is in flight.
    void ProcessFileChanges();
    /// The change item's work-done handler (main thread): drops the changes it was handed.
    void FileChangesProcessed();
    /// Whether a change work item is in flight; main thread.
    bool ChangeWorkItemInFlight() const noexcept { return fFileChangeMonitorWorkItem != nullptr; }
    /// The collection lets the image go (main thread): it no longer reaches its owner, takes no more changes, and
    /// drops the queued ones and its change item, which hold the image and would keep it for good.
    void Detach();
    /// A change was appended to the list (any thread): the timer is asked for once until it stops again.
    void ChangeQueued();

private:
    TMftImage(std::wstring pDriveName, IMftImageOwner* pOwner);
    /// The control-code reader for single records, made on first use; used under fEntryReaderLock.
    TDeviceIOMftEnumerator& GetMftEntryReader();
    /// Reads the record and copies every name of it; false when it cannot be read or another record answered.
    bool ReadRecord(int64_t pMftRecordNumber, std::vector<TMftItemData>& pItems);
    /// Re-reads a record and files it in the dictionary its kind belongs to.
    bool AddRecord(int64_t pMftRecordNumber);
    /// Runs on the main thread at the end of a fill.
    void NotifyImageFilled();
    /// The folders to expect: those of the last fill, else an estimate from the table's size.
    int ExpectedFolderCount(const TBaseMftEnumerator& pReader) const;

    std::atomic<TStorageState> fState = TStorageState::ssEmpty;
    std::unique_ptr<TFolderDictionary> fFolders;
    std::unique_ptr<TFileDictionary> fFiles;
    std::unique_ptr<TDeviceIOMftEnumerator> fMftEntryReader;
    TSlimLock fEntryReaderLock;
    /// Held by the running fill.
    TSlimLock fFillLock;
    mutable TImageLock fLock;
    std::atomic<bool> fProcessFileChangeMonitorEvents = false;
    std::atomic<bool> fReadTouchedFoldersAgain = false;
    TFileChangeMonitorList fFileChangeMonitorList;
    TFolderRenameHistory fFolderRenames;
    TFolderNameIndex fFolderIndex;
    std::shared_ptr<class TFileChangeMonitorWorkItem> fFileChangeMonitorWorkItem;
    int fFileChangeCount = 0;
    std::wstring fDriveName;
    TAfterMftImageFillEvent fOnAfterFill;
    std::atomic<uint32_t> fLastErrorCode = 0;
    std::atomic<int> fFilledItemsCount = 0;
    std::atomic<int> fTotalItemCount = 0;
    /// Folders of the last fill that ended in ssFilled; 0 before.
    std::atomic<int> fLastFolderCount = 0;
    std::atomic<IMftImageOwner*> fOwner;
    /// Set while the change timer runs or has been asked for.
    std::atomic<bool> fTimerRequested = false;
};

} // namespace zub
