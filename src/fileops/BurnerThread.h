// The burner's worker: for one disc it sets up its own recorder, format and image, fills the image with the queued
// paths, writes it, and reports progress, per-item results and the end of the job.
#pragma once

#include "fileops/DiscService.h"
#include "fileops/ZubDiscBurner.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/SyncEvent.h"
#include "platform/runtime/Thread.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

class TZubDiscBurner;

enum class TBurnMediaTask : uint8_t {
    bmBURN_MEDIA_TASK_FILE_SYSTEM,
    bmBURN_MEDIA_TASK_WRITING,
    bmBURN_MEDIA_TASK_FORMAT_DISC
};

/// The worker's progress; the numbers are those the service reports.
struct TBurnProgressDataRecord {
    std::wstring fUniqueRecorderId;
    std::wstring fStatusMessage;
    TBurnMediaTask fBurnMediaTask = TBurnMediaTask::bmBURN_MEDIA_TASK_FILE_SYSTEM;
    uint32_t fProgress = 0;
    uint32_t fElapsedTime = 0;
    uint32_t fRemainingTime = 0;
    uint32_t fTotalTime = 0;
    uint32_t fPathsAdded = 0;
    uint32_t fTotalPaths = 0;
    uint32_t fCurrentAction = 0;
    uint32_t fStartLba = 0;
    uint32_t fSectorCount = 0;
    uint32_t fLastReadLba = 0;
    uint32_t fLastWrittenLba = 0;
};

/// Created suspended by its burner, started by the first Burn, woken by its event, and ended after one disc. Its
/// service objects live in a multithreaded apartment of its own. Progress and StatusMessage may be read from any
/// thread.
class TZubBurnerThread final : public TThread {
public:
    explicit TZubBurnerThread(TZubDiscBurner& pOwner);
    ~TZubBurnerThread() override;

    void Reset();
    void AddPath(const std::wstring& pPath);
    void AddPaths(const std::vector<std::wstring>& pPaths);
    size_t QueuedCount() const;
    /// Wakes the worker.
    void DoEvent() { fEvent.Set(); }
    bool Started() const noexcept { return fStartedOnce; }
    void StartOnce();

    uint32_t Progress() const noexcept { return fProgress.load(); }
    /// The stage the job has reached; bpsJobSucceeded after Reset.
    TBurnProgressStatus Status() const noexcept { return fStatus.load(); }
    std::wstring StatusMessage() const;
    const std::wstring& DiscRecorderString() const noexcept { return fDiscRecorderString; }
    void SetDiscRecorderString(std::wstring pValue) { fDiscRecorderString = std::move(pValue); }
    void SetVolumeName(std::wstring pValue) { fVolumeName = std::move(pValue); }
    void SetFinalizeDisc(bool pValue) noexcept { fFinalizeDisc = pValue; }
    void SetPreserveDirectoryLevel(int pValue) noexcept { fPreserveDirectoryLevel = pValue; }
    int PreserveDirectoryLevel() const noexcept { return fPreserveDirectoryLevel; }
    /// With a drive, the part below it; always with a trailing backslash.
    void SetRootPath(const std::wstring& pValue);
    const std::wstring& RootPath() const noexcept { return fRootPath; }
    void SetOnBeforeTerminate(std::function<void()> pHandler) { fOnBeforeTerminate = std::move(pHandler); }
    void SetOnAfterTerminate(std::function<void()> pHandler) { fOnAfterTerminate = std::move(pHandler); }

protected:
    void Execute() override;

private:
    void BurnOneDisc();
    void PrepareBurn();
    void FillImage();
    void WriteImage();
    void ImageProgress(int32_t pCopiedSectors, int32_t pTotalSectors);
    void WriteProgress(const TDiscWriteProgress& pProgress, bool pHasArguments);
    void UpdateProgress(TBurnMediaTask pTask);
    bool Canceled() const;
    /// Runs pWork on the main thread and waits; a failure there is the worker's too.
    void OnMain(const std::function<void()>& pWork);
    void Error(int32_t pCode, std::wstring pMessage, bool pRaiseOnError = true);
    uint32_t CountItems() const;
    std::wstring TakeFront();

    TZubDiscBurner& fOwner;
    bool fInitialized = false;
    bool fFinalizeDisc = false;
    bool fDiscReady = false;
    std::wstring fDiscRecorderString;
    std::wstring fVolumeName;
    int fPreserveDirectoryLevel = 1;
    std::atomic<bool> fCancelFired = false;
    mutable TSlimLock fLock;
    std::deque<std::wstring> fPathList;
    TSyncEvent fEvent{false, false};
    int32_t fFileSystem = disc_service::cFileSystemUdf;
    std::function<void()> fOnBeforeTerminate, fOnAfterTerminate;
    TBurnProgressDataRecord fBurnProgressData;
    std::atomic<uint32_t> fProgress = 0;
    std::atomic<TBurnProgressStatus> fStatus = TBurnProgressStatus::bpsJobSucceeded;
    std::wstring fRootPath;
    bool fStartedOnce = false;
    bool fFailed = false;
    std::unique_ptr<IDiscService> fService;
    std::unique_ptr<IDiscRecorder> fRecorder;
    std::unique_ptr<IDiscDataFormat> fFormat;
    std::unique_ptr<IDiscImage> fImage;
    TDiscSessions fMultisession;
};

} // namespace zub
