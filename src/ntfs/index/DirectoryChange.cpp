/*
 * Decodes a buffer of directory change records into calls of a sink, and translates event filters
 * and notify codes to and from the system's values. DecodeNotifyRecords walks the chain:
 * ReadRecord checks and copies one record, and Advance finds the next from its offset field. An
 * old name directly followed by its new name is reported as one rename. The sink is called during
 * the walk, so records before a damaged one have already been delivered when the result is false.
 */
#include "ntfs/index/DirectoryChange.h"

#include <cstring>

namespace zub {
namespace {

/// The notify bit of each action, by ordinal.
constexpr uint32_t cNotifyBits[] = {0x001, 0x002, 0x004, 0x008, 0x010, 0x020, 0x040, 0x100};

/// FILE_NOTIFY_INFORMATION up to its name.
constexpr size_t cRecordHeader = 12;

uint32_t ReadUInt32(std::span<const std::byte> pBytes, size_t pOffset) noexcept
{
    uint32_t value;
    std::memcpy(&value, pBytes.data() + pOffset, sizeof value);
    return value;
}

struct TRecord {
    uint32_t Next;
    uint32_t Size;
    uint32_t Code;
    std::wstring Path;
};

/// The record at pOffset, or none when it does not lie wholly within the bytes.
bool ReadRecord(std::span<const std::byte> pBytes, size_t pOffset, std::wstring_view pDirectory, TRecord& pRecord)
{
    // The first test keeps the subtraction in the second from wrapping. pRecord is changed only
    // after all checks have passed.
    if (pOffset > pBytes.size() || pBytes.size() - pOffset < cRecordHeader)
        return false;
    const uint32_t nameBytes = ReadUInt32(pBytes, pOffset + 8);
    if (nameBytes % 2 != 0 || nameBytes > pBytes.size() - pOffset - cRecordHeader)
        return false;
    pRecord.Next = ReadUInt32(pBytes, pOffset);
    pRecord.Size = static_cast<uint32_t>(cRecordHeader + nameBytes);
    pRecord.Code = ReadUInt32(pBytes, pOffset + 4);
    pRecord.Path = WatchedDirectoryPath(pDirectory);
    const size_t start = pRecord.Path.size();
    // The name's length is in bytes, two for each character, and the name has no terminating zero
    // to rely on.
    pRecord.Path.resize(start + nameBytes / 2);
    std::memcpy(pRecord.Path.data() + start, pBytes.data() + pOffset + cRecordHeader, nameBytes);
    return true;
}

/// The offset of the record after the one at pOffset, or none when it would overlap this one or leave the bytes.
/// Windows aligns records to 4 bytes; Wine does not, and reading through memcpy needs no alignment.
bool Advance(const TRecord& pRecord, size_t& pOffset, size_t pSize) noexcept
{
    // A record of 22 bytes may be followed at 22 or 24, but not at 20. The last record's 0 is
    // refused here as well, so callers look at Next to tell the end from damage. pOffset then
    // stays as it was.
    if (pRecord.Next < pRecord.Size || pRecord.Next > pSize - pOffset)
        return false;
    pOffset += pRecord.Next;
    return true;
}

} // namespace

uint32_t EventFilterToNotifyMask(TPathChangeActions pEventFilter) noexcept
{
    uint32_t mask = 0;
    // Bit n of the filter selects entry n: 0x81 takes the first and the last and gives 0x101. Bits
    // beyond the table are ignored.
    for (unsigned ordinal = 0; ordinal < std::size(cNotifyBits); ++ordinal)
        if (pEventFilter & (1u << ordinal))
            mask |= cNotifyBits[ordinal];
    return mask;
}

TDirectoryChangeAction DirectoryChangeFromNotifyCode(uint32_t pCode, const std::function<bool()>& pIsFolder)
{
    using enum TDirectoryChangeAction;
    // pIsFolder is asked only where the answer matters, and must then hold a function. Removals
    // and old names return without it, as that path no longer leads to the item. Unknown codes
    // count as modifications.
    switch (static_cast<TNotifyCode>(pCode)) {
    case TNotifyCode::Removed:
        return dcDelete;
    case TNotifyCode::RenamedOldName:
        return dcRenamedOldName;
    case TNotifyCode::Added:
        return pIsFolder() ? dcFolderCreate : dcFileCreate;
    case TNotifyCode::RenamedNewName:
        return pIsFolder() ? dcFolderRename : dcFileRename;
    default:
        return pIsFolder() ? dcFolderModified : dcFileChange;
    }
}

std::wstring WatchedDirectoryPath(std::wstring_view pDirectory)
{
    std::wstring path(pDirectory);
    // The name is appended directly to this, so exactly one delimiter has to separate them; an
    // empty directory becomes "\".
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path;
}

bool DecodeNotifyRecords(std::span<const std::byte> pBytes, std::wstring_view pDirectory,
                         const TNotifyRecordSink& pSink)
{
    const std::wstring none;
    size_t offset = 0;
    TRecord record;
    TRecord newName;
    while (ReadRecord(pBytes, offset, pDirectory, record)) {
        // Looks ahead through a copy, so that offset stays on this record until it is known
        // whether the next one belongs to it.
        size_t next = offset;
        const bool more = Advance(record, next, pBytes.size());
        if (record.Code == static_cast<uint32_t>(TNotifyCode::RenamedOldName) && more &&
            ReadRecord(pBytes, next, pDirectory, newName) &&
            newName.Code == static_cast<uint32_t>(TNotifyCode::RenamedNewName)) {
            pSink(newName.Code, newName.Path, record.Path);
            offset = next;
            // The new name becomes the current record, so the walk goes on from it and its Next
            // decides whether the end is regular.
            record = std::move(newName);
            if (!Advance(record, offset, pBytes.size()))
                return record.Next == 0;
            continue;
        }
        // An old name without its partner arrives here on its own, with an empty old path.
        pSink(record.Code, record.Path, none);
        if (!more)
            return record.Next == 0;
        offset = next;
    }
    // Reached when a record cannot be read, which includes an empty buffer.
    return false;
}

} // namespace zub
