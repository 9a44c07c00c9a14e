/// Turns one NTFS FILE record, with the extension records its attribute list names, into an item with its names
/// (hard links), dates, attributes and sizes. Each table reader owns one parser and feeds it record by record.
#pragma once

#include "ntfs/format/ByteView.h"
#include "ntfs/format/DataRuns.h"
#include "ntfs/format/FileRecord.h"
#include "ntfs/format/MftItemData.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zub {

/// What the parser reads beyond the record in hand. Implementations may throw on a failed read of the volume.
class IFileRecordSource {
public:
    virtual ~IFileRecordSource() = default;
    /// Fills pBuffer (a whole number of clusters) from cluster pLcn; false when the read failed, which fails the
    /// item being parsed (an implementation that can tell why throws or keeps the error itself).
    virtual bool ReadClusters(int64_t pLcn, std::span<uint8_t> pBuffer) = 0;
    /// Reads the record pMftRecordNumber into pRecord, fixed up; false when it could not be read.
    virtual bool ReadExtensionRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord) = 0;
};

class TFileRecordParser {
public:
    /// An attribute list is never longer than this on a sound volume.
    static constexpr uint64_t cMaxAttributeListSize = uint64_t{256} * 1024;
    /// Extension records followed for one item at most.
    static constexpr size_t cMaxExtensionRecords = 4096;

    /// pDriveName is the drive without trailing delimiter ("C:"), the root folder's name.
    TFileRecordParser(std::u16string pDriveName, uint32_t pBytesPerCluster, int64_t pRecordCount);

    /// Parses one item: the base record pRecord (fixed up) of number pMftRecordNumber, then every extension record
    /// its attribute lists name, read through pSource. False when the base record is damaged: the item is then to
    /// be skipped. A damaged extension record is passed over. False also when the clusters of an attribute list
    /// could not be read (`OutsideReadFailed`): the item is then incomplete.
    bool ParseItem(TByteView pRecord, int64_t pMftRecordNumber, IFileRecordSource& pSource);

    /// The state between items: the item reset, the extension queue cleared.
    void ResetData();
    /// Starts an item: names counted from 0, sizes 0; the other fields keep the previous item's values.
    void BeginItem(int64_t pMftRecordNumber);
    /// Walks the attributes of one record into the current item; false when the record is damaged (what was read
    /// before the damage stays).
    bool ParseAttributes(TByteView pRecord, IFileRecordSource& pSource);
    /// Whether extension records wait in the queue, and the next of them (removed from the queue).
    bool HasQueuedExtension() const noexcept { return !fExtensionQueue.empty(); }
    int64_t TakeQueuedExtension();
    /// Marks that extension records of the current item are being parsed.
    void SetUsingAttributeList(bool pValue) noexcept { fUsingAttributeList = pValue; }
    bool UsingAttributeList() const noexcept { return fUsingAttributeList; }
    /// Whether the clusters of an attribute list of the current item could not be read.
    bool OutsideReadFailed() const noexcept { return fOutsideReadFailed; }

    int GetNumberOfHardlinks() const noexcept { return fCurrent.NumberOfHardlinks; }
    /// The current item under its name number pPosition; nullptr from GetNumberOfHardlinks on.
    PMftItemData GetItemEntry(int pPosition);
    TMftItemData& Current() noexcept { return fCurrent; }
    const TMftItemData& Current() const noexcept { return fCurrent; }
    /// The record number of the base record being parsed.
    int64_t BaseMftRecordNumber() const noexcept { return fBaseMftRecordNumber; }
    int64_t RecordCount() const noexcept { return fRecordCount; }
    /// The parent reference of the current item's first name as the record holds it, sequence number included.
    uint64_t FirstParentReference() const noexcept { return fFirstParentReference; }

private:
    void ReadStandardInformation(const TAttributeRef& pAttribute);
    void ReadFileName(const TAttributeRef& pAttribute);
    void ReadData(const TAttributeRef& pAttribute);
    void ReadAttributeList(const TAttributeRef& pAttribute, IFileRecordSource& pSource);
    /// The content, or nothing when a cluster read failed.
    std::optional<std::vector<uint8_t>> ReadNonResidentAttribute(TByteView pAttribute, IFileRecordSource& pSource);
    void QueueExtension(int64_t pMftRecordNumber);

    std::u16string fDriveName;
    uint32_t fBytesPerCluster;
    int64_t fRecordCount;
    TMftItemData fCurrent;
    int64_t fBaseMftRecordNumber = -1;
    uint64_t fFirstParentReference = ~uint64_t{0};
    /// Name n (from 1) at index n - 1; index 0 keeps the first name so that it stays available.
    std::vector<TMftUniqueHardlinkData> fAdditionalHardlinkData;
    std::deque<int64_t> fExtensionQueue;
    /// Extension records queued for the current item so far: each is read and parsed once.
    std::vector<int64_t> fExtensionsSeen;
    bool fUsingAttributeList = false;
    bool fOutsideReadFailed = false;
    std::vector<uint8_t> fExtensionRecord;
};

} // namespace zub
