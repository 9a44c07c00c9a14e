/*
 * Checks drive kinds, cached volume information, drive root spellings, substituted letters and
 * volume handles against the real machine. Drive C: has to be a fixed NTFS volume with 4096-byte
 * clusters. One test defines a temporary drive letter and removes it again through a scope guard.
 */
#include "foundation/drives/Drive.h"

#include "platform/runtime/ScopeGuard.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(DriveTest, SystemDriveIsAFixedNtfsVolumeSharedByAnyPathOnIt)
{
    EXPECT_EQ(GetDriveKind(L"C:\\"), UINT(DRIVE_FIXED));
    TVolumeInformation root, file;
    ASSERT_TRUE(TVolumeInformationCache::GetDriveInformation(L"C:\\", root, false));
    EXPECT_EQ(root.FileSystem, L"NTFS");
    EXPECT_EQ(root.ClusterSize, 4096);
    EXPECT_EQ(GetDriveClusterSize(L"C:\\", L"NTFS"), 4096);
    // Any path on the volume leads to the same upper-case root as key, so root and file share one
    // description.
    EXPECT_EQ(TVolumeInformationCache::VolumeKey(L"c:\\windows\\system32"), L"C:\\");
    ASSERT_TRUE(TVolumeInformationCache::GetDriveInformation(L"c:\\windows\\win.ini", file, true));
    EXPECT_EQ(file, root);
    EXPECT_TRUE(IsNtfsDrive(L"c:\\windows"));
    // The removal works by volume too, so a path that need not exist drops the entry for C:. The
    // next question has to fetch it anew.
    TVolumeInformationCache::RemoveDriveInformation(L"c:\\x");
    EXPECT_TRUE(IsNtfsDrive(L"C:\\"));
}

TEST(DriveTest, FailuresAreNotCached)
{
    // The second round would succeed or differ if a failed query had left an entry behind. A
    // failure reports an empty file system and a cluster size of 4096. Names ending in .invalid
    // are reserved and never resolve.
    for (int round = 0; round < 2; ++round) {
        TVolumeInformation information;
        EXPECT_FALSE(TVolumeInformationCache::GetDriveInformation(L"relative\\path", information, true)) << round;
        EXPECT_EQ(information.FileSystem, L"");
        EXPECT_EQ(information.ClusterSize, 4096);
        EXPECT_FALSE(TVolumeInformationCache::GetDriveInformation(L"\\\\nohost.invalid\\share\\", information, true))
            << round;
        EXPECT_EQ(information.ClusterSize, 4096);
    }
    EXPECT_EQ(GetDriveClusterSize(L"\\\\nohost.invalid\\share\\", L""), 4096);
    EXPECT_FALSE(IsMftAccessible(L"\\\\nohost.invalid\\share\\"));
}

TEST(DriveTest, DriveRootsAndTheirSpellings)
{
    // A root is a letter, a colon and one slash of either kind. "C:" alone isn't one, as Windows
    // takes it for the current directory on that drive.
    const struct {
        const wchar_t* path;
        bool root;
    } cases[] = {
        {L"C:\\", true},  {L"c:/", true},           {L"C:", false}, {L"C:\\Windows", false},
        {L"1:\\", false}, {L"\\\\srv\\s\\", false}, {L"", false},
    };
    for (const auto& [path, root] : cases) {
        EXPECT_EQ(IsDriveRoot(path, false), root) << path;
        EXPECT_EQ(IsDriveRoot(path, true), root) << path << " (local)";
    }
}

TEST(DriveTest, SubstLettersAreTellableAndVolumesOpenAsDevices)
{
    const DWORD used = GetLogicalDrives();
    wchar_t letter = 0;
    for (wchar_t candidate = L'R'; candidate <= L'Y' && !letter; ++candidate)
        if (!(used & (1u << (candidate - L'A'))))
            letter = candidate;
    ASSERT_NE(letter, 0);
    const std::wstring device{letter, L':'};
    ASSERT_TRUE(DefineDosDeviceW(0, device.c_str(), L"C:\\windows"));
    // Created once the letter exists, so it never removes a foreign definition, and it also runs
    // when a later check ends the test early.
    const TScopeGuard undefine([&] { DefineDosDeviceW(DDD_REMOVE_DEFINITION, device.c_str(), nullptr); });

    for (const std::wstring& spelling : {std::wstring(1, letter), device, device + L"\\", device + L"\\sub\\file"})
        EXPECT_TRUE(IsSubstDrive(spelling)) << spelling;
    for (const wchar_t* other : {L"C:", L"C:\\", L"", L"\\\\srv\\share\\"})
        EXPECT_FALSE(IsSubstDrive(other)) << other;

    for (const wchar_t* spelling : {L"C:\\", L"C:"}) {
        // Access 0 asks for neither reading nor writing, which lets a volume be opened without
        // administrator rights.
        const TFileHandle volume = OpenVolumeHandle(spelling, 0);
        EXPECT_TRUE(volume.IsValid()) << spelling << ": " << GetLastError();
    }
    EXPECT_FALSE(OpenVolumeHandle(L"\\\\nohost.invalid\\share", 0).IsValid());
}

} // namespace
} // namespace zub
