/*
 * Tests the text writer on files and on a memory stream by comparing the exact bytes produced. The
 * file tests open the same path repeatedly to show when the encoding mark is written and when old
 * contents survive. The stream test uses a tiny buffer to show what is held back until the next
 * write or flush.
 */
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextWriter.h"

namespace zub {

namespace {

// Reads raw bytes with no decoding, so marks and line breaks stay visible.
std::string FileText(const std::wstring& pPath)
{
    const std::vector<std::byte> bytes = ReadFileBytes(pPath);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

TEST(TextWriterTest, MarksOnlyNewFilesAndAppends)
{
    TScratchFolder folder;
    const std::wstring path = folder.File(L"log.txt");
    {
        TTextWriter writer(path, true);
        writer.WriteLine(L"Gr\u00FC\u00DFe");
    }
    {
        // The file already has contents, so appending adds no second mark.
        TTextWriter writer(path, true);
        writer.Write(L"second");
        writer.Write(L'!');
        writer.Close();
        EXPECT_THROW(writer.Write(L"late"), EStreamError);
    }
    // The literal is split because the letter e is a hex digit and would otherwise become part of
    // the escape before it.
    EXPECT_EQ(FileText(path), "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                              "e\r\nsecond!");
    {
        // Without appending, the earlier contents are replaced.
        TTextWriter writer(path, false, TEncoding::Utf8(false));
        writer.SetNewLine(L"\n");
        writer.WriteLine(L"@echo off");
    }
    EXPECT_EQ(FileText(path), "@echo off\n");
    {
        TTextWriter writer(folder.File(L"utf16.txt"), false, TEncoding::Utf16LE());
        writer.Write(L"A");
    }
    EXPECT_EQ(FileText(folder.File(L"utf16.txt")), std::string("\xFF\xFE"
                                                               "A\0",
                                                               4));
    EXPECT_THROW(TTextWriter(folder.File(L"missing\\x.txt"), false), EFileStreamError);
}

TEST(TextWriterTest, BuffersWithoutSplittingSurrogatePairs)
{
    TMemoryStream stream;
    // Room for 16 characters: the 15 digits and letters plus the high surrogate fill it exactly.
    TTextWriter writer(stream, TEncoding::Utf8(false), 16);
    writer.Write(L"0123456789abcde\xD83D");
    // The high surrogate waits in the buffer: nothing broken has been written.
    EXPECT_EQ(stream.Size(), 15);
    writer.Write(L"\xDE00");
    writer.Flush();
    const auto& bytes = stream.Bytes();
    // Skips the 15 bytes already written; the completed pair follows as one character of four
    // bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 15, bytes.size() - 15), "\xF0\x9F\x98\x80");
    writer.SetAutoFlush(true);
    writer.Write(L"x");
    // 15 and 4 bytes plus this one make 20, with no call to Flush.
    EXPECT_EQ(stream.Size(), 20);
}

} // namespace zub
