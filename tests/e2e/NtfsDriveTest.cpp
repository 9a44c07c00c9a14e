// The test drives as the product will meet them: raw reads through the volume device, files through the mount,
// and the host's own NTFS tools reading what Windows wrote.
#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"
#include "support/HostCommand.h"
#include "support/TestDrive.h"

namespace zub {
namespace {

// Failures come back as text instead of an id, so a comparison with the expected id fails and
// prints the reason itself.
std::string ReadBootSectorOemId(const TTestDrive& pDrive)
{
    // Sharing both read and write lets this open succeed while others hold the volume open for
    // writing, as a mounted file system may.
    TFileHandle volume(CreateFileW(pDrive.RawDevice().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
    if (volume.Get() == INVALID_HANDLE_VALUE)
        return "cannot open " + ToUtf8(pDrive.RawDevice()) + ", error " + std::to_string(GetLastError());
    // Raw volume reads must be whole sectors.
    alignas(16) char sector[512] = {};
    DWORD read = 0;
    if (!ReadFile(volume.Get(), sector, sizeof(sector), &read, nullptr) || read != sizeof(sector))
        return "cannot read the boot sector, error " + std::to_string(GetLastError());
    // An NTFS boot sector starts with a three-byte jump, then eight bytes of id. The explicit
    // length keeps the padding: "NTFS" and four spaces.
    return std::string(sector + 3, 8);
}

class RawDriveTest : public TDriveTest {
protected:
    RawDriveTest() : TDriveTest(L"basic", TDriveNeed::Raw) {}
};

TEST_F(RawDriveTest, BootSectorSaysNtfsWithOrWithoutAMount)
{
    EXPECT_EQ(ReadBootSectorOemId(Drive()), "NTFS    ");
    EXPECT_EQ(GetDriveTypeW(Drive().Root().c_str()), static_cast<UINT>(DRIVE_FIXED));
}

class MountedDriveTest : public TDriveTest {};

TEST_F(MountedDriveTest, FileCreatedUnderWineIsListedByNtfsls)
{
    ASSERT_EQ(ReadBootSectorOemId(Drive()), "NTFS    ");
    wchar_t fileSystem[MAX_PATH] = {};
    ASSERT_TRUE(
        GetVolumeInformationW(Drive().Root().c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH));
    EXPECT_STREQ(fileSystem, L"NTFS");

    const std::wstring name = L"Made under Wine – Größe.txt";
    const std::wstring path = Scratch() + L"\\" + name;
    {
        // CREATE_NEW fails if the name already exists, so a leftover file cannot pass for this
        // one. The inner block closes the handle before the host tool reads the image.
        TFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE) << "error " << GetLastError();
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.Get(), "hello", 5, &written, nullptr));
    }

    // The scratch folder as the host sees it inside the image: "/tests/Suite.Test".
    const std::wstring folder = L"/" + Scratch().substr(Drive().Root().size());
    // Root() ends with a backslash, so cutting its length from Scratch() leaves a relative path:
    // "X:\tests\Suite.Test" gives "/tests\Suite.Test" and, after the replacement,
    // "/tests/Suite.Test".
    std::wstring hostFolder = folder;
    std::ranges::replace(hostFolder, L'\\', L'/');
    // Without --force ntfsls declines a volume that is mounted, as this one is while the test
    // runs.
    const THostResult listing = RunOnHost({L"ntfsls", L"--force", L"--path", hostFolder, Drive().HostImage()});
    EXPECT_EQ(listing.ExitCode, 0u) << listing.Output;
    EXPECT_NE(listing.Output.find(ToUtf8(name)), std::string::npos) << listing.Output;
}

TEST_F(MountedDriveTest, GeneratedNamesArriveThroughTheMount)
{
    const struct {
        const wchar_t* path;
        bool folder;
    } cases[] = {
        {L"Documents\\Readme.txt", false},
        {L"Other Folder\\Notes (hard link).txt", false},
        {L"Ünïcödé\\日本語のファイル.txt", false},
        {L"Compressed", true},
    };
    for (const auto& [path, folder] : cases) {
        const DWORD attributes = GetFileAttributesW((Drive().Root() + path).c_str());
        // This has to stop the test: INVALID_FILE_ATTRIBUTES has all bits set, so a missing path
        // would pass for a folder in the next check.
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << ToUtf8(path);
        EXPECT_EQ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, folder) << ToUtf8(path);
    }
    // Three names of one file: its index (the record number) and link count say so.
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    for (auto [path, info] : {std::pair{L"Documents\\Notes.txt", &first}, {L"Documents\\Notes-Link.txt", &second}}) {
        // An access of 0 asks for metadata only, which is enough for GetFileInformationByHandle.
        TFileHandle file(CreateFileW((Drive().Root() + path).c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE) << ToUtf8(path);
        ASSERT_TRUE(GetFileInformationByHandle(file.Get(), info));
    }
    EXPECT_EQ(first.nFileIndexLow, second.nFileIndexLow);
    EXPECT_EQ(first.nNumberOfLinks, 3u);
}

} // namespace
} // namespace zub
