// What a burn needs of the disc burner: scanning the disc, queueing paths, burning on the burner's own worker with
// progress and per-item results, and cancelling. The burner of the system is installed behind it at start-up.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/EnumSet.h"
#include "platform/runtime/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

enum class TDiscBurnerState : uint8_t { dbsFinalize, dbsCanceled, dbsBurningDone, dbsBusy, dbsSilentMode };
ZUB_ENUM_INFO(TDiscBurnerState, dbsFinalize, dbsCanceled, dbsBurningDone, dbsBusy, dbsSilentMode)
using TDiscBurnerStates = TEnumSet<TDiscBurnerState>;

/// A path with its result (0 added, 183 skipped as a duplicate name, else the error), or an error text and code.
using TDiscBurnItemEvent = std::function<void(const std::wstring& pText, int32_t pCode)>;

/// The image-mastering service is missing or failed; its message tells the user where to get it.
class EZubDiscBurnerIMAPIException : public EComError {
public:
    ZUB_EXCEPTION_CLASS(EZubDiscBurnerIMAPIException)
    using EComError::EComError;
    /// The message with the hint where the service can be had.
    static void ShowErrorWithDownloadLink(const std::wstring& pErrorMessage);
};

/// Owned by its caller, who frees it only after BurningDone (or a cancellation): the burner's worker raises the
/// item and error events on its own thread.
class IZubDiscBurner {
public:
    virtual ~IZubDiscBurner() = default;
    virtual void SetRootPath(const std::wstring& pRootPath) = 0;
    /// Finds the medium and measures it; may ask for a writable disc (a Cancel there sets dbsCanceled).
    virtual void ScanDisc() = 0;
    virtual TDiscBurnerStates State() const = 0;
    virtual int64_t DiscSize() const = 0;
    virtual void SetPreserveDirectoryLevel(int pLevel) = 0;
    virtual void SetDiscName(const std::wstring& pName) = 0;
    virtual void SetOnBurningItem(TDiscBurnItemEvent pHandler) = 0;
    virtual void SetOnError(TDiscBurnItemEvent pHandler) = 0;
    virtual void AddPaths(const std::vector<std::wstring>& pPaths) = 0;
    /// Starts the worker and returns.
    virtual void Burn() = 0;
    virtual void Cancel() = 0;
    /// Percent, from the worker.
    virtual uint32_t Progress() const = 0;
    virtual std::wstring StatusMessage() const = 0;
};

/// Makes a burner, not silent; raises EZubDiscBurnerIMAPIException when the system has no image-mastering service.
using TDiscBurnerFactory = std::function<std::unique_ptr<IZubDiscBurner>()>;
/// Installed at start-up; an empty function leaves burning unavailable.
void SetDiscBurnerFactory(TDiscBurnerFactory pFactory);
std::unique_ptr<IZubDiscBurner> CreateDiscBurner();

} // namespace zub
