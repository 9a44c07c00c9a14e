// What the program asks about a drive before touching it: root, kind, SUBST mapping, file system and cluster size
// (cached per volume for a day), whether its file table opens, and the volume device itself.
#pragma once

#include "platform/runtime/Handle.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

struct TVolumeInformation {
    std::wstring VolumeName; ///< The label; '' when none.
    int32_t ClusterSize = 0; ///< Never 0 after a query: 4096 when the system does not tell.
    std::wstring FileSystem; ///< "NTFS", "FAT32", "CDFS"...; '' when not queried or the query failed.
    bool operator==(const TVolumeInformation&) const = default;
};

/// Volume facts per volume key (the path's drive root, upper-cased), safe for any thread. Only successful queries
/// are kept.
class TVolumeInformationCache {
public:
    static constexpr int32_t cDefaultClusterSize = 4096;

    /// True with the facts of the volume of any path on it; False, with ClusterSize 4096 and empty texts, when the
    /// path has no drive or share or the system cannot tell. Without pUseCache the system is asked and the cache
    /// refreshed.
    static bool GetDriveInformation(std::wstring_view pDrive, TVolumeInformation& pVolumeInformation, bool pUseCache);
    static TVolumeInformation GetDriveInformation(std::wstring_view pDrive, bool pUseCache);
    /// Forgets the facts of the path's volume, so that the next call asks the system.
    static void RemoveDriveInformation(std::wstring_view pDrive);
    /// "C:\" for any path on C:, whatever its letter case; "\\SERVER\SHARE\" for a UNC path.
    static std::wstring VolumeKey(std::wstring_view pDrive);
};

/// Bytes per cluster (per sector for "CDFS"); 4096 when the system does not tell or tells below 1 or above 32 MiB.
int32_t GetDriveClusterSize(std::wstring_view pRoot, std::wstring_view pFileSystem);
/// The system's drive type of the path: 0 unknown, 1 no root, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk.
UINT GetDriveKind(std::wstring_view pPath);
/// Opens \\.\X: for reading, sharing reads and writes; invalid with the thread's last error on failure.
TFileHandle OpenVolumeHandle(std::wstring_view pDrivePath, DWORD pFlagsAndAttributes);
/// The cached file system of the path's volume is NTFS.
bool IsNtfsDrive(std::wstring_view pPath);
/// The file "$mft" in the root (which ends in "\") can be opened.
bool IsMftAccessible(std::wstring_view pDriveRoot);
/// The drive letter of the path, or "X" or "X:", is a SUBST mapping.
bool IsSubstDrive(std::wstring_view pPath);
/// Exactly a letter, ":" and "\" or "/"; with pNotRemote also not a network drive.
bool IsDriveRoot(std::wstring_view pPath, bool pNotRemote);

} // namespace zub
