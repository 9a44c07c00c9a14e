/*
 * These tests check that a file's bytes are replaced as a whole or left as they were, and that
 * reading returns what was written. They work in a scratch folder and cover a read-only target,
 * missing files and folders, and paths longer than MAX_PATH.
 */
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Stream.h"

namespace zub {

namespace {

std::string Text(const std::vector<std::byte>& pBytes)
{
    // The length is passed along, so zero bytes do not end the text.
    return std::string(reinterpret_cast<const char*>(pBytes.data()), pBytes.size());
}

size_t FileCount(const std::wstring& pFolder)
{
    size_t count = 0;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((pFolder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do
        count += data.cFileName[0] != L'.';
    while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

} // namespace

TEST(FileBytesTest, ReplacesCompletelyOrNotAtAll)
{
    TScratchFolder folder;
    const std::wstring path = folder.File(L"data.txt");
    ReplaceFileBytes(path, AsBytes("first"));
    ReplaceFileBytes(path, AsBytes("second, longer"));
    EXPECT_EQ(Text(ReadFileBytes(path)), "second, longer");

    // A read-only file is refused; it keeps its content and no draft is left behind.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_THROW(ReplaceFileBytes(path, AsBytes("third")), EFCreateError);
    EXPECT_EQ(Text(ReadFileBytes(path)), "second, longer");
    EXPECT_EQ(FileCount(folder.Path()), 1u);
    // Windows does not delete read-only files, so the attribute is taken off again.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_THROW(ReplaceFileBytes(folder.File(L"missing\\data.txt"), AsBytes("x")), EFCreateError);
    EXPECT_THROW(ReadFileBytes(folder.File(L"missing.txt")), EFileStreamError);

    // Paths beyond MAX_PATH work too.
    std::wstring deep = folder.Path();
    for (int i = 0; i < 6; ++i) {
        // Each level adds 51 characters, so six levels add 306 and pass the limit whatever the
        // scratch folder's length.
        deep += L"\\" + std::wstring(50, static_cast<wchar_t>(L'a' + i));
        ASSERT_TRUE(CreateDirectoryW(ExtendedLengthPath(deep).c_str(), nullptr));
    }
    const std::wstring longPath = deep + L"\\file.txt";
    ASSERT_GT(longPath.size(), 300u);
    ReplaceFileBytes(longPath, AsBytes("deep"));
    EXPECT_EQ(Text(ReadFileBytes(longPath)), "deep");
    // The system calls need the extended form, whereas ReplaceFileBytes and ReadFileBytes were
    // given the plain path. A directory must be empty to be removed, so the loop works from the
    // deepest one upwards, cutting the last name off each time.
    DeleteFileW(ExtendedLengthPath(longPath).c_str());
    for (int i = 0; i < 6; ++i) {
        RemoveDirectoryW(ExtendedLengthPath(deep).c_str());
        deep.resize(deep.rfind(L'\\'));
    }
}

} // namespace zub
