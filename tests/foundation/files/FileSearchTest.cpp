#include "foundation/files/FileSearch.h"
#include "FileFixture.h"
#include "foundation/files/MemoryMappedFile.h"
#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Stream.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using TBytes = std::vector<std::byte>;

TBytes Bytes(std::string_view pText)
{
    return TBytes(reinterpret_cast<const std::byte*>(pText.data()),
                  reinterpret_cast<const std::byte*>(pText.data()) + pText.size());
}

TBytes Utf16(std::wstring_view pText, bool pBigEndian)
{
    TBytes bytes;
    for (const wchar_t c : pText) {
        bytes.push_back(static_cast<std::byte>(pBigEndian ? c >> 8 : c & 0xFF));
        bytes.push_back(static_cast<std::byte>(pBigEndian ? c & 0xFF : c >> 8));
    }
    return bytes;
}

TBytes Joined(std::initializer_list<TBytes> pParts)
{
    TBytes all;
    for (const TBytes& part : pParts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

constexpr TOpenMode cModes[] = {TOpenMode::omStream, TOpenMode::omMMFile};

TEST(FileSearchTest, FindsTrueOffsetsInEveryEncodingAndMode)
{
    TFileScratch scratch;
    const std::wstring word = L"Gr\u00FC\u00DFe";
    // ANSI (code page 1252 here) without mark; UTF-8, UTF-16 LE and BE with theirs; UTF-16 LE without mark, found
    // by the second pass.
    const struct {
        const wchar_t* name;
        TBytes content;
        int64_t expected;
    } files[] = {
        {L"ansi.txt", Joined({Bytes("say "), Bytes("Gr\xFC\xDF"), Bytes("e!")}), 4},
        {L"utf8.txt", Joined({Bytes("\xEF\xBB\xBFsay "), Bytes("Gr\xC3\xBC\xC3\x9F"), Bytes("e!")}), 7},
        {L"le.txt", Joined({Bytes("\xFF\xFE"), Utf16(L"say " + word, false)}), 2 + 8},
        {L"be.txt", Joined({Bytes("\xFE\xFF"), Utf16(L"say " + word, true)}), 2 + 8},
        {L"le-nomark.txt", Utf16(L"say " + word, false), 8},
        {L"absent.txt", Bytes("nothing to see"), -1},
        {L"empty.txt", {}, -1},
        {L"short.txt", Bytes("A"), -1},
    };
    for (const auto& [name, content, expected] : files) {
        ReplaceFileBytes(scratch / name, content);
        for (const TOpenMode mode : cModes)
            EXPECT_EQ(TFileSearch::Search(word, scratch / name, mode), expected)
                << ToUtf8(name) << " mode " << static_cast<int>(mode);
    }
    // Case counts; an empty pattern gives 0 without opening anything.
    EXPECT_EQ(TFileSearch::Search(L"gr\u00FC\u00DFe", scratch / L"ansi.txt", TOpenMode::omStream), -1);
    EXPECT_EQ(TFileSearch::Search(L"", scratch / L"missing.txt", TOpenMode::omStream), 0);
    EXPECT_THROW(TFileSearch::Search(L"x", scratch / L"missing.txt", TOpenMode::omStream), EException);
    EXPECT_THROW(TFileSearch::Search(L"x", scratch / L"missing.txt", TOpenMode::omMMFile), EException);
}

/// A pattern that the ANSI code page cannot hold is not searched as "?" bytes, which would match other text.
TEST(FileSearchTest, PatternsBeyondTheCodePageSkipTheAnsiPass)
{
    TFileScratch scratch;
    const std::wstring chinese = L"\u4E2D\u6587";
    ReplaceFileBytes(scratch / L"mixed.txt", Joined({Bytes("x??y "), Utf16(chinese, false)}));
    for (const TOpenMode mode : cModes)
        EXPECT_EQ(TFileSearch::Search(chinese, scratch / L"mixed.txt", mode), 5) << static_cast<int>(mode);
}

TEST(FileSearchTest, FindsMatchesAcrossThe32MiBSteps)
{
    TFileScratch scratch;
    constexpr size_t size = TFileSearch::cWindowSize + 1024 * 1024;
    const std::string pattern = "needle-across-the-seam";
    for (const int64_t at : {int64_t{TFileSearch::cWindowSize} - 7, int64_t{TFileSearch::cWindowSize} + 70000,
                             int64_t{size} - static_cast<int64_t>(pattern.size())}) {
        TBytes content(size, std::byte{'.'});
        std::memcpy(content.data() + at, pattern.data(), pattern.size());
        ReplaceFileBytes(scratch / L"large.txt", content);
        for (const TOpenMode mode : cModes)
            EXPECT_EQ(TFileSearch::Search(FromUtf8(pattern), scratch / L"large.txt", mode), at)
                << at << " mode " << static_cast<int>(mode);
    }
}

/// Records the largest read, to show that a stream is read in 32 MiB chunks.
class TCountingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    size_t Read(void* pBuffer, size_t pCount) override
    {
        fLargestRead = std::max(fLargestRead, pCount);
        ++fReads;
        return TMemoryStream::Read(pBuffer, pCount);
    }
    size_t fLargestRead = 0, fReads = 0;
};

TEST(FileSearchTest, StreamsAreReadIn32MiBChunksFromTheirPosition)
{
    const TBytes pattern = Bytes("abc");
    TBytes content(2 * TFileSearch::cWindowSize + 5, std::byte{'x'});
    std::memcpy(content.data() + size_t{2} * TFileSearch::cWindowSize + 1, "abc", 3);
    TCountingStream stream(content);
    const TSkipArray skip = TFileSearch::SkipTable(pattern);
    EXPECT_EQ(TFileSearch::Search(pattern, stream, skip), 2 * int64_t{TFileSearch::cWindowSize} + 1);
    EXPECT_EQ(stream.fLargestRead, TFileSearch::cWindowSize);
    EXPECT_LE(stream.fReads, 4u);
    // From the current position: an earlier match is not seen.
    std::memcpy(content.data() + 10, "abc", 3);
    TCountingStream again(content);
    again.SetPosition(11);
    EXPECT_EQ(TFileSearch::Search(pattern, again, skip), 2 * int64_t{TFileSearch::cWindowSize} + 1);
}

/// Horspool steps over the bytes it need not compare: pages it would never touch are made unreadable, and the
/// search over them neither faults nor misses the match behind them.
TEST(FileSearchTest, SkipsBytesItNeedNotCompare)
{
    constexpr size_t page = 4096, pages = 9;
    auto* block =
        static_cast<std::byte*>(VirtualAlloc(nullptr, page * pages, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'a', page * pages);
    // The pattern is two pages of "x" ending in "yz": while no byte matches, each step is the whole pattern, so only
    // the last byte of every second page is read.
    TBytes pattern(2 * page, std::byte{'x'});
    pattern[2 * page - 2] = std::byte{'y'};
    pattern[2 * page - 1] = std::byte{'z'};
    std::memcpy(block + 8 * page, pattern.data() + page, page); // the pattern's second half fills the last page
    std::memset(block + 7 * page, 'x', page);                   // and its first half the page before
    DWORD old = 0;
    for (size_t i = 0; i < 6; i += 2)
        ASSERT_TRUE(VirtualProtect(block + i * page, page, PAGE_NOACCESS, &old));
    const TSkipArray skip = TFileSearch::SkipTable(pattern);
    EXPECT_EQ(skip[static_cast<uint8_t>('a')], static_cast<int32_t>(2 * page));
    EXPECT_EQ(skip[static_cast<uint8_t>('y')], 1);
    EXPECT_EQ(TFileSearch::Search(pattern, block, page * pages, skip), static_cast<int64_t>(7 * page));
    VirtualFree(block, 0, MEM_RELEASE);

    const TBytes small = Bytes("ab");
    EXPECT_EQ(TFileSearch::Search({}, reinterpret_cast<const std::byte*>("x"), 1, TFileSearch::SkipTable({})), 0);
    EXPECT_EQ(TFileSearch::Search(small, reinterpret_cast<const std::byte*>("a"), 1, TFileSearch::SkipTable(small)),
              -1);
    EXPECT_EQ(TFileSearch::Search(small, reinterpret_cast<const std::byte*>("aab"), 3, TFileSearch::SkipTable(small)),
              1);
}

/// A mapped window over memory that cannot be read, as a view over a medium that went away.
class TVanishedWindow final : public IReadOnlyMemoryMappedFile {
public:
    explicit TVanishedWindow(const std::byte* pBytes) : fBytes(pBytes) {}
    int64_t GetSize() const override { return 4096; }
    uint32_t GetActualWindowSize() const override { return 4096; }
    bool GetEOF() const override { return false; }
    const std::byte* GetWindowPointer() const override { return fBytes; }
    bool GetReadOnly() const override { return true; }
    bool GetOperationsTerminated() const override { return false; }
    void TerminateOperations() override {}
    int64_t GetWindowPosition() const override { return 0; }
    uint32_t GetWindowSize() const override { return 4096; }
    bool GetAutoAlignOffset() const override { return true; }
    THandleStream* GetFileStream() const override { return nullptr; }
    void SetWindowPosition(int64_t) override {}
    void SetWindowSize(uint32_t) override {}
    void SetAutoAlignOffset(bool) override {}

private:
    const std::byte* fBytes;
};

TEST(FileSearchTest, AMappedWindowThatCannotBeReadRaises)
{
    auto* page = static_cast<std::byte*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(page, nullptr);
    TVanishedWindow window(page);
    const TBytes pattern = Bytes("abc");
    EXPECT_THROW(TFileSearch::Search(pattern, window, TFileSearch::SkipTable(pattern)), EAccessViolation);
    VirtualFree(page, 0, MEM_RELEASE);
}

} // namespace
} // namespace zub
