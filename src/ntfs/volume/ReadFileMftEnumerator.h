/// The raw reader: every in-use base record of a volume's file table, read straight from the volume's clusters in
/// chunks of 256 KiB with reads issued ahead of the parser. It is the reader with which images are filled.
#pragma once

#include "ntfs/volume/BaseMftEnumerator.h"
#include "ntfs/volume/MftTable.h"

#include <memory>
#include <vector>

namespace zub {

class TReadFileMftEnumerator : public TBaseMftEnumerator {
public:
    static constexpr uint32_t cChunkSize = 262144;

    /// pDrive is a drive root such as "C:\"; never fails by result: check IsInitialized. With pDevice the reader
    /// reads that device instead of opening the drive's.
    explicit TReadFileMftEnumerator(std::wstring pDrive, std::unique_ptr<IVolumeDevice> pDevice = nullptr);
    /// Cancels the reads still outstanding and waits for them before the buffers go.
    ~TReadFileMftEnumerator() override;

    bool IsInitialized() const override { return fIsInitialized; }
    /// The next in-use base record. Throws EOSError when a chunk or an extension record cannot be read, or arrives
    /// short: a fill must not go on with a hole.
    bool Next() override;
    int64_t GetCurrentMftRecordNumber() const override;
    /// Read slots of the ring.
    size_t RingSize() const noexcept { return fRing.size(); }
    const std::vector<TDataRun>& MftDataRuns() const noexcept { return fTable->Runs(); }

private:
    struct TSlot {
        TAlignedBuffer Buffer;
        int64_t StartMftRecordNumber = 0;
        uint64_t ValidDataLength = 0;
        /// Declared after the buffer, so that the reads end before it goes.
        std::vector<std::unique_ptr<IPendingRead>> Reads;
        bool InUse = false;
    };

    bool LoadMftDataRuns(std::vector<TDataRun>& pRuns);
    void QueueRead(TSlot& pSlot);
    void WaitFor(TSlot& pSlot);
    uint8_t* NextRecordPointer();
    bool ReadNextRecord();

    bool fIsInitialized = false;
    std::unique_ptr<TMftTable> fTable;
    std::vector<TSlot> fRing;
    size_t fCurrentSlot = 0;
    size_t fIssueSlot = 0;
    uint64_t fTotalMftBytesRead = 0;
    uint64_t fTotalMftBytesProcessed = 0;
    int64_t fCurrentMftRecordNumber = -1;
    uint64_t fCurrentOverlappedBufferProcessed = 0;
    uint64_t fValidOverlappedBufferLength = 0;
    bool fConsuming = false;
    /// Bytes of the table to read: whole records up to the last in use, all of them within the runs.
    uint64_t fValidLength = 0;
};

} // namespace zub
