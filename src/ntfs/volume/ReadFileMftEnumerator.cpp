#include "ntfs/volume/ReadFileMftEnumerator.h"

#include "ntfs/format/FileRecord.h"
#include "platform/runtime/Exception.h"

#include <algorithm>
#include <thread>

namespace zub {

namespace {

constexpr size_t cMaxRetrievalOutput = size_t{16} * 1024 * 1024;

} // namespace

TReadFileMftEnumerator::TReadFileMftEnumerator(std::wstring pDrive, std::unique_ptr<IVolumeDevice> pDevice)
    : TBaseMftEnumerator(std::move(pDrive), std::move(pDevice), {})
{
    if (!TBaseMftEnumerator::IsInitialized())
        return;
    std::vector<TDataRun> runs;
    if (!LoadMftDataRuns(runs))
        return;
    fTable = std::make_unique<TMftTable>(
        *Device(), TMftGeometry{BytesPerSector(), BytesPerCluster(), BytesPerFileRecordSegment()}, std::move(runs));
    // Runs that end before the records in use would leave those records out of the fill unseen.
    const auto valid = static_cast<uint64_t>(std::max<int64_t>(MftValidDataLength(), 0));
    if (fTable->CoveredBytes() < valid) {
        SetLastErrorCode(ERROR_FILE_CORRUPT);
        return;
    }
    fValidLength = valid / BytesPerFileRecordSegment() * BytesPerFileRecordSegment();
    const size_t processors = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 4);
    fRing.resize(std::min<size_t>(processors, fValidLength / cChunkSize + 1));
    for (auto& slot : fRing)
        slot.Buffer.Resize(cChunkSize + BytesPerSector());
    fIsInitialized = true;
}

TReadFileMftEnumerator::~TReadFileMftEnumerator()
{
    // Each pending read cancels itself and waits for its end when it goes, before its slot's buffer.
    for (auto& slot : fRing)
        slot.Reads.clear();
}

bool TReadFileMftEnumerator::LoadMftDataRuns(std::vector<TDataRun>& pRuns)
{
    std::vector<uint8_t> output;
    DWORD returned = 0;
    const uint8_t input[8] = {};
    const DWORD error = ControlWithGrowingOutput(*Device(), true, fsctl::cGetRetrievalPointers, input, output, returned,
                                                 32, cMaxRetrievalOutput);
    if (error != 0) {
        SetLastErrorCode(error);
        return false;
    }
    int64_t startingVcn = 0;
    const auto extents = retrieval_pointers::Decode(TByteView(output.data(), returned), &startingVcn);
    if (!extents || extents->empty()) {
        SetLastErrorCode(ERROR_FILE_CORRUPT);
        return false;
    }
    int64_t vcn = startingVcn;
    for (const auto& extent : *extents) {
        // The table itself is never sparse; an extent that goes backwards is damage.
        if (extent.NextVcn <= vcn || extent.Lcn < 0) {
            SetLastErrorCode(ERROR_FILE_CORRUPT);
            return false;
        }
        pRuns.push_back({vcn, extent.Lcn, extent.NextVcn - vcn});
        vcn = extent.NextVcn;
    }
    return true;
}

void TReadFileMftEnumerator::QueueRead(TSlot& pSlot)
{
    const uint32_t recordSize = BytesPerFileRecordSegment();
    const uint32_t sector = BytesPerSector();
    pSlot.Reads.clear();
    pSlot.StartMftRecordNumber = static_cast<int64_t>(fTotalMftBytesRead / recordSize);
    const uint64_t chunk = std::min<uint64_t>(cChunkSize, fValidLength - fTotalMftBytesRead);
    pSlot.ValidDataLength = chunk;
    // A chunk is a run of whole records of the table; where a run of clusters ends inside it, it is read in parts
    // and joined, so that no record is split between chunks.
    const auto extents = MapContentRange(fTable->Runs(), BytesPerCluster(), fTotalMftBytesRead, chunk);
    if (extents.empty())
        throw EOSError(ERROR_FILE_CORRUPT, L"mapping the file table");
    size_t position = 0;
    for (const auto& extent : extents) {
        const auto length = static_cast<size_t>((extent.Length + sector - 1) / sector * sector);
        pSlot.Reads.push_back(Device()->BeginRead(extent.Offset, pSlot.Buffer.Span(position, length)));
        position += static_cast<size_t>(extent.Length);
    }
    pSlot.InUse = true;
    fTotalMftBytesRead += chunk;
}

void TReadFileMftEnumerator::WaitFor(TSlot& pSlot)
{
    for (auto& read : pSlot.Reads) {
        DWORD bytes = 0;
        if (const DWORD error = read->Wait(bytes))
            throw EOSError(error, L"reading the file table");
    }
    pSlot.Reads.clear();
}

uint8_t* TReadFileMftEnumerator::NextRecordPointer()
{
    const uint32_t recordSize = BytesPerFileRecordSegment();
    if (fConsuming && fCurrentOverlappedBufferProcessed < fValidOverlappedBufferLength) {
        uint8_t* record = fRing[fCurrentSlot].Buffer.Data() + fCurrentOverlappedBufferProcessed;
        fCurrentOverlappedBufferProcessed += recordSize;
        ++fCurrentMftRecordNumber;
        return record;
    }
    if (fConsuming) {
        fRing[fCurrentSlot].InUse = false;
        fCurrentSlot = (fCurrentSlot + 1) % fRing.size();
    }
    // Every free slot gets its read before the parser waits, so that the disk works while records are parsed.
    while (fTotalMftBytesRead < fValidLength && !fRing[fIssueSlot].InUse) {
        QueueRead(fRing[fIssueSlot]);
        fIssueSlot = (fIssueSlot + 1) % fRing.size();
    }
    TSlot& slot = fRing[fCurrentSlot];
    if (!slot.InUse)
        throw EOSError(ERROR_HANDLE_EOF, L"reading the file table");
    WaitFor(slot);
    fConsuming = true;
    fValidOverlappedBufferLength = slot.ValidDataLength;
    fCurrentMftRecordNumber = slot.StartMftRecordNumber;
    fCurrentOverlappedBufferProcessed = recordSize;
    return slot.Buffer.Data();
}

bool TReadFileMftEnumerator::ReadNextRecord()
{
    const uint32_t recordSize = BytesPerFileRecordSegment();
    uint8_t* record = NextRecordPointer();
    fTotalMftBytesProcessed += recordSize;
    const std::span<uint8_t> bytes(record, recordSize);
    if (!IsValidFileRecord(TByteView(bytes)) || !FixupFileRecord(bytes))
        return false;
    return Parser().ParseItem(TByteView(bytes), fCurrentMftRecordNumber, *fTable);
}

bool TReadFileMftEnumerator::Next()
{
    if (!fIsInitialized)
        return false;
    while (fTotalMftBytesProcessed < fValidLength)
        if (ReadNextRecord())
            return true;
    return false;
}

int64_t TReadFileMftEnumerator::GetCurrentMftRecordNumber() const
{
    return fCurrentMftRecordNumber;
}

} // namespace zub
