// Runs a table reader on a thread of its own, a few batches of items ahead of the thread that files them, so that
// reading and parsing the table overlap with storing what it holds.
#pragma once

#include "ntfs/format/MftEnumerator.h"
#include "platform/runtime/Locks.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace zub {

/// One item as the read-ahead hands it over: the item record, its name in the read-ahead's blocks of names.
struct TMftHandedItem {
    TMftCommonHardlinkData Common;
    TMftFileSizeData Sizes;
    int64_t ParentMftRecordNumber = -1;
    /// A file's name is valid as long as the name blocks are, with the read-ahead or with whoever took them; a
    /// folder's until the next batch is asked for.
    const char16_t* NameData = nullptr;
    /// A file's name's place in the blocks, block number above TMftReadAhead::cNameBlockBits bits of position; 0
    /// for an empty name and for a folder.
    uint32_t NameHandle = 0;
    uint16_t NameLength = 0;
    int32_t NumberOfHardlinks = 0;

    bool IsFolder() const noexcept { return (Common.Attributes & cAttributeDirectory) != 0; }
    std::u16string_view Name() const noexcept { return {NameData, NameLength}; }
    int64_t MftRecordNumber() const noexcept { return Common.MftRecordNumber; }
};

/// The items come in the order a loop over the reader's Next and GetItemEntry gives them, every name of a record
/// one after the other. One consumer thread. The reader is the reading thread's until the read-ahead goes.
class TMftReadAhead {
public:
    static constexpr size_t cBatchItems = 1024;
    /// Enough batches that neither side waits for the other to be woken while both have work.
    static constexpr size_t cBatches = 16;
    /// A side that sleeps is woken only once this many batches wait for it (or the read has ended), so that it
    /// runs in long stretches: under load, the woken side is often put on the processor of the side that woke it,
    /// and each wake-up then costs the other a turn of the scheduler.
    static constexpr size_t cWakeBatches = cBatches / 2;
    /// The files' names are written once, by the reading thread, into blocks of 2^cNameBlockBits characters, one
    /// after the other in the order of the items, which a consumer may take over whole instead of copying the
    /// names. Folders' names, which a consumer keeps elsewhere, lie in their batch.
    static constexpr uint32_t cNameBlockBits = 16;
    static constexpr size_t cNameBlockLength = size_t{1} << cNameBlockBits;
    using TNameBlock = std::unique_ptr<char16_t[]>;
    /// The name blocks with what they hold, as a consumer takes them over.
    struct TNames {
        std::vector<TNameBlock> Blocks;
        /// Characters used in the last block, and in all of them.
        size_t UsedInLast = 0;
        size_t Stored = 0;
    };

    /// Starts reading; pReader must be initialised and outlive the read-ahead.
    explicit TMftReadAhead(IMftEnumerator& pReader);
    TMftReadAhead(const TMftReadAhead&) = delete;
    TMftReadAhead& operator=(const TMftReadAhead&) = delete;
    /// Stops the reading thread and waits for it.
    ~TMftReadAhead();

    /// The next items, valid until the next call; empty at the end of the table. Rethrows what the reading thread
    /// met, once the items read before it have been handed out.
    std::span<const TMftHandedItem> Next();
    /// Asks the reading thread to stop after its current record; Next answers the end once the batches read are
    /// taken.
    void Stop() noexcept { fStopping = true; }
    /// Stops the reading thread, waits for it and hands over every name block it wrote: the names of the items
    /// handed out stay valid in them. Next answers the end from then on.
    TNames TakeNames();

private:
    struct TBatch {
        std::vector<TMftHandedItem> Items;
        size_t Count = 0;
        /// The folders' names, cFolderNamesLength characters; the batch goes out early when one does not fit.
        std::unique_ptr<char16_t[]> FolderNames;
        size_t FolderNamesUsed = 0;

        void Start() noexcept { Count = FolderNamesUsed = 0; }
    };
    /// Room for the folders' names of a batch: enough for a batch of everyday folders, and far more than the 255
    /// characters of a name on NTFS.
    static constexpr size_t cFolderNamesLength = size_t{1} << 14;

    void Read() noexcept;
    /// Waits for a free batch; null when the read-ahead stops.
    TBatch* FreeBatch();
    void Publish();
    /// The item handed over for pItem, its name written to the blocks, or for a folder to pBatch, which has room.
    void Hand(const TMftItemData& pItem, TBatch& pBatch, TMftHandedItem& pInto);
    /// Stops the reading thread and waits for it.
    void Join() noexcept;
    /// Wakes the other side when it sleeps, or is about to: pWaiting is its flag.
    void Wake(const std::atomic<bool>& pWaiting) noexcept;
    /// Batches read and not yet given back.
    uint64_t Held() const noexcept { return fPublished.load() - fTaken.load(); }

    IMftEnumerator& fReader;
    TBatch fBatches[cBatches];
    // The batches pass between the two threads through two counters, without a lock: the reading thread fills the
    // batch at fPublished and counts it, the consumer reads the one at fTaken and counts it once it asks for the
    // next. A side sleeps only when it must wait for the other, and is woken only then, so that neither thread meets
    // the other at a lock for every batch (under load, each such meeting can cost a turn of the scheduler).
    std::atomic<uint64_t> fPublished = 0;
    std::atomic<uint64_t> fTaken = 0;
    std::atomic<bool> fReaderWaiting = false;
    std::atomic<bool> fConsumerWaiting = false;
    /// Guards the sleeps, fEnded and fFailure.
    TSlimLock fLock;
    TConditionVariable fChanged;
    bool fHolding = false;
    std::atomic<bool> fEnded = false;
    std::exception_ptr fFailure;
    std::atomic<bool> fStopping = false;
    /// The reading thread's alone until it ended.
    TNames fNames;
    std::thread fThread;
};

} // namespace zub
