#include "ntfs/volume/MftReadAhead.h"

#include <mutex>

namespace zub {

namespace {

/// How long a waiting side sleeps before it looks again, in case a wake-up went astray.
constexpr DWORD cWaitMs = 100;

} // namespace

TMftReadAhead::TMftReadAhead(IMftEnumerator& pReader) : fReader(pReader)
{
    for (TBatch& batch : fBatches)
        batch.Items.resize(cBatchItems);
    fThread = std::thread([this] { Read(); });
}

TMftReadAhead::~TMftReadAhead()
{
    {
        std::lock_guard guard(fLock);
        fStopping = true;
    }
    fChanged.NotifyAll();
    fThread.join();
}

TMftReadAhead::TBatch* TMftReadAhead::FreeBatch()
{
    std::lock_guard guard(fLock);
    while (fFull == cBatches && !fStopping)
        fChanged.Wait(fLock, cWaitMs);
    return fStopping ? nullptr : &fBatches[fWrite];
}

void TMftReadAhead::Publish()
{
    {
        std::lock_guard guard(fLock);
        fWrite = (fWrite + 1) % cBatches;
        ++fFull;
    }
    fChanged.NotifyAll();
}

void TMftReadAhead::Read() noexcept
{
    std::exception_ptr failure;
    TBatch* batch = nullptr;
    try {
        if ((batch = FreeBatch()) != nullptr)
            batch->Count = 0;
        while (batch && !fStopping && fReader.Next()) {
            const int names = fReader.GetNumberOfHardlinks();
            for (int position = 0; position < names; ++position) {
                const PMftItemData item = fReader.GetItemEntry(position);
                if (!item)
                    continue;
                batch->Items[batch->Count++] = *item;
                if (batch->Count == cBatchItems) {
                    Publish();
                    if ((batch = FreeBatch()) == nullptr)
                        break;
                    batch->Count = 0;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The items read before an error or the end go out first.
    if (batch && batch->Count > 0)
        Publish();
    {
        std::lock_guard guard(fLock);
        fFailure = failure;
        fEnded = true;
    }
    fChanged.NotifyAll();
}

std::span<const TMftItemData> TMftReadAhead::Next()
{
    std::unique_lock guard(fLock);
    if (fHolding) {
        fHolding = false;
        fRead = (fRead + 1) % cBatches;
        --fFull;
        fChanged.NotifyAll();
    }
    while (fFull == 0 && !fEnded)
        fChanged.Wait(fLock, cWaitMs);
    if (fFull == 0) {
        if (const std::exception_ptr failure = std::exchange(fFailure, nullptr))
            std::rethrow_exception(failure);
        return {};
    }
    fHolding = true;
    const TBatch& batch = fBatches[fRead];
    return {batch.Items.data(), batch.Count};
}

} // namespace zub
