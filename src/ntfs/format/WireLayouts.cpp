/*
 * Turns byte buffers of the volume's control codes and the boot sector into structs, and most of
 * those structs back into bytes. A Decode first proves that its fixed part lies within the view,
 * then reads at fixed offsets; where a count or length inside the data says how much follows, that
 * is checked too before it is used. Failure gives an empty optional, not a partly filled struct.
 * An Encode writes to the offsets its Decode reads, so a layout change has to be made in both. No
 * state is kept between calls.
 */
#include "ntfs/format/WireLayouts.h"

#include <array>
#include <bit>

namespace zub {

namespace {

// A power of two has a single bit set, so taking 1 away shares no bit with it: 4096 & 4095 is 0.
// Zero would pass that test as well and is excluded by name.
bool IsPowerOfTwo(uint64_t pValue) noexcept
{
    return pValue != 0 && (pValue & (pValue - 1)) == 0;
}

/// A size byte of the boot sector: clusters when positive, else 2 to the power of its negation, in bytes.
uint64_t SizeOfClusterByte(uint8_t pValue, uint64_t pBytesPerCluster) noexcept
{
    // The sign decides the unit. With clusters of 4096 bytes, 0x02 gives 8192 bytes, while 0xF6 is
    // -10 and gives 1 << 10 = 1024 bytes whatever the cluster size.
    const auto signedValue = static_cast<int8_t>(pValue);
    if (signedValue > 0)
        return uint64_t{static_cast<uint8_t>(signedValue)} * pBytesPerCluster;
    const int shift = -signedValue;
    // Exponents of 31 and more become 0, and a zero byte gives 1; the boot sector's range test
    // refuses both.
    return shift >= 31 ? 0 : uint64_t{1} << shift;
}

struct TReasonText {
    uint32_t Bit;
    const char16_t* Text;
};

// Ordered from the lowest bit to the highest, which is the order of the texts in ReasonToString.
// CLOSE has to stay last, since it is the one text that gets no separator. Bits without an entry,
// such as 0x800000, leave no trace in the text.
constexpr std::array<TReasonText, 30> cReasonTexts{{
    {0x1, u"DATA_OVERWRITE"},
    {0x2, u"DATA_EXTEND"},
    {0x4, u"DATA_TRUNCATION"},
    {0x8, u"$00000008"},
    {0x10, u"NAMED_DATA_OVERWRITE"},
    {0x20, u"NAMED_DATA_EXTEND"},
    {0x40, u"NAMED_DATA_TRUNCATION"},
    {0x80, u"$00000080"},
    {0x100, u"FILE_CREATE"},
    {0x200, u"FILE_DELETE"},
    {0x400, u"EA_CHANGE"},
    {0x800, u"SECURITY_CHANGE"},
    {0x1000, u"RENAME_OLD_NAME"},
    {0x2000, u"RENAME_NEW_NAME"},
    {0x4000, u"INDEXABLE_CHANG"},
    {0x8000, u"BASIC_INFO_CHANGE"},
    {0x10000, u"HARD_LINK_CHANGE"},
    {0x20000, u"COMPRESSION_CHANGE"},
    {0x40000, u"ENCRYPTION_CHANGE"},
    {0x80000, u"OBJECT_ID_CHANGE"},
    {0x100000, u"REPARSE_POINT_CHANGE"},
    {0x200000, u"STREAM_CHANGE"},
    {0x400000, u"FILE_RENAME"},
    {0x2000000, u"$02000000"},
    {0x4000000, u"$04000000"},
    {0x8000000, u"$08000000"},
    {0x10000000, u"$10000000"},
    {0x20000000, u"$20000000"},
    {0x40000000, u"$40000000"},
    {0x80000000, u"CLOSE"},
}};

} // namespace

std::optional<TNtfsVolumeData> TNtfsVolumeData::Decode(TByteView pBytes) noexcept
{
    // The whole 96-byte structure is required, though the last field read ends at 0x50.
    if (!pBytes.Contains(0, cSize))
        return std::nullopt;
    TNtfsVolumeData data;
    data.VolumeSerialNumber = pBytes.U64(0x00);
    data.NumberSectors = pBytes.I64(0x08);
    data.TotalClusters = pBytes.I64(0x10);
    data.BytesPerSector = pBytes.U32(0x28);
    data.BytesPerCluster = pBytes.U32(0x2C);
    data.BytesPerFileRecordSegment = pBytes.U32(0x30);
    data.MftValidDataLength = pBytes.I64(0x38);
    data.MftStartLcn = pBytes.I64(0x40);
    data.Mft2StartLcn = pBytes.I64(0x48);
    return data;
}

void TNtfsVolumeData::Encode(std::span<uint8_t> pBytes) const noexcept
{
    // Clears the fields this struct does not carry, so that no old buffer contents remain between
    // the written ones.
    std::fill(pBytes.begin(), pBytes.begin() + std::min(pBytes.size(), cSize), uint8_t{0});
    PutLittleEndian(pBytes, 0x00, VolumeSerialNumber);
    PutLittleEndian(pBytes, 0x08, NumberSectors);
    PutLittleEndian(pBytes, 0x10, TotalClusters);
    PutLittleEndian(pBytes, 0x28, BytesPerSector);
    PutLittleEndian(pBytes, 0x2C, BytesPerCluster);
    PutLittleEndian(pBytes, 0x30, BytesPerFileRecordSegment);
    // Clusters per file record, derived here because Decode does not keep it. Records smaller than
    // a cluster count as 1: 1024 / 4096 would be 0. A cluster size of 0 gives 0 instead of a
    // division by zero.
    PutLittleEndian(pBytes, 0x34, BytesPerCluster ? std::max(1u, BytesPerFileRecordSegment / BytesPerCluster) : 0);
    PutLittleEndian(pBytes, 0x38, MftValidDataLength);
    PutLittleEndian(pBytes, 0x40, MftStartLcn);
    PutLittleEndian(pBytes, 0x48, Mft2StartLcn);
}

std::optional<TNtfsBootSector> TNtfsBootSector::Decode(TByteView pSector) noexcept
{
    // The name is padded with blanks to 8 bytes, and all 8 must match. The 512-byte check covers
    // every read below.
    if (!pSector.Contains(0, 512) || std::memcmp(pSector.Data() + 3, "NTFS    ", 8) != 0)
        return std::nullopt;
    TNtfsBootSector boot;
    boot.BytesPerSector = pSector.U16(0x0B);
    const uint8_t sectorsPerCluster = pSector.U8(0x0D);
    // Above 128 the byte is a negative exponent (clusters of 64 KiB and more).
    const unsigned exponent = 256u - sectorsPerCluster;
    // Up to 0x80 the byte is the count itself. 0xF8 gives the exponent 256 - 248 = 8, so 256
    // sectors, or 128 KiB with sectors of 512 bytes. Exponents of 32 and more give 0 rather than
    // an oversized shift.
    const uint64_t sectors = sectorsPerCluster <= 0x80 ? sectorsPerCluster
                             : exponent < 32           ? uint64_t{1} << exponent
                                                       : 0;
    // A cluster of 0 marks an impossible size; it is not a power of two, so the test below refuses
    // the sector.
    const uint64_t cluster = sectors > (uint64_t{1} << 24) ? 0 : sectors * boot.BytesPerSector;
    const uint64_t record = SizeOfClusterByte(pSector.U8(0x40), cluster);
    boot.NumberSectors = pSector.I64(0x28);
    boot.MftStartLcn = pSector.I64(0x30);
    boot.Mft2StartLcn = pSector.I64(0x38);
    boot.VolumeSerialNumber = pSector.U64(0x48);
    // The sizes stay in 64 bits until they have passed here; the upper limits are what let both
    // casts below keep the full value. A record may not be smaller than a sector.
    if (boot.BytesPerSector < 256 || boot.BytesPerSector > 4096 || !IsPowerOfTwo(boot.BytesPerSector) ||
        !IsPowerOfTwo(cluster) || cluster > (uint64_t{1} << 31) || record < 256 || record > 65536 ||
        !IsPowerOfTwo(record) || record < boot.BytesPerSector || boot.NumberSectors <= 0 || boot.MftStartLcn <= 0)
        return std::nullopt;
    boot.BytesPerCluster = static_cast<uint32_t>(cluster);
    boot.BytesPerFileRecord = static_cast<uint32_t>(record);
    return boot;
}

std::optional<std::vector<TRetrievalExtent>> retrieval_pointers::Decode(TByteView pBytes, int64_t* pStartingVcn)
{
    if (!pBytes.Contains(0, cHeaderSize))
        return std::nullopt;
    const uint32_t count = pBytes.U32(0);
    // The count comes from the data, so it is checked before the vector is sized by it. The
    // product is taken in 64 bits and cannot wrap: 3 extents need 48 bytes after the header.
    if (!pBytes.Contains(cHeaderSize, uint64_t{count} * cExtentSize))
        return std::nullopt;
    // Written only once the buffer has passed both checks; on failure the caller's variable keeps
    // its value.
    if (pStartingVcn)
        *pStartingVcn = pBytes.I64(8);
    std::vector<TRetrievalExtent> extents(count);
    // An extent holds only its end. Its start is the NextVcn of the one before, or the starting
    // VCN for the first, so the order must be kept.
    for (uint32_t i = 0; i < count; ++i) {
        extents[i].NextVcn = pBytes.I64(cHeaderSize + i * cExtentSize);
        extents[i].Lcn = pBytes.I64(cHeaderSize + i * cExtentSize + 8);
    }
    return extents;
}

std::optional<TUsnRecord> TUsnRecord::Decode(TByteView pBytes)
{
    if (!pBytes.Contains(0, cHeaderSize))
        return std::nullopt;
    TUsnRecord record;
    record.RecordLength = pBytes.U32(0);
    record.MajorVersion = pBytes.U16(4);
    record.MinorVersion = pBytes.U16(6);
    const uint16_t nameLength = pBytes.U16(56);
    const uint16_t nameOffset = pBytes.U16(58);
    // The record's own length bounds the name, not just the buffer, so a name cannot run into the
    // next record. A length of at least the header also means that a caller stepping by
    // RecordLength moves forward. The name's length is in bytes and must be even to make whole
    // characters.
    if (record.MajorVersion != 2 || record.RecordLength < cHeaderSize || !pBytes.Contains(0, record.RecordLength) ||
        nameLength % 2 != 0 || uint64_t{nameOffset} + nameLength > record.RecordLength)
        return std::nullopt;
    record.FileReferenceNumber = pBytes.U64(8);
    record.ParentFileReferenceNumber = pBytes.U64(16);
    record.Usn = pBytes.I64(24);
    record.TimeStamp = pBytes.U64(32);
    record.Reason = pBytes.U32(40);
    record.SourceInfo = pBytes.U32(44);
    record.SecurityId = pBytes.U32(48);
    record.FileAttributes = pBytes.U32(52);
    record.FileName.resize(nameLength / 2);
    std::memcpy(record.FileName.data(), pBytes.Data() + nameOffset, nameLength);
    return record;
}

size_t TUsnRecord::EncodedLength() const noexcept
{
    // A name of 5 characters takes 60 + 10 = 70 bytes, rounded up to 72.
    return (cHeaderSize + FileName.size() * 2 + 7) / 8 * 8;
}

void TUsnRecord::Encode(std::span<uint8_t> pBytes) const noexcept
{
    const size_t length = EncodedLength();
    // A span that is too short is left untouched, and the caller is not told.
    if (pBytes.size() < length)
        return;
    // Zeroes the padding after the name too. The length written is the computed one; the
    // RecordLength field is not consulted.
    std::fill(pBytes.begin(), pBytes.begin() + length, uint8_t{0});
    PutLittleEndian(pBytes, 0, static_cast<uint32_t>(length));
    PutLittleEndian(pBytes, 4, MajorVersion);
    PutLittleEndian(pBytes, 6, MinorVersion);
    PutLittleEndian(pBytes, 8, FileReferenceNumber);
    PutLittleEndian(pBytes, 16, ParentFileReferenceNumber);
    PutLittleEndian(pBytes, 24, Usn);
    PutLittleEndian(pBytes, 32, TimeStamp);
    PutLittleEndian(pBytes, 40, Reason);
    PutLittleEndian(pBytes, 44, SourceInfo);
    PutLittleEndian(pBytes, 48, SecurityId);
    PutLittleEndian(pBytes, 52, FileAttributes);
    PutLittleEndian(pBytes, 56, static_cast<uint16_t>(FileName.size() * 2));
    PutLittleEndian(pBytes, 58, static_cast<uint16_t>(cHeaderSize));
    std::memcpy(pBytes.data() + cHeaderSize, FileName.data(), FileName.size() * 2);
}

std::u16string TUsnRecord::ReasonToString(uint32_t pReason, std::u16string_view pSeparator)
{
    std::u16string text;
    for (const auto& [bit, name] : cReasonTexts) {
        if (!(pReason & bit))
            continue;
        text += name;
        // With ", " as separator, 0x80000102 gives "DATA_EXTEND, FILE_CREATE, CLOSE", while 0x102
        // gives "DATA_EXTEND, FILE_CREATE, " with the separator at its end.
        if (bit != 0x80000000)
            text += pSeparator;
    }
    return text;
}

std::optional<TUsnJournalData> TUsnJournalData::Decode(TByteView pBytes) noexcept
{
    if (!pBytes.Contains(0, cSize))
        return std::nullopt;
    // The values are matched to the fields by position, so they must follow the order in which the
    // struct declares them.
    return TUsnJournalData{pBytes.U64(0),  pBytes.I64(8),  pBytes.I64(16), pBytes.I64(24),
                           pBytes.I64(32), pBytes.U64(40), pBytes.U64(48)};
}

void TUsnJournalData::Encode(std::span<uint8_t> pBytes) const noexcept
{
    // Seven fields of 8 bytes fill all 56 bytes, so nothing has to be cleared first.
    PutLittleEndian(pBytes, 0, UsnJournalID);
    PutLittleEndian(pBytes, 8, FirstUsn);
    PutLittleEndian(pBytes, 16, NextUsn);
    PutLittleEndian(pBytes, 24, LowestValidUsn);
    PutLittleEndian(pBytes, 32, MaxUsn);
    PutLittleEndian(pBytes, 40, MaximumSize);
    PutLittleEndian(pBytes, 48, AllocationDelta);
}

std::optional<TReadUsnJournalData> TReadUsnJournalData::Decode(TByteView pBytes) noexcept
{
    if (!pBytes.Contains(0, cSize))
        return std::nullopt;
    // Filled by position; the two 32-bit fields share the 8 bytes at offset 8.
    return TReadUsnJournalData{pBytes.I64(0),  pBytes.U32(8),  pBytes.U32(12),
                               pBytes.U64(16), pBytes.U64(24), pBytes.U64(32)};
}

void TReadUsnJournalData::Encode(std::span<uint8_t> pBytes) const noexcept
{
    PutLittleEndian(pBytes, 0, StartUsn);
    PutLittleEndian(pBytes, 8, ReasonMask);
    PutLittleEndian(pBytes, 12, ReturnOnlyOnClose);
    PutLittleEndian(pBytes, 16, Timeout);
    PutLittleEndian(pBytes, 24, BytesToWaitFor);
    PutLittleEndian(pBytes, 32, UsnJournalID);
}

std::optional<TMftEnumData> TMftEnumData::Decode(TByteView pBytes) noexcept
{
    if (!pBytes.Contains(0, cSize))
        return std::nullopt;
    return TMftEnumData{pBytes.U64(0), pBytes.I64(8), pBytes.I64(16)};
}

void TMftEnumData::Encode(std::span<uint8_t> pBytes) const noexcept
{
    // The three fields cover all 24 bytes without a gap.
    PutLittleEndian(pBytes, 0, StartFileReferenceNumber);
    PutLittleEndian(pBytes, 8, LowUsn);
    PutLittleEndian(pBytes, 16, HighUsn);
}

} // namespace zub
