/*
 * Tests file and memory streams for the same contract: position and size move together, and
 * ReadBuffer raises unless it gets all the bytes asked for. File tests work in a TTempFolder
 * declared before the streams that stay open, so those are closed before the folder is removed.
 * Sharing modes are checked by holding one stream while opening a second on the same file.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/runtime/Stream.h"

namespace zub {

namespace {

// Copies exactly the view's length, without a terminator. Text with zeros inside needs an explicit
// length, or the view ends at the first zero.
std::vector<std::byte> Bytes(std::string_view pText)
{
    const auto* data = reinterpret_cast<const std::byte*>(pText.data());
    return {data, data + pText.size()};
}

} // namespace

TEST(FileStreamTest, ReadsWritesAndResizesOnAPathLongerThan300Characters)
{
    const TTempFolder folder;
    std::wstring path = folder.Path();
    // Each pass adds 41 characters, a backslash and 40 equal letters. From a length of 60 it takes
    // six folders to reach 306. Single names stay short, but the whole path passes MAX_PATH, so
    // CreateDirectoryW needs the extended form.
    for (int i = 0; path.size() < 300; ++i) {
        path += L"\\" + std::wstring(40, static_cast<wchar_t>(L'a' + i));
        ASSERT_TRUE(CreateDirectoryW(ExtendedLengthPath(path).c_str(), nullptr)) << GetLastError();
    }
    path += L"\\data.bin";
    ASSERT_GT(path.size(), 300u);
    {
        // Gets the plain path, so the stream itself has to cope with the length. The block closes
        // it before the file is opened again.
        TFileStream stream(path, fmCreate);
        stream.WriteBuffer(Bytes("hello world"));
        EXPECT_EQ(stream.Size(), 11);
        stream.SetSize(5);
        // The position was 11 and is pulled back to the new end.
        EXPECT_EQ(stream.Position(), 5);
        stream.Seek(0, TSeekOrigin::End);
        stream.WriteBuffer(Bytes("!"));
    }
    TFileStream stream(path, fmOpenReadWrite);
    EXPECT_EQ(stream.ReadToEnd(), Bytes("hello!"));
    stream.SetPosition(1);
    std::array<std::byte, 3> three{};
    stream.ReadBuffer(three);
    EXPECT_EQ(std::vector<std::byte>(three.begin(), three.end()), Bytes("ell"));
    // The read of three bytes from 1 ended at 4, so one back is 3. Ten back from there would be
    // negative and raises.
    EXPECT_EQ(stream.Seek(-1, TSeekOrigin::Current), 3);
    EXPECT_THROW(stream.Seek(-10, TSeekOrigin::Current), EStreamError);
    // Two of the six bytes are left, fewer than the three wanted.
    stream.SetPosition(4);
    EXPECT_THROW(stream.ReadBuffer(three), EReadError);
    EXPECT_EQ(ExtendedLengthPath(L"C:\\short"), L"C:\\short");
    // For a network path the two leading backslashes give way to the UNC prefix: 8 characters of
    // prefix and 7 of server name make the 15 compared.
    EXPECT_EQ(ExtendedLengthPath(L"\\\\server\\share\\" + std::wstring(260, L'x')).substr(0, 15),
              L"\\\\?\\UNC\\server\\");
}

TEST(FileStreamTest, ModesShareAndFail)
{
    const TTempFolder folder;
    const std::wstring path = folder / L"shared.txt";
    // The temporary closes at the end of the statement, so it does not block the opens below.
    TFileStream(path, fmCreate).WriteBuffer(Bytes("x"));

    // The second open succeeds only if each side's share mode permits the other's access. In the
    // third case the first stream denies writing and the second asks for it.
    const struct {
        TFileMode first, second;
        bool secondOpens;
    } cases[] = {
        {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone, false},
        {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
        {fmOpenRead, fmOpenRead, false}, // no share bits: nobody else
    };
    for (const auto& [first, second, secondOpens] : cases) {
        TFileStream held(path, first);
        bool opened = true;
        try {
            TFileStream other(path, second);
        } catch (const EFileStreamError&) {
            opened = false;
        }
        EXPECT_EQ(opened, secondOpens) << std::hex << first << L" then " << second;
    }

    try {
        TFileStream missing(folder / L"missing.txt", fmOpenRead);
        FAIL();
    } catch (const EFileStreamError& error) {
        EXPECT_EQ(error.ClassName(), L"EFOpenError");
        EXPECT_TRUE(error.Message().starts_with(L"Cannot open file \"" + folder.Path())) << error.Message();
    }
    // The file exists by now, and fmExclusive insists on creating it.
    EXPECT_THROW(TFileStream(path, fmCreate | fmExclusive), EFCreateError);
    EXPECT_THROW(TFileStream(folder / L"no\\such\\folder.txt", fmCreate), EFCreateError);
    // Writing to a stream opened for reading is a system failure, not a silent short write.
    TFileStream readOnly(path, fmOpenRead);
    EXPECT_THROW(readOnly.WriteBuffer(Bytes("y")), EOSError);
}

TEST(MemoryStreamTest, GrowsSeeksCopiesAndGoesToFiles)
{
    TMemoryStream memory;
    memory.SetPosition(3); // beyond the end: the gap is filled with zeros by the next write
    memory.WriteBuffer(Bytes("ab"));
    EXPECT_EQ(memory.Bytes(), Bytes(std::string_view("\0\0\0ab", 5)));
    memory.SetSize(4);
    EXPECT_EQ(memory.Position(), 4);
    std::array<std::byte, 2> two{};
    memory.SetPosition(3);
    // Read may deliver less than asked: from position 3 of 4 only one byte remains. ReadBuffer
    // raises in such a case.
    EXPECT_EQ(memory.Read(two.data(), 2), 1u);
    EXPECT_THROW(memory.ReadBuffer(two), EReadError);
    EXPECT_THROW(memory.SetPosition(-1), EStreamError);

    TMemoryStream source(Bytes("0123456789"));
    TMemoryStream target;
    source.SetPosition(7);
    // The source stood at 7, yet all ten bytes arrive. The next copy takes three from position 2
    // and appends 234.
    EXPECT_EQ(target.CopyFrom(source, 0), 10); // 0: all of it, from the start
    source.SetPosition(2);
    EXPECT_EQ(target.CopyFrom(source, 3), 3);
    EXPECT_EQ(target.Bytes(), Bytes("0123456789234"));

    const TTempFolder folder;
    target.SaveToFile(folder / L"memory.bin");
    TMemoryStream loaded;
    loaded.LoadFromFile(folder / L"memory.bin");
    EXPECT_EQ(loaded.Bytes(), target.Bytes());
    EXPECT_EQ(loaded.Position(), 0);
}

} // namespace zub
