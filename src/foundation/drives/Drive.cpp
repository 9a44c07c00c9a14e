/*
 * Answers questions about drives by asking Windows, and keeps only the volume facts between calls.
 * A path is first reduced to a volume key, which serves both as the cache key and as the root
 * handed to the system. A successful query is stored under that key, a failed one is not. The NTFS
 * test reads through this cache, while the drive kind, SUBST and file table tests ask Windows each
 * time.
 */
#include "foundation/drives/Drive.h"

#include "foundation/text/Path.h"
#include "foundation/threads/ThreadSafeCache.h"
#include "platform/runtime/DrivePart.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/ThreadErrorMode.h"

#include <memory>

namespace zub {

namespace {

constexpr int32_t cMaxClusterSize = 33554432;

using TVolumeCache = TThreadSafeCache<std::wstring, TVolumeInformation>;

TVolumeCache& VolumeCache()
{
    static TVolumeCache cache; // created once, also when two threads ask together
    return cache;
}

std::wstring UpToNul(const wchar_t* pBuffer)
{
    return std::wstring(pBuffer);
}

} // namespace

std::wstring TVolumeInformationCache::VolumeKey(std::wstring_view pDrive)
{
    return LocaleUpperCase(TPath::GetDrive(pDrive, false));
}

bool TVolumeInformationCache::GetDriveInformation(std::wstring_view pDrive, TVolumeInformation& pVolumeInformation,
                                                  bool pUseCache)
{
    pVolumeInformation = {};
    TVolumeCache& cache = VolumeCache();
    const std::wstring key = VolumeKey(pDrive);
    if (pUseCache && cache.TryExtractFromCache(key, pVolumeInformation))
        return true;
    pVolumeInformation = {};
    if (key.size() <= 1) {
        // No drive or share: nothing to ask, and nothing to keep, so that a later call does not pass for a success.
        pVolumeInformation.ClusterSize = GetDriveClusterSize(key, {});
        return false;
    }
    wchar_t label[MAX_PATH + 1] = {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    // A card reader or disc drive without a medium answers an error; Windows would otherwise ask for the disk.
    const TThreadErrorMode quiet;
    // A failure is not cached, so a medium inserted later is found by the next call.
    if (!GetVolumeInformationW(key.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1)) {
        pVolumeInformation.ClusterSize = cDefaultClusterSize;
        return false;
    }
    pVolumeInformation.FileSystem = UpToNul(fileSystem);
    pVolumeInformation.ClusterSize = GetDriveClusterSize(key, pVolumeInformation.FileSystem);
    pVolumeInformation.VolumeName = UpToNul(label);
    // Stored last, when all three facts are filled in, so that no other thread finds a half-filled
    // entry.
    cache.Add(key, pVolumeInformation);
    return true;
}

TVolumeInformation TVolumeInformationCache::GetDriveInformation(std::wstring_view pDrive, bool pUseCache)
{
    TVolumeInformation information;
    GetDriveInformation(pDrive, information, pUseCache);
    return information;
}

void TVolumeInformationCache::RemoveDriveInformation(std::wstring_view pDrive)
{
    VolumeCache().Remove(VolumeKey(pDrive));
}

// With 8 sectors of 512 bytes the result is 4096. An empty root is passed as null, for which
// Windows reports on the disk of the current directory.
int32_t GetDriveClusterSize(std::wstring_view pRoot, std::wstring_view pFileSystem)
{
    const std::wstring root(pRoot);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    const TThreadErrorMode quiet;
    if (!GetDiskFreeSpaceW(root.empty() ? nullptr : root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &totalClusters))
        return TVolumeInformationCache::cDefaultClusterSize;
    // Multiplied in 64 bits, so that a huge product reaches the range check below instead of
    // wrapping round to a plausible size.
    const int64_t size =
        AsciiUpperCase(pFileSystem) == L"CDFS" ? int64_t(bytesPerSector) : int64_t(bytesPerSector) * sectorsPerCluster;
    if (size < 1 || size > cMaxClusterSize)
        return TVolumeInformationCache::cDefaultClusterSize;
    return static_cast<int32_t>(size);
}

UINT GetDriveKind(std::wstring_view pPath)
{
    const std::wstring path(pPath);
    return GetDriveTypeW(path.empty() ? nullptr : path.c_str());
}

TFileHandle OpenVolumeHandle(std::wstring_view pDrivePath, DWORD pFlagsAndAttributes)
{
    // "C:\" becomes "\\.\C:". With the trailing slash kept, the name would mean the root directory
    // and not the volume.
    std::wstring_view drive = pDrivePath;
    if (!drive.empty() && (drive.back() == L'\\' || drive.back() == L'/'))
        drive.remove_suffix(1);
    const std::wstring device = L"\\\\.\\" + std::wstring(drive);
    return TFileHandle(CreateFileW(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, pFlagsAndAttributes, nullptr));
}

// A failed query leaves the file system name empty, which answers false here.
bool IsNtfsDrive(std::wstring_view pPath)
{
    return AsciiUpperCase(TVolumeInformationCache::GetDriveInformation(pPath, true).FileSystem) == L"NTFS";
}

bool IsMftAccessible(std::wstring_view pDriveRoot)
{
    const std::wstring path = std::wstring(pDriveRoot) + L"$mft";
    // Access 0 asks for neither reading nor writing; the test is only whether the file opens.
    const TFileHandle file(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    return file.IsValid();
}

bool IsSubstDrive(std::wstring_view pPath)
{
    if (pPath.empty())
        return false;
    // Brings "X", "X:" and a longer path to the form "X:", without a slash, as QueryDosDeviceW
    // expects it.
    std::wstring device;
    if (pPath.size() >= 3)
        device = ExtractFileDrive(pPath);
    else if (pPath.size() == 2)
        device = pPath;
    else
        device = std::wstring(pPath) + L":";
    if (device.empty())
        return false;
    std::wstring target(32768, L'\0');
    if (QueryDosDeviceW(device.c_str(), target.data(), static_cast<DWORD>(target.size())) == 0)
        return false;
    return target.starts_with(L"\\??\\");
}

bool IsDriveRoot(std::wstring_view pPath, bool pNotRemote)
{
    if (pPath.size() != 3 || pPath[1] != L':' || (pPath[2] != L'\\' && pPath[2] != L'/'))
        return false;
    const wchar_t letter = pPath[0];
    if (!((letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z')))
        return false;
    // The system is asked only when network drives are to be excluded; otherwise the text alone
    // decides.
    return !pNotRemote || GetDriveKind(pPath) != DRIVE_REMOTE;
}

} // namespace zub
