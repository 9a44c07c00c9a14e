/// The layout of an NTFS FILE record: its header, its update sequence (fix-up) and the attribute walk.
#pragma once

#include "ntfs/format/ByteView.h"

#include <cstdint>
#include <span>

namespace zub {

/// Attribute type codes that the readers look at.
enum class TAttributeType : uint32_t {
    StandardInformation = 0x10,
    AttributeList = 0x20,
    FileName = 0x30,
    Data = 0x80,
    End = 0xFFFFFFFF,
};

/// Offsets of the FILE record header.
namespace file_record {
constexpr size_t cUsaOffset = 0x04;
constexpr size_t cUsaCount = 0x06;
constexpr size_t cSequenceNumber = 0x10;
constexpr size_t cLinkCount = 0x12;
constexpr size_t cAttributeOffset = 0x14;
constexpr size_t cFlags = 0x16;
constexpr size_t cBytesInUse = 0x18;
constexpr size_t cBytesAllocated = 0x1C;
constexpr size_t cBaseFileRecord = 0x20;
constexpr size_t cMftRecordNumber = 0x2C;
constexpr size_t cHeaderSize = 0x30;
constexpr uint16_t cFlagInUse = 0x01;
constexpr uint16_t cFlagDirectory = 0x02;
/// The update sequence stride, whatever the volume's sector size.
constexpr size_t cSectorStride = 512;
} // namespace file_record

/// The first four bytes are "FILE".
bool IsFileRecord(TByteView pRecord) noexcept;
/// A base record in use: "FILE", the first attribute is $STANDARD_INFORMATION, and the flags are neither 0 nor 2.
bool IsValidFileRecord(TByteView pRecord) noexcept;
/// Applies the update sequence in place: the last word of every 512-byte stride inside the record gets its saved
/// value, also when it does not hold the check word. False, changing nothing, when the array or the strides do not
/// fit the record.
bool FixupFileRecord(std::span<uint8_t> pRecord) noexcept;
/// The bytes of the record that its attributes may occupy: up to the allocated size, within the buffer.
TByteView FileRecordBody(TByteView pRecord) noexcept;

/// One attribute of a record, checked to lie inside it.
struct TAttributeRef {
    TAttributeType Type = TAttributeType::End;
    /// The whole attribute, header included.
    TByteView Bytes;
    bool NonResident = false;
    uint8_t NameLength = 0;
    /// The value of a resident attribute, checked to lie inside the attribute.
    TByteView Value;
};

/// Walks the attributes of a record up to the end marker. Next answers false at the end, and sets Damaged when an
/// attribute does not fit the record or its own header.
class TAttributeWalker {
public:
    explicit TAttributeWalker(TByteView pRecord) noexcept;
    bool Next(TAttributeRef& pAttribute) noexcept;
    bool Damaged() const noexcept { return fDamaged; }

private:
    TByteView fBody;
    uint64_t fPosition;
    bool fDamaged = false;
    bool fEnded = false;
};

} // namespace zub
