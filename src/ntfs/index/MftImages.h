// The collection of the volume images of every ticked drive, keyed by drive root: it creates and fills them, counts
// the running fills, reports their ends, removes a drive with all that belongs to it, and feeds one directory change
// monitor's events to the image of their drive.
#pragma once

#include "ntfs/index/FileChangeMonitor.h"
#include "ntfs/index/FileCountDictionary.h"
#include "ntfs/index/MftImage.h"
#include "ntfs/index/MftImageWorkItems.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/PropertyInfo.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Timer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class IVolumeDevice;

/// Whether the volume's file system is other than Windows' own NTFS driver, found by what the volume answers to an
/// NTFS control code: "not supported" (Wine) means that its monitor hears of a folder older than its watch only
/// after the folder was opened once, and may miss changes in a folder new to the watch.
bool MonitorNeedsFoldersOpened(IVolumeDevice& pVolume);

class TMftImages;
class TWorkerThreadPool;

/// An image could not be filled: (the collection, the drive root, the image's LastErrorCode).
using TInvalidMftImageEvent =
    std::function<void(TMftImages& pMftImages, const std::wstring& pInvalidImageName, uint32_t pErrorCode)>;
using TMftImagesNotifyEvent = std::function<void(TMftImages& pSender)>;

/// Main thread, except the monitor's handler. Images are shared with the work items that use them, so removing a
/// drive while its fill or change item runs is safe: the item stops and the image goes with its last reference.
///
/// A persistent object whose one published property is ItemAmount, so that the options framework's generic copy,
/// read and write (AssignGeneric, ReadOptions, WriteOptions) take the collection too.
class TMftImages final : public TPersistent, private IMftImageOwner {
    ZUB_PERSISTENT(TMftImages, TPersistent)
public:
    static const TPropertyTable& Properties();
    /// A burst of changes that overflowed the monitor's buffer has calmed when nothing came for this long.
    static constexpr unsigned cOverflowCalmMs = 1000;

    TMftImages();
    TMftImages(const TMftImages&) = delete;
    TMftImages& operator=(const TMftImages&) = delete;
    ~TMftImages() override;

    /// The singleton, made on first use.
    static TMftImages& GetInstance();
    /// Frees the singleton (program end).
    static void FreeInstance() noexcept;

    /// False when the drive is there already. pDriveName gets a trailing "\" when it lacks one.
    bool Add(std::wstring_view pDriveName, bool pFillImage);
    void AddRange(const TStringList& pDriveNames, bool pFillImage);
    /// Nothing happens unless the collection holds pDriveName as given (case ignored).
    void Remove(std::wstring_view pDriveName);
    bool ContainsDrive(std::wstring_view pDriveName) const;
    IMftImageRef GetImage(std::wstring_view pDriveName) const;
    /// Queues a fill of an image of this collection; EArgumentNilException "pImage" for none.
    void FillImage(const IMftImageRef& pImage);

    bool ContainsMftEntries() const;
    bool FillingSuccessFull() const;
    /// The least progress of all images, 100 without images.
    int FillProgress() const;
    bool IsCurrentlyFilling() const noexcept { return fCurrentlyFilling > 0; }
    int Count() const noexcept { return static_cast<int>(fImages.size()); }
    /// The images in the collection's order (drive roots ascending, case ignored).
    std::vector<IMftImageRef> Images() const;
    /// The drive roots in the collection's order, in a list owned by the collection and refilled on every call.
    const TStringList& GetDrivesAsStringList();

    TFileCountDictionary* ItemAmount() const noexcept { return fItemAmount; }
    /// The options' counts; not owned.
    void SetItemAmount(TFileCountDictionary* pValue) noexcept { fItemAmount = pValue; }
    /// Adds a listener; listeners are never replaced or removed.
    void SetOnAfterFill(TMftImagesNotifyEvent pHandler) { fOnAfterFill.push_back(std::move(pHandler)); }
    void SetOnInvalidMftImage(TInvalidMftImageEvent pHandler) { fOnInvalidMftImage = std::move(pHandler); }

    /// Enables the monitor when it is not (the application's idle handler).
    void LoadFileChangeMonitor();
    TZubFileChangeMonitor& FileChangeMonitor() noexcept { return *fFileChangeMonitor; }
    /// The monitor's handler, on its thread: queues creations, removals and renames at the image of their drive.
    /// The monitor's report of lost changes (its root itself as modified) asks for a refill once the burst calmed.
    void FileChangeMonitorOnChange(TDirectoryChangeAction pEvent, const std::wstring& pNewPath,
                                   const std::wstring& pOldPath);

    /// The pool on which fills and change items run: the global pool unless a test sets another.
    static TWorkerThreadPool& Pool();
    static void SetPool(TWorkerThreadPool* pPool) noexcept;
    /// What each drive's volume answers to MonitorNeedsFoldersOpened, asked after each fill that ended in ssFilled
    /// unless this is set (tests of volumes that the system does not know). Where it is true, the image's change
    /// items read every folder they touch again, and its folders are opened in the background, parents first.
    void SetMonitorNeedsFoldersOpened(bool pValue) noexcept { fMonitorNeedsFoldersOpened = pValue; }
    /// Overrides only whether the folders of a filled image are opened, whatever the volume answers.
    void SetOpenFoldersAfterFill(bool pValue) noexcept { fOpenFoldersAfterFill = pValue; }
    /// Whether the folders of the drive's last fill have all been opened (true when there was nothing to open).
    bool FoldersOpened(std::wstring_view pDriveName) const;

private:
    bool TryGetCount(const std::wstring& pDriveName, int64_t& pCount) const override;
    void SetCount(const std::wstring& pDriveName, int64_t pCount) override;
    void SetImageRefreshTimerEnabled(const std::wstring& pDriveName, bool pEnabled) override;

    void StartFillWorkItem(const IMftImageRef& pImage);
    void StopFillWorkItem(const std::wstring& pDriveName);
    void ImageFillDone(const IMftImageRef& pImage);
    void AddDriveToFileChangeMonitor(const std::wstring& pDrive);
    void RemoveDriveFromFileChangeMonitor(const std::wstring& pDrive);
    /// Main thread: a refill of the drive's image once no lost-change report came for cOverflowCalmMs.
    void RefillAfterOverflow(const std::wstring& pDriveName);
    void OpenFoldersInBackground(const IMftImageRef& pImage);
    /// As set, else as the drive's volume answers.
    bool NeedsFoldersOpened(const std::wstring& pDriveName) const;
    std::shared_ptr<TMftImage> Find(std::wstring_view pKey) const;
    /// The monitor thread's copy of the images; main thread.
    void PublishImages();

    struct TCaseless {
        bool operator()(const std::wstring& pLeft, const std::wstring& pRight) const;
    };

    std::map<std::wstring, std::shared_ptr<TMftImage>, TCaseless> fImages;
    std::map<std::wstring, std::shared_ptr<TFillMftImageWorkItem>, TCaseless> fFillWorkItems;
    std::map<std::wstring, std::unique_ptr<TTimer>, TCaseless> fImageRefreshTimers;
    std::map<std::wstring, std::unique_ptr<TTimer>, TCaseless> fOverflowTimers;
    /// Fills started per drive and not yet reported; their sum is fCurrentlyFilling.
    std::map<std::wstring, int, TCaseless> fPendingFills;
    std::map<std::wstring, std::shared_ptr<TOpenFoldersWorkItem>, TCaseless> fFolderOpeners;
    /// Images read by the monitor thread: a copy of fImages, replaced on the main thread under fMonitorLock.
    mutable TSlimLock fMonitorLock;
    std::map<std::wstring, std::shared_ptr<TMftImage>, TCaseless> fMonitorImages;
    TFileCountDictionary* fItemAmount = nullptr;
    TInvalidMftImageEvent fOnInvalidMftImage;
    std::unique_ptr<TZubFileChangeMonitor> fFileChangeMonitor;
    std::vector<TMftImagesNotifyEvent> fOnAfterFill;
    TStringList fDrivesAsStringList;
    std::atomic<int> fCurrentlyFilling = 0;
    std::optional<bool> fMonitorNeedsFoldersOpened;
    std::optional<bool> fOpenFoldersAfterFill;
    /// Main-thread calls queued from other threads are dropped with the collection.
    TQueueTarget fQueue;
    /// Checked on the main thread by handlers that may run after the collection is gone.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

} // namespace zub
