// The changes that the directory change monitor reports, and the decoding of the system's notification buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zub {

class IMftImage;

/// What the monitor listens for; a set of them is a bit mask with bit n for ordinal n.
enum class TPathChangeAction : uint8_t {
    pcChangeFileName,
    pcChangeDirName,
    pcChangeAttributes,
    pcChangeSize,
    pcChangeLastWrite,
    pcChangeLastAccess,
    pcChangeCreation,
    pcChangeSecurity
};
using TPathChangeActions = uint8_t;
constexpr TPathChangeActions cAllPathChangeActions = 0xFF;

constexpr TPathChangeActions PathChangeActionBit(TPathChangeAction pAction) noexcept
{
    return static_cast<TPathChangeActions>(1u << static_cast<unsigned>(pAction));
}

/// The FILE_NOTIFY_CHANGE_* filter of a set of actions; all eight give 0x17F.
uint32_t EventFilterToNotifyMask(TPathChangeActions pEventFilter) noexcept;

/// One change. The monitor produces dcFileCreate to dcFolderRename, the change coalescing the four after them.
enum class TDirectoryChangeAction : uint8_t {
    dcFileCreate,
    dcFolderCreate,
    /// A file or folder was removed; which it was is unknown, since it no longer exists.
    dcDelete,
    dcFileChange,
    dcFolderModified,
    /// The old name of a rename whose new name did not follow.
    dcRenamedOldName,
    dcFileRename,
    dcFolderRename,
    dcFileDelete,
    dcFolderDelete,
    dcFileMove,
    dcFolderMove,
    dcInvalid
};

/// A change queued at the image of the drive it lies on.
struct TFileChangeMonitorData {
    /// The full path after the change; for a removal the path removed.
    std::wstring Newpath;
    /// The full path before a rename, else empty.
    std::wstring OldPath;
    TDirectoryChangeAction Event = TDirectoryChangeAction::dcInvalid;
    std::shared_ptr<IMftImage> Image;
};

/// The system's action codes in FILE_NOTIFY_INFORMATION.
enum class TNotifyCode : uint32_t { Added = 1, Removed = 2, Modified = 3, RenamedOldName = 4, RenamedNewName = 5 };

/// The change for one record: pIsFolder is asked for every code but removals and old names.
TDirectoryChangeAction DirectoryChangeFromNotifyCode(uint32_t pCode, const std::function<bool()>& pIsFolder);

/// Receives one decoded record: the system's code, the full path and, for a paired rename, the old path.
using TNotifyRecordSink = std::function<void(uint32_t pCode, const std::wstring& pPath, const std::wstring& pOldPath)>;

/// Decodes the FILE_NOTIFY_INFORMATION records of the first pBytes.size() bytes a read delivered, relative to
/// pDirectory. An old name directly followed by its new name is one record with both paths. Names are kept whole.
/// A record that does not lie within the bytes, or an offset that does not advance, ends the decoding; true when
/// every byte was accounted for.
bool DecodeNotifyRecords(std::span<const std::byte> pBytes, std::wstring_view pDirectory,
                         const TNotifyRecordSink& pSink);

/// The directory with a trailing "\": the path the monitor reports for the directory itself.
std::wstring WatchedDirectoryPath(std::wstring_view pDirectory);

} // namespace zub
