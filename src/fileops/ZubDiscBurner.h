// The disc burner: finds the recorders, judges and measures the inserted medium, asks for a writable disc, and
// drives one worker that builds a file-system image of the queued paths and writes it, with progress and events.
#pragma once

#include "fileops/DiscBurner.h"
#include "fileops/DiscService.h"
#include "platform/runtime/EnumInfo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

enum class TBurnDiscStatus : uint8_t { bdNoDevice, bdDiscNotWritable, bdDiscNotBlank, bdDiscReady };
ZUB_ENUM_INFO(TBurnDiscStatus, bdNoDevice, bdDiscNotWritable, bdDiscNotBlank, bdDiscReady)
enum class TBurnProgressStatus : uint8_t {
    bpsJobStarted,
    bpsImageFileStarted,
    bpsBurningStarted,
    bpsDiscSucceeded,
    bpsJobSucceeded,
    bpsError,
    bpsCanceled
};
ZUB_ENUM_INFO(TBurnProgressStatus, bpsJobStarted, bpsImageFileStarted, bpsBurningStarted, bpsDiscSucceeded,
              bpsJobSucceeded, bpsError, bpsCanceled)

/// A path of the queue that could not be put into the image; its code goes to OnBurningItem.
class EZubCommonDiscBurnerImageExeption : public EComError {
public:
    ZUB_EXCEPTION_CLASS(EZubCommonDiscBurnerImageExeption)
    EZubCommonDiscBurnerImageExeption(HRESULT pCode, std::wstring_view pMessage, std::wstring pPath,
                                      std::source_location pWhere = std::source_location::current());
    const std::wstring& Path() const noexcept { return fPath; }
    const std::wstring& Text() const noexcept { return fText; }

private:
    std::wstring fPath;
    std::wstring fText;
};

/// The job itself cannot go on ("No paths to burn").
class EZubDiscBurnerBurnException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EZubDiscBurnerBurnException)
    using EException::EException;
};

/// What the insert-disc prompt shows.
struct TInsertDiscRequest {
    uint32_t DiscsBurned = 0;
    int EstimatedDiscCount = -1;
    std::wstring AdvancedDiscInfo;
};
/// Shows the prompt modally; false when the user cancelled, true when a device arrived (look again). Main thread.
using TInsertDiscPrompt = std::function<bool(const TInsertDiscRequest& pRequest)>;

class TZubBurnerThread;

using TBurnerNotifyEvent = std::function<void()>;

/// Owned by one caller on the main thread. The worker's events reach the main thread synchronously, except
/// OnBurningItem, OnBeforeTerminate and OnAfterTerminate, which run on the worker.
class TZubDiscBurner final : public IZubDiscBurner {
public:
    /// Raises EZubDiscBurnerIMAPIException when the service cannot be made. pPrompt empty: the system's form.
    TZubDiscBurner(bool pSilentMode, TDiscServiceFactory pServices, TInsertDiscPrompt pPrompt = {});
    ~TZubDiscBurner() override;
    TZubDiscBurner(const TZubDiscBurner&) = delete;
    TZubDiscBurner& operator=(const TZubDiscBurner&) = delete;

    // IZubDiscBurner.
    void SetRootPath(const std::wstring& pRootPath) override { fRootPath = pRootPath; }
    /// Raises EZubDiscBurnerIMAPIException (code 3) without a recorder; a cancelled prompt sets dbsCanceled.
    void ScanDisc() override;
    TDiscBurnerStates State() const override;
    int64_t DiscSize() const override { return fDiscSize; }
    void SetPreserveDirectoryLevel(int pLevel) override { fPreserveDirectoryLevel = pLevel; }
    void SetDiscName(const std::wstring& pName) override { fDiscName = pName; }
    void SetOnBurningItem(TDiscBurnItemEvent pHandler) override { fOnBurningItem = std::move(pHandler); }
    void SetOnError(TDiscBurnItemEvent pHandler) override { fOnError = std::move(pHandler); }
    void AddPaths(const std::vector<std::wstring>& pPaths) override;
    void Burn() override;
    void Cancel() override;
    uint32_t Progress() const override;
    std::wstring StatusMessage() const override;

    void Reset();
    void AddPath(const std::wstring& pPath);
    void EjectMedia();
    static std::wstring BurnProgressStatusToString(TBurnProgressStatus pState);

    // Properties.
    const std::wstring& AdvancedDiscInfo() const noexcept { return fAdvancedDiscInfo; }
    bool BurningDone() const { return Has(TDiscBurnerState::dbsBurningDone); }
    bool Busy() const { return Has(TDiscBurnerState::dbsBusy); }
    bool Canceled() const { return Has(TDiscBurnerState::dbsCanceled); }
    bool Finalize() const { return Has(TDiscBurnerState::dbsFinalize); }
    void SetFinalize(bool pValue) { SetFlag(TDiscBurnerState::dbsFinalize, pValue); }
    bool SilentMode() const { return Has(TDiscBurnerState::dbsSilentMode); }
    void SetSilentMode(bool pValue) { SetFlag(TDiscBurnerState::dbsSilentMode, pValue); }
    int PreserveDirectoryLevel() const noexcept { return fPreserveDirectoryLevel; }
    const std::wstring& RootPath() const noexcept { return fRootPath; }
    const std::wstring& DiscName() const noexcept { return fDiscName; }
    int64_t FreeSpace() const noexcept { return fFreeSpace; }
    int64_t RequiredSpace() const noexcept { return fRequiredSpace; }
    void SetRequiredSpace(int64_t pValue) noexcept { fRequiredSpace = pValue; }
    uint32_t DiscsBurned() const noexcept { return fDiscsBurned; }
    /// -1 without a required space or disc size.
    int EstimatedDiscCount() const noexcept;
    size_t RecorderCount() const noexcept { return fRecorders.size(); }
    bool SystemHasBurner() const noexcept { return !fRecorders.empty(); }
    bool IsDiscEmpty() { return WritableDiscReady() == TBurnDiscStatus::bdDiscReady; }
    /// The judgement of the current recorder's medium; sets AdvancedDiscInfo.
    TBurnDiscStatus WritableDiscReady();

    // Events.
    void SetOnBeforeTerminate(TBurnerNotifyEvent pHandler) { fOnBeforeTerminate = std::move(pHandler); }
    void SetOnAfterTerminate(TBurnerNotifyEvent pHandler) { fOnAfterTerminate = std::move(pHandler); }
    void SetOnBeforeShowMessage(TBurnerNotifyEvent pHandler) { fOnBeforeShowMessage = std::move(pHandler); }
    void SetOnAfterShowMessage(TBurnerNotifyEvent pHandler) { fOnAfterShowMessage = std::move(pHandler); }
    void SetOnCancel(TBurnerNotifyEvent pHandler) { fOnCancel = std::move(pHandler); }
    void SetOnDiscSucceeded(TBurnerNotifyEvent pHandler) { fOnDiscSucceeded = std::move(pHandler); }
    void SetOnImageFileStarted(TBurnerNotifyEvent pHandler) { fOnImageFileStarted = std::move(pHandler); }
    void SetOnBurningStarted(TBurnerNotifyEvent pHandler) { fOnBurningStarted = std::move(pHandler); }
    void SetOnJobSucceeded(TBurnerNotifyEvent pHandler) { fOnJobSucceeded = std::move(pHandler); }
    void SetOnJobStarted(TBurnerNotifyEvent pHandler) { fOnJobStarted = std::move(pHandler); }

private:
    friend class TZubBurnerThread;

    bool Has(TDiscBurnerState pState) const;
    void SetFlag(TDiscBurnerState pState, bool pValue);
    void ShowMessage(const std::wstring& pText, bool pError);
    TBurnDiscStatus GetDiscStatus(IDiscRecorder& pRecorder);
    bool FindReadyRecorder();
    bool WaitForWritableDisc();
    bool AskForDisc();
    void EnsureWorker();
    void Raise(const TBurnerNotifyEvent& pEvent) const;
    // Called by the worker, on the main thread.
    void DoBurnError(const std::wstring& pMessage, int32_t pCode);
    void DoJobSucceeded();
    void DoDiscSucceeded();

    TDiscServiceFactory fServices;
    std::unique_ptr<IDiscService> fService;
    TInsertDiscPrompt fPrompt;
    std::atomic<uint64_t> fState = 0;
    int fPreserveDirectoryLevel = 1;
    std::wstring fRootPath;
    int64_t fDiscSize = 0;
    int64_t fFreeSpace = 0;
    int64_t fRequiredSpace = 0;
    uint32_t fDiscCount = 0;
    uint32_t fDiscsBurned = 0;
    std::wstring fErrorMessage;
    int32_t fErrorCode = 0;
    std::wstring fDiscName;
    std::wstring fAdvancedDiscInfo;
    std::vector<std::unique_ptr<IDiscRecorder>> fRecorders;
    IDiscRecorder* fDiscRecorder = nullptr;
    std::unique_ptr<TZubBurnerThread> fWorker;
    TBurnerNotifyEvent fOnAfterShowMessage, fOnBeforeShowMessage, fOnCancel, fOnDiscSucceeded, fOnImageFileStarted,
        fOnBurningStarted, fOnJobSucceeded, fOnJobStarted, fOnBeforeTerminate, fOnAfterTerminate;
    TDiscBurnItemEvent fOnError, fOnBurningItem;
};

} // namespace zub
