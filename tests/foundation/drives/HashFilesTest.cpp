/*
 * Compares file digests with those of the host's own tools, over plain paths, file streams and
 * memory-mapped windows. Files are written through the host shell or a stream into a scratch
 * folder, then hashed under their Windows path. Failures are expected to give an empty text or an
 * invalid digest, depending on the method called.
 */
#include "foundation/drives/Hashes.h"

#include "foundation/files/FileFixture.h"
#include "foundation/files/FileStreams.h"
#include "foundation/files/MemoryMappedFile.h"
#include "platform/runtime/Handle.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// The host's digest tool's answer for the file: its first word.
std::wstring HostDigest(const char* pTool, const std::wstring& pPath)
{
    // The tools print the digest, blanks and then the file name, so cutting at the first blank
    // leaves the digest alone.
    const std::string output = Host({pTool, HostPath(pPath)});
    return FromUtf8(output.substr(0, output.find(' ')));
}

TEST(HashFilesTest, FilesOfEverySizeMatchTheHostsDigests)
{
    TFileScratch scratch;
    const std::wstring empty = scratch / L"empty.bin", small = scratch / L"small.txt", large = scratch / L"large.bin";
    // Makes an empty file, a short one with non-ASCII bytes, and one of 70 MiB (70 * 1048576 =
    // 73400320). The large content is random, so its digest can't be a constant and has to come
    // from the host.
    Host({"/bin/sh", "-c",
          "printf '' > '" + HostPath(empty) + "'; printf 'Grüße\\n' > '" + HostPath(small) +
              "'; head -c 73400320 /dev/urandom > '" + HostPath(large) + "'"});
    for (const std::wstring& path : {empty, small, large}) {
        EXPECT_EQ(TMD5::Calculate(path, true), HostDigest("md5sum", path)) << ToUtf8(path);
        EXPECT_EQ(TSHA256::Calculate(path, false), HostDigest("sha256sum", path)) << ToUtf8(path);
    }
    EXPECT_EQ(TMD5::Calculate(empty, false), THashUtils::GetEmptyHashString(THashType::ht_md5));
    EXPECT_EQ(THashUtils::Calculate(large, THashType::ht_unknown, false), L"");
    EXPECT_EQ(TMD5::Calculate(scratch / L"missing", false), L"");
    TMD5Hash hash;
    // The overload with a result parameter reports failure twice: it returns false, and the digest
    // tests as invalid.
    EXPECT_FALSE(TMD5::Calculate(L"", false, hash));
    EXPECT_TRUE(hash.IsInvalid());
}

TEST(HashFilesTest, AFileStreamStopsWhenItsOperationsAreTerminated)
{
    TFileScratch scratch;
    const std::wstring path = scratch / L"fox.txt";
    {
        // The inner block closes the file before it is opened again for reading.
        TZubFileStream stream(path, false);
        stream.WriteAnsiString("The quick brown fox jumps over the lazy dog");
    }
    TZubFileStream stream(path, fmOpenRead);
    EXPECT_EQ(TMD5::Calculate(&stream, 0).ToString(), L"9e107d9d372bb6826bd81d3542a419d6");
    // The first run left the position at the end. Without this step the second would have nothing
    // to read, and the check on termination would prove little.
    stream.SetPosition(0);
    stream.TerminateOperations();
    EXPECT_TRUE(TMD5::Calculate(&stream, 0).IsInvalid()) << "a terminated stream gives no digest";
}

TEST(HashFilesTest, ALockedFileGivesNoDigest)
{
    TFileScratch scratch;
    const std::wstring path = scratch / L"locked.txt";
    Host({"/bin/sh", "-c", "printf 'content' > '" + HostPath(path) + "'"});
    // Share mode 0 makes every other open of the file fail while holder lives, so it has to stay
    // in scope until the digest has been tried.
    const TFileHandle holder(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.IsValid());
    EXPECT_EQ(TSHA256::Calculate(path, false), L"");
}

TEST(HashFilesTest, MappedFilesCountWholeWindows)
{
    TFileScratch scratch;
    const std::wstring path = scratch / L"windows.bin";
    // Three windows of 64 KiB and a half one.
    Host({"/bin/sh", "-c", "head -c 229376 /dev/urandom > '" + HostPath(path) + "'"});
    // The reference covers 131072 bytes, exactly two windows of 65536.
    const std::string host = Host({"/bin/sh", "-c", "head -c 131072 '" + HostPath(path) + "' | md5sum"});
    const std::wstring twoWindows = FromUtf8(host.substr(0, host.find(' ')));

    // Windows of 65536 bytes match the allocation granularity, which the start of each view must
    // respect.
    auto file = TReadOnlyMemoryMappedFile::CreateNewInstance(path, false, 65536, false);
    // A length inside the second window hashes it whole.
    EXPECT_EQ(TMD5::Calculate(file.get(), 65537).ToString(), twoWindows);
    file = TReadOnlyMemoryMappedFile::CreateNewInstance(path, false, 65536, false);
    // Length 0 sets no limit, so the last window, half filled with 32768 bytes, is included and
    // the digest equals that of the whole file.
    EXPECT_EQ(TMD5::Calculate(file.get(), 0).ToString(), HostDigest("md5sum", path));
    EXPECT_TRUE(TMD5::Calculate(static_cast<IReadOnlyMemoryMappedFile*>(nullptr), 0).IsInvalid());
}

} // namespace
} // namespace zub
