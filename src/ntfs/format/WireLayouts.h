/// The buffers of the volume's control codes, in Windows' own layouts, and the NTFS boot sector: decoded from and
/// encoded into plain bytes, so that the same code serves the system's answers and the stand-in's.
#pragma once

#include "ntfs/format/ByteView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zub {

/// NTFS_VOLUME_DATA_BUFFER, the fields the readers use.
struct TNtfsVolumeData {
    static constexpr size_t cSize = 96;
    uint64_t VolumeSerialNumber = 0;
    int64_t NumberSectors = 0;
    int64_t TotalClusters = 0;
    uint32_t BytesPerSector = 0;
    uint32_t BytesPerCluster = 0;
    uint32_t BytesPerFileRecordSegment = 0;
    int64_t MftValidDataLength = 0;
    int64_t MftStartLcn = 0;
    int64_t Mft2StartLcn = 0;

    static std::optional<TNtfsVolumeData> Decode(TByteView pBytes) noexcept;
    void Encode(std::span<uint8_t> pBytes) const noexcept;
};

/// The geometry that an NTFS boot sector states.
struct TNtfsBootSector {
    uint32_t BytesPerSector = 0;
    uint32_t BytesPerCluster = 0;
    uint32_t BytesPerFileRecord = 0;
    int64_t NumberSectors = 0;
    int64_t MftStartLcn = 0;
    int64_t Mft2StartLcn = 0;
    uint64_t VolumeSerialNumber = 0;

    /// Empty unless the sector names NTFS and its sizes are powers of two in the ranges NTFS allows.
    static std::optional<TNtfsBootSector> Decode(TByteView pSector) noexcept;
};

/// One extent of RETRIEVAL_POINTERS_BUFFER: the VCN after it and its first LCN (-1 for a sparse extent).
struct TRetrievalExtent {
    int64_t NextVcn = 0;
    int64_t Lcn = -1;
};

namespace retrieval_pointers {
constexpr size_t cHeaderSize = 16;
constexpr size_t cExtentSize = 16;
/// The extents in pBytes, of which pReturned came back; empty when the count does not fit.
std::optional<std::vector<TRetrievalExtent>> Decode(TByteView pBytes, int64_t* pStartingVcn = nullptr);
} // namespace retrieval_pointers

namespace file_record_output {
constexpr size_t cHeaderSize = 12;
} // namespace file_record_output

/// USN_RECORD in its version 2 layout.
struct TUsnRecord {
    static constexpr size_t cHeaderSize = 60;
    uint32_t RecordLength = 0;
    uint16_t MajorVersion = 2;
    uint16_t MinorVersion = 0;
    uint64_t FileReferenceNumber = 0;
    uint64_t ParentFileReferenceNumber = 0;
    int64_t Usn = 0;
    uint64_t TimeStamp = 0;
    uint32_t Reason = 0;
    uint32_t SourceInfo = 0;
    uint32_t SecurityId = 0;
    uint32_t FileAttributes = 0;
    std::u16string FileName;

    /// The record at the start of pBytes; empty when its length or name leave pBytes or it is not version 2.
    static std::optional<TUsnRecord> Decode(TByteView pBytes);
    /// The bytes of the record, its length rounded up to 8.
    size_t EncodedLength() const noexcept;
    /// Writes the record at the start of pBytes, which holds at least EncodedLength bytes.
    void Encode(std::span<uint8_t> pBytes) const noexcept;
    /// The reason bits as texts, each followed by pSeparator except "CLOSE".
    static std::u16string ReasonToString(uint32_t pReason, std::u16string_view pSeparator);
};

/// USN_JOURNAL_DATA (version 0).
struct TUsnJournalData {
    static constexpr size_t cSize = 56;
    uint64_t UsnJournalID = 0;
    int64_t FirstUsn = 0;
    int64_t NextUsn = 0;
    int64_t LowestValidUsn = 0;
    int64_t MaxUsn = 0;
    uint64_t MaximumSize = 0;
    uint64_t AllocationDelta = 0;

    static std::optional<TUsnJournalData> Decode(TByteView pBytes) noexcept;
    void Encode(std::span<uint8_t> pBytes) const noexcept;
};

/// READ_USN_JOURNAL_DATA (version 0).
struct TReadUsnJournalData {
    static constexpr size_t cSize = 40;
    int64_t StartUsn = 0;
    uint32_t ReasonMask = 0xFFFFFFFF;
    uint32_t ReturnOnlyOnClose = 0;
    uint64_t Timeout = 0;
    uint64_t BytesToWaitFor = 0;
    uint64_t UsnJournalID = 0;

    bool GetReturnOnlyOnClosedRecords() const noexcept { return ReturnOnlyOnClose == 1; }
    void SetReturnOnlyOnClosedRecords(bool pValue) noexcept { ReturnOnlyOnClose = pValue ? 1 : 0; }
    static std::optional<TReadUsnJournalData> Decode(TByteView pBytes) noexcept;
    void Encode(std::span<uint8_t> pBytes) const noexcept;
};

/// MFT_ENUM_DATA (version 0).
struct TMftEnumData {
    static constexpr size_t cSize = 24;
    uint64_t StartFileReferenceNumber = 0;
    int64_t LowUsn = 0;
    int64_t HighUsn = 0;

    static std::optional<TMftEnumData> Decode(TByteView pBytes) noexcept;
    void Encode(std::span<uint8_t> pBytes) const noexcept;
};

} // namespace zub
