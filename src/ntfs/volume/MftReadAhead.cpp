#include "ntfs/volume/MftReadAhead.h"

#include "ntfs/format/NameCopy.h"

#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

namespace zub {

namespace {

/// How long a waiting side sleeps before it looks again, in case a wake-up went astray.
constexpr DWORD cWaitMs = 100;

} // namespace

TMftReadAhead::TMftReadAhead(IMftEnumerator& pReader) : fReader(pReader)
{
    for (TBatch& batch : fBatches) {
        batch.Items.resize(cBatchItems);
        batch.FolderNames = std::make_unique_for_overwrite<char16_t[]>(cFolderNamesLength);
    }
    fThread = std::thread([this] { Read(); });
}

TMftReadAhead::~TMftReadAhead()
{
    Join();
}

void TMftReadAhead::Join() noexcept
{
    if (!fThread.joinable())
        return;
    {
        std::lock_guard guard(fLock);
        fStopping = true;
    }
    fChanged.NotifyAll();
    fThread.join();
}

TMftReadAhead::TNames TMftReadAhead::TakeNames()
{
    Join();
    // The batches not yet taken refer to the names handed over: they are dropped.
    fTaken = fPublished.load();
    fHolding = false;
    {
        std::lock_guard guard(fLock);
        fFailure = nullptr;
    }
    return std::exchange(fNames, {});
}

void TMftReadAhead::Hand(const TMftItemData& pItem, TBatch& pBatch, TMftHandedItem& pInto)
{
    const std::u16string_view name = pItem.Name();
    if (name.size() > 0xFFFF)
        throw std::length_error("a name is longer than 65535 characters");
    pInto.Common = pItem.MftHardlinkData.MftCommonHardlinkData;
    pInto.Sizes = pItem.MftFileSizeData;
    pInto.ParentMftRecordNumber = pItem.ParentMftRecordNumber();
    pInto.NumberOfHardlinks = pItem.NumberOfHardlinks;
    pInto.NameLength = static_cast<uint16_t>(name.size());
    if (name.empty()) {
        pInto.NameData = nullptr;
        pInto.NameHandle = 0;
        return;
    }
    if (pItem.IsFolder()) {
        if (cFolderNamesLength - pBatch.FolderNamesUsed < name.size())
            throw std::length_error("a folder's name is longer than a batch has room for");
        char16_t* const at = pBatch.FolderNames.get() + pBatch.FolderNamesUsed;
        CopyNameCharacters(at, name.data(), name.size());
        pBatch.FolderNamesUsed += name.size();
        pInto.NameData = at;
        pInto.NameHandle = 0;
        return;
    }
    if (fNames.Blocks.empty() || cNameBlockLength - fNames.UsedInLast < name.size()) {
        if (fNames.Blocks.size() >= (size_t{1} << (32 - cNameBlockBits)))
            throw std::bad_alloc();
        fNames.Blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(cNameBlockLength));
        fNames.UsedInLast = 0;
    }
    char16_t* const at = fNames.Blocks.back().get() + fNames.UsedInLast;
    CopyNameCharacters(at, name.data(), name.size());
    pInto.NameData = at;
    pInto.NameHandle = static_cast<uint32_t>(((fNames.Blocks.size() - 1) << cNameBlockBits) | fNames.UsedInLast);
    fNames.UsedInLast += name.size();
    fNames.Stored += name.size();
}

void TMftReadAhead::Wake(const std::atomic<bool>& pWaiting) noexcept
{
    // The sleeper sets its flag before it looks at the counters, and this side counts before it looks at the flag:
    // one of the two sees the other. Passing the lock means the sleeper is either before its look or in its wait.
    if (!pWaiting.load())
        return;
    {
        std::lock_guard guard(fLock);
    }
    fChanged.NotifyAll();
}

TMftReadAhead::TBatch* TMftReadAhead::FreeBatch()
{
    if (Held() == cBatches && !fStopping) {
        // Once asleep, the reading thread waits until the consumer has given back half the batches.
        std::lock_guard guard(fLock);
        fReaderWaiting = true;
        while (Held() > cBatches - cWakeBatches && !fStopping)
            fChanged.Wait(fLock, cWaitMs);
        fReaderWaiting = false;
    }
    return fStopping ? nullptr : &fBatches[fPublished.load(std::memory_order_relaxed) % cBatches];
}

void TMftReadAhead::Publish()
{
    fPublished.fetch_add(1);
    if (Held() >= cWakeBatches)
        Wake(fConsumerWaiting);
}

void TMftReadAhead::Read() noexcept
{
    std::exception_ptr failure;
    TBatch* batch = nullptr;
    try {
        const auto nextBatch = [this, &batch] {
            Publish();
            if ((batch = FreeBatch()) != nullptr)
                batch->Start();
            return batch != nullptr;
        };
        if ((batch = FreeBatch()) != nullptr)
            batch->Start();
        while (batch && !fStopping && fReader.Next()) {
            const int names = fReader.GetNumberOfHardlinks();
            for (int position = 0; position < names; ++position) {
                const PMftItemData item = fReader.GetItemEntry(position);
                if (!item)
                    continue;
                if (item->IsFolder() && batch->Count > 0 &&
                    cFolderNamesLength - batch->FolderNamesUsed < item->Name().size() && !nextBatch())
                    break;
                Hand(*item, *batch, batch->Items[batch->Count++]);
                if (batch->Count == cBatchItems && !nextBatch())
                    break;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The items read before an error or the end go out first.
    if (batch && batch->Count > 0)
        fPublished.fetch_add(1);
    {
        std::lock_guard guard(fLock);
        fFailure = failure;
        fEnded = true;
    }
    fChanged.NotifyAll();
}

std::span<const TMftHandedItem> TMftReadAhead::Next()
{
    if (!fThread.joinable())
        return {};
    if (fHolding) {
        fHolding = false;
        fTaken.fetch_add(1);
        if (Held() <= cBatches - cWakeBatches)
            Wake(fReaderWaiting);
    }
    const uint64_t taken = fTaken.load(std::memory_order_relaxed);
    if (fPublished.load() == taken) {
        // Once asleep, the consumer waits until half the batches are read, or the read has ended.
        std::unique_lock guard(fLock);
        fConsumerWaiting = true;
        while (fPublished.load() - taken < cWakeBatches && !fEnded)
            fChanged.Wait(fLock, cWaitMs);
        fConsumerWaiting = false;
        if (fPublished.load() == taken) {
            if (const std::exception_ptr failure = std::exchange(fFailure, nullptr))
                std::rethrow_exception(failure);
            return {};
        }
    }
    fHolding = true;
    const TBatch& batch = fBatches[taken % cBatches];
    return {batch.Items.data(), batch.Count};
}

} // namespace zub
