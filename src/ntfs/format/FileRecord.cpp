#include "ntfs/format/FileRecord.h"

#include <algorithm>

namespace zub {

namespace {

constexpr uint64_t cAttributeHeaderSize = 0x10;
constexpr uint64_t cResidentHeaderSize = 0x18;

} // namespace

bool IsFileRecord(TByteView pRecord) noexcept
{
    return pRecord.Contains(0, 4) && std::memcmp(pRecord.Data(), "FILE", 4) == 0;
}

TByteView FileRecordBody(TByteView pRecord) noexcept
{
    const uint32_t allocated = pRecord.U32(file_record::cBytesAllocated);
    return pRecord.Sub(0, std::min<uint64_t>(allocated, pRecord.Size()));
}

bool IsValidFileRecord(TByteView pRecord) noexcept
{
    if (!IsFileRecord(pRecord) || !pRecord.Contains(0, file_record::cHeaderSize))
        return false;
    const uint16_t flags = pRecord.U16(file_record::cFlags);
    if (flags == 0 || flags == file_record::cFlagDirectory)
        return false;
    const TByteView body = FileRecordBody(pRecord);
    const uint16_t first = pRecord.U16(file_record::cAttributeOffset);
    return body.Contains(first, 4) && body.U32(first) == static_cast<uint32_t>(TAttributeType::StandardInformation);
}

bool FixupFileRecord(std::span<uint8_t> pRecord) noexcept
{
    const TByteView record(pRecord);
    if (!record.Contains(0, file_record::cHeaderSize))
        return false;
    const uint16_t usaOffset = record.U16(file_record::cUsaOffset);
    const uint16_t usaCount = record.U16(file_record::cUsaCount);
    const uint64_t limit = std::min<uint64_t>(record.U32(file_record::cBytesAllocated), pRecord.size());
    if (usaCount == 0 || !record.Contains(usaOffset, uint64_t{usaCount} * 2) || usaOffset % 2 != 0)
        return false;
    // The array must not overlap a stride's last word, or a fix-up would rewrite the array itself.
    size_t strides = 0;
    while (strides + 1 < usaCount && (strides + 1) * file_record::cSectorStride <= limit)
        ++strides;
    for (size_t i = 1; i <= strides; ++i) {
        const size_t position = i * file_record::cSectorStride - 2;
        if (position >= usaOffset && position < usaOffset + size_t{usaCount} * 2)
            return false;
    }
    for (size_t i = 1; i <= strides; ++i) {
        const size_t position = i * file_record::cSectorStride - 2;
        std::memcpy(pRecord.data() + position, pRecord.data() + usaOffset + 2 * i, 2);
    }
    return true;
}

TAttributeWalker::TAttributeWalker(TByteView pRecord) noexcept
    : fBody(FileRecordBody(pRecord)), fPosition(pRecord.U16(file_record::cAttributeOffset))
{
    if (!IsFileRecord(pRecord) || fPosition < file_record::cHeaderSize)
        fDamaged = true;
}

bool TAttributeWalker::Next(TAttributeRef& pAttribute) noexcept
{
    if (fDamaged || fEnded)
        return false;
    if (!fBody.Contains(fPosition, 4)) {
        fDamaged = true;
        return false;
    }
    const uint32_t type = fBody.U32(fPosition);
    if (type == static_cast<uint32_t>(TAttributeType::End)) {
        fEnded = true;
        return false;
    }
    const uint32_t length = fBody.U32(fPosition + 4);
    if (length < cAttributeHeaderSize || !fBody.Contains(fPosition, length)) {
        fDamaged = true;
        return false;
    }
    const TByteView bytes = fBody.Sub(fPosition, length);
    pAttribute = {};
    pAttribute.Type = static_cast<TAttributeType>(type);
    pAttribute.Bytes = bytes;
    pAttribute.NonResident = bytes.U8(0x08) != 0;
    pAttribute.NameLength = bytes.U8(0x09);
    const uint16_t nameOffset = bytes.U16(0x0A);
    if (pAttribute.NameLength != 0 && !bytes.Contains(nameOffset, uint64_t{pAttribute.NameLength} * 2)) {
        fDamaged = true;
        return false;
    }
    if (!pAttribute.NonResident) {
        if (length < cResidentHeaderSize) {
            fDamaged = true;
            return false;
        }
        const uint32_t valueLength = bytes.U32(0x10);
        const uint16_t valueOffset = bytes.U16(0x14);
        if (!bytes.Contains(valueOffset, valueLength)) {
            fDamaged = true;
            return false;
        }
        pAttribute.Value = bytes.Sub(valueOffset, valueLength);
    }
    fPosition += length;
    return true;
}

} // namespace zub
