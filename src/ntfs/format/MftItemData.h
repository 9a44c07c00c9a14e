/// The item records of a volume: one file or folder under one of its names, as the table readers hand it out.
#pragma once

#include <cstdint>
#include <string>

namespace zub {

/// A UTC file time in 100-ns units since 1601, as NTFS stores it (the portable form of TZubFileTime).
using TMftFileTime = uint64_t;
/// The 32-bit file attribute word (the FILE_ATTRIBUTE_* bits).
using TAttributes = uint32_t;

constexpr TAttributes cAttributeReadOnly = 0x1;
constexpr TAttributes cAttributeDirectory = 0x10;
constexpr TAttributes cAttributeSparse = 0x200;
constexpr TAttributes cAttributeReparsePoint = 0x400;
constexpr TAttributes cAttributeCompressed = 0x800;
/// Marks a file with named (alternate) data streams throughout the system.
constexpr TAttributes cAttributeHasStreams = 0x8000;
/// Marks an attribute word that was never read.
constexpr TAttributes cAttributesUnread = 0x80000000;

/// The record number of the root folder of every NTFS volume.
constexpr int64_t cRootMftRecordNumber = 5;

/// The record number of an NTFS file reference: its low 48 bits; a reference of all ones stays -1.
constexpr int64_t MftReferenceToRecordNumber(uint64_t pReference) noexcept
{
    return pReference == ~uint64_t{0} ? -1 : static_cast<int64_t>(pReference & 0x0000FFFFFFFFFFFF);
}

/// The part of a name that differs between the names (hard links) of one file.
struct TMftUniqueHardlinkData {
    /// The folder that holds this name; -1 for none, 0 for the root folder.
    int64_t parentMftRecordNumber = -1;
    /// One path component; for the root folder the drive without trailing delimiter, such as u"C:".
    std::u16string Name;

    bool operator==(const TMftUniqueHardlinkData&) const = default;
};

/// The part shared by all names of one file.
struct TMftCommonHardlinkData {
    TMftFileTime CreationDate = 0;
    /// The last write of the data.
    TMftFileTime LastChangeDate = 0;
    TMftFileTime LastAccessDate = 0;
    TAttributes Attributes = cAttributesUnread;
    int64_t MftRecordNumber = -1;

    bool operator==(const TMftCommonHardlinkData&) const = default;
};

/// One name of a file or folder with the data it shares with its other names.
struct TMftHardlinkData {
    TMftUniqueHardlinkData MftUniqueHardlinkData;
    TMftCommonHardlinkData MftCommonHardlinkData;

    bool IsFolder() const noexcept { return (MftCommonHardlinkData.Attributes & cAttributeDirectory) != 0; }
    bool operator==(const TMftHardlinkData&) const = default;
};

/// The sizes of a file in bytes.
struct TMftFileSizeData {
    /// The unnamed data stream.
    int64_t Size = 0;
    /// What the unnamed data stream occupies on the volume (compressed or sparse files differ from Size).
    int64_t CompressedSize = 0;
    /// The sum of the lengths of all named (alternate) data streams.
    int64_t ADSSize = 0;

    void Reset() noexcept { *this = {}; }
    bool operator==(const TMftFileSizeData&) const = default;
};

/// One file or folder of a volume under one of its names.
struct TMftItemData {
    TMftHardlinkData MftHardlinkData;
    TMftFileSizeData MftFileSizeData;
    /// The names counted for the record, DOS short names excluded.
    int32_t NumberOfHardlinks = 0;

    void Reset() noexcept { *this = {}; }
    /// An item is a folder exactly when bit 0x10 of its attributes is set.
    bool IsFolder() const noexcept { return MftHardlinkData.IsFolder(); }
    const std::u16string& Name() const noexcept { return MftHardlinkData.MftUniqueHardlinkData.Name; }
    int64_t ParentMftRecordNumber() const noexcept
    {
        return MftHardlinkData.MftUniqueHardlinkData.parentMftRecordNumber;
    }
    int64_t MftRecordNumber() const noexcept { return MftHardlinkData.MftCommonHardlinkData.MftRecordNumber; }
    bool operator==(const TMftItemData&) const = default;
};

/// Points into a reader's current item; valid until the reader's next read.
using PMftItemData = const TMftItemData*;

} // namespace zub
