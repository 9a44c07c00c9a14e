/*
 * Moves read-only mapped windows over real files and checks their position, size, content and end.
 * WriteBytes derives each byte from its offset, so a window mapped at the wrong place shows as
 * wrong bytes. Sizes are multiples of the system's allocation granularity, on which a mapped view
 * has to start.
 */
#include "FileFixture.h"

#include "foundation/files/MemoryMappedFile.h"
#include "platform/runtime/FaultGuard.h"

namespace zub {

namespace {

uint32_t Granularity()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
}

void WriteBytes(const std::wstring& pPath, size_t pSize)
{
    std::string bytes(pSize, '\0');
    for (size_t index = 0; index < pSize; ++index)
        bytes[index] = static_cast<char>(index * 7 + index / 65536);
    TFileStream stream(pPath, fmCreate);
    stream.WriteBuffer(bytes.data(), bytes.size());
}

} // namespace

TEST(MemoryMappedFileTest, WindowsWalkTheFileAndEndAtItsEnd)
{
    TFileScratch scratch;
    const uint32_t granularity = Granularity();
    const std::wstring path = scratch / L"data.bin";
    // Three units and a tail: a window of two units gives a full one, then one of a unit and 100
    // bytes.
    const size_t size = 3 * granularity + 100;
    WriteBytes(path, size);
    const auto file = TReadOnlyMemoryMappedFile::CreateNewInstance(path, false, 2 * granularity, false);
    std::vector<uint32_t> windows;
    uint64_t sum = 0;
    while (!file->GetEOF()) {
        windows.push_back(file->GetActualWindowSize());
        std::vector<unsigned char> copy(file->GetActualWindowSize());
        // Reading a mapped page can fault, so the bytes are copied out under guard first.
        ASSERT_TRUE(GuardedCopy(copy.data(), file->GetWindowPointer(), copy.size()));
        // Counts the bytes that match their offset; the total equals the file size only if none is
        // wrong or left out.
        for (size_t index = 0; index < copy.size(); ++index)
            sum += copy[index] == static_cast<unsigned char>((file->GetWindowPosition() + index) * 7 +
                                                             (file->GetWindowPosition() + index) / 65536);
        file->SetWindowPosition(file->GetWindowPosition() + file->GetWindowSize());
    }
    EXPECT_EQ(windows, (std::vector<uint32_t>{2 * granularity, granularity + 100}));
    EXPECT_EQ(sum, size);
    EXPECT_EQ(file->GetWindowPosition(), static_cast<int64_t>(size));

    // A position equal to the unaligned size is the end, not the tail again.
    file->SetWindowPosition(0);
    EXPECT_FALSE(file->GetEOF());
    file->SetWindowPosition(size);
    EXPECT_TRUE(file->GetEOF());

    file->SetWindowPosition(100);
    // Auto-alignment rounds 100 down to 0; with it off, the same position is refused.
    EXPECT_EQ(file->GetWindowPosition(), 0);
    file->SetAutoAlignOffset(false);
    EXPECT_THROW(file->SetWindowPosition(100), EInvalidArgumentValue);
    EXPECT_THROW(file->SetWindowSize(static_cast<uint32_t>(size + 1)), EInvalidArgumentValue);
}

TEST(MemoryMappedFileTest, EmptyMissingAndPreamble)
{
    TFileScratch scratch;
    // Windows cannot map a file of zero bytes, so this one must report its end at once, without an
    // error.
    WriteBytes(scratch / L"empty.bin", 0);
    const auto empty = TReadOnlyMemoryMappedFile::CreateNewInstance(scratch / L"empty.bin", true, 65536, true);
    EXPECT_TRUE(empty->GetEOF());
    EXPECT_EQ(empty->GetActualWindowSize(), 0u);
    EXPECT_THROW(TReadOnlyMemoryMappedFile::CreateNewInstance(scratch / L"missing.bin", false, 65536, false),
                 EFileStreamError);

    ASSERT_EQ(WriteTextFile(scratch / L"text.txt", L"abc", false), 0u);
    const auto text = TReadOnlyMemoryMappedFile::CreateNewInstance(scratch / L"text.txt", true, 65536, true);
    // The byte-order mark stays inside the first window, which starts at 0.
    EXPECT_EQ(text->GetWindowPosition(), 0);
    EXPECT_EQ(text->GetActualWindowSize(), 6u);
    EXPECT_EQ(std::memcmp(text->GetWindowPointer(),
                          "\xEF\xBB\xBF"
                          "abc",
                          6),
              0);
}

} // namespace zub
