// The log's file stream: folders made on opening, one byte-order mark over several runs, long paths, and the line
// readers with their CR rules.
#include <gtest/gtest.h>

#include "foundation/files/FileFixture.h"
#include "foundation/files/FileStreams.h"
#include "platform/runtime/Exception.h"

#include <fstream>

namespace zub {
namespace {

// Returns the file's raw bytes, byte-order mark and line ends included, so that a test can compare
// them exactly.
std::string Bytes(const std::wstring& pPath)
{
    TFileStream stream(pPath, fmOpenRead | fmShareDenyNone);
    const std::vector<std::byte> bytes = stream.ReadToEnd();
    // The length goes along with the pointer, so a zero byte does not cut the string short.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Replaces the whole file, since the stream is opened without append; this lets the line cases
// below reuse one path.
void WriteBytes(const std::wstring& pPath, std::string_view pBytes)
{
    TZubFileStream stream(pPath, false);
    stream.WriteAnsiString(pBytes);
}

TEST(FileStreamTest, ALogAppendedToKeepsOneMarkAndMakesItsFolders)
{
    TFileScratch scratch;
    const std::wstring path = scratch.Path() + L"\\new\\sub\\log.txt";
    {
        TZUBFileOperationLogFileStream log(path, true);
        log.WriteLogLine(L"");
        log.WriteLogLine(L"first \u00E4");
    }
    {
        // The second run finds a file that has its mark already; another one would show up before
        // "second" in the bytes compared below.
        TZUBFileOperationLogFileStream log(path, true);
        log.WriteLogLine(L"second");
        log.LogZippedFileEvent(L"C:\\a.txt");
        log.LogBuringFile(L"b.txt", 0);
        log.LogSkippedFileEvent(L"c.txt");
        EXPECT_EQ(log.AffectedFiles(), 2);
        EXPECT_EQ(log.FailedFiles(), 1);
    }
    EXPECT_EQ(Bytes(path), "\xEF\xBB\xBF\r\nfirst \xC3\xA4\r\nsecond\r\n\"C:\\a.txt\"\r\n\"b.txt\"\r\n"
                           "Operation canceled by user!\r\n");
    // Without append the file starts again; no sharing while it is open.
    TZubFileStream again(path, false);
    EXPECT_EQ(again.Size(), 0);
    EXPECT_THROW(TZubFileStream(path, true), EFileStreamError);
}

TEST(FileStreamTest, PathsBeyondTheOldLimitOpen)
{
    TFileScratch scratch;
    std::wstring folder = scratch.Path();
    // Each round adds 21 characters in a component of only 20, so the path passes 260 while each
    // name stays short. The folders do not exist yet; opening the stream for writing makes them.
    while (folder.size() < 260)
        folder += L"\\" + std::wstring(20, L'd');
    const std::wstring path = folder + L"\\log.txt";
    ASSERT_GT(path.size(), 250u);
    {
        TZubFileStream stream(path, true);
        stream.WriteWideStringLine(L"deep", false);
    }
    TZubFileStream stream(path, fmOpenRead);
    EXPECT_EQ(stream.ReadAnsiStringLine(), "deep");
}

TEST(FileStreamTest, LinesEndAtCrLfOrLfAndALoneCrStaysInTheLine)
{
    // The count is not the length of the text: a lone CR stays in the line but is not counted, so
    // "ab\rc" has four characters and counts 3. A last line without a line end, such as "two", is
    // still a line.
    const struct {
        const char* bytes;
        std::vector<std::pair<std::string, int>> lines;
    } cases[] = {
        {"ab\rc\r\n", {{"ab\rc", 3}}},
        {"x\r", {{"x\r", 1}}},
        {"\r\none\ntwo", {{"", 0}, {"one", 3}, {"two", 3}}},
        {"", {}},
    };
    TFileScratch scratch;
    const std::wstring path = scratch.Path() + L"\\lines.txt";
    for (const auto& [bytes, lines] : cases) {
        WriteBytes(path, bytes);
        TZubFileStream stream(path, fmOpenRead);
        for (const auto& [text, count] : lines) {
            std::string line;
            EXPECT_EQ(stream.ReadAnsiStringLine(line), count) << bytes;
            EXPECT_EQ(line, text) << bytes;
        }
        std::string rest;
        // The end gives -1, which tells it from an empty line with its count of 0.
        EXPECT_EQ(stream.ReadAnsiStringLine(rest), -1) << bytes;
    }
}

TEST(FileStreamTest, ReadLineSkipsTheMarkAndDecodesByTheEncoding)
{
    TFileScratch scratch;
    const std::wstring path = scratch.Path() + L"\\marked.txt";
    // The literal is split because a hex escape takes every hex digit that follows: the "e" would
    // become part of \x9F.
    WriteBytes(path, "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                     "e\r\nzwei");
    {
        TZubFileStream stream(path, fmOpenRead);
        std::wstring line;
        // Seven UTF-8 bytes for five characters, as ü and ß take two each; the mark and the CR LF
        // are not counted.
        EXPECT_EQ(stream.ReadLine(line), 7);
        EXPECT_EQ(line, L"Gr\u00FC\u00DFe");
        stream.ReadLine(line);
        EXPECT_EQ(line, L"zwei");
    }
    {
        TZubFileStream stream(path, fmOpenRead);
        stream.SetEncoding(TEncoding::Utf16BE());
        std::wstring line;
        // The file starts with the UTF-8 mark, so reading it as UTF-16 BE must raise instead of
        // returning garbled text.
        EXPECT_THROW(stream.ReadLine(line), EStreamError);
    }
    {
        TZubFileStream writer(path, false);
        writer.SetEncoding(TEncoding::Utf16LE());
        writer.WriteWideStringLine(L"wide", true);
    }
    TZubFileStream stream(path, fmOpenRead);
    stream.SetEncoding(TEncoding::Utf16LE());
    std::wstring line;
    // Here the count is 4, though UTF-16 holds these characters in eight bytes.
    EXPECT_EQ(stream.ReadLine(line), 4);
    EXPECT_EQ(line, L"wide");
    EXPECT_EQ(GetUTF8EncodingNoBOM().HasMark(), false);
    EXPECT_THROW(TZubFileStream(INVALID_HANDLE_VALUE), EFileStreamError);
}

} // namespace
} // namespace zub
