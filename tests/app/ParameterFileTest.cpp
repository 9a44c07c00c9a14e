/*
 * Checks that a command line written to a file comes back unchanged through TParameterFile::Take,
 * and that taking removes the file whether its content is accepted or refused. The two helpers go
 * to the bytes directly, so that neither Write nor Take has to vouch for the other. Each test
 * keeps to one path in its own scratch folder. Later steps rely on an earlier Take having freed
 * that path.
 */
#include "app/ParameterFile.h"

#include "foundation/files/Directories.h"
#include "foundation/files/FileFixture.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// Returns void because ASSERT_NE can only be used in such a function. CREATE_ALWAYS replaces
// whatever file has the name.
void WriteBytes(const std::wstring& pPath, std::string_view pBytes)
{
    const HANDLE file = CreateFileW(pPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, pBytes.data(), static_cast<DWORD>(pBytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadBytes(const std::wstring& pPath)
{
    const HANDLE file = CreateFileW(pPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    // One read of at most 70000 bytes; the buffer is then cut to the number really read.
    std::string bytes(70000, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

TEST(ParameterFileTest, WrittenAsUtf8WithMarkAndTakenOnce)
{
    TFileScratch scratch;
    const std::wstring path = scratch / L"parameters";
    // The folder name mixes a dollar sign, an umlaut and Chinese characters, so a detour through a
    // single Western code page would show.
    const std::wstring commandLine = L"\"C:\\Brisklocate.exe\" /LIMITTODIR \"C:\\$D\u00e4ta \u4e2d\u6587\"";
    ASSERT_TRUE(TParameterFile::Write(path, commandLine));
    EXPECT_TRUE(ReadBytes(path).starts_with("\xEF\xBB\xBF\"C:\\Brisklocate.exe\""));
    EXPECT_EQ(TParameterFile::Take(path), commandLine);
    EXPECT_FALSE(FileExistsLong(path));
    // With the file gone, a second Take gives no value rather than an empty text.
    EXPECT_EQ(TParameterFile::Take(path), std::nullopt);
}

TEST(ParameterFileTest, TheReaderFindsTheEncoding)
{
    TFileScratch scratch;
    const std::wstring path = scratch / L"parameters";
    const struct {
        std::string_view bytes;
        const wchar_t* text;
    } cases[] = {
        {std::string_view("\xFF\xFE/\0x\0\xE4\0", 8), L"/x\u00e4"},
        {std::string_view("\xFE\xFF\0/\0x\0\xE4", 8), L"/x\u00e4"},
        {"/x\xC3\xA4\r\n", L"/x\u00e4"},
        // No mark and no valid UTF-8: the ANSI code page of the prefix (Windows-1252).
        {"/x\xE4", L"/x\u00e4"},
    };
    for (const auto& [bytes, text] : cases) {
        WriteBytes(path, bytes);
        EXPECT_EQ(TParameterFile::Take(path), std::wstring(text));
        EXPECT_FALSE(FileExistsLong(path));
    }
}

TEST(ParameterFileTest, OnlyAPlainFileOfACommandLinesLengthIsTaken)
{
    TFileScratch scratch;
    const std::wstring path = scratch / L"parameters";
    // The three bytes of the mark do not count towards the limit: mark plus cMaxCharacters letters
    // is taken, one letter more without a mark is refused.
    WriteBytes(path, "\xEF\xBB\xBF" + std::string(TParameterFile::cMaxCharacters, 'a'));
    EXPECT_EQ(TParameterFile::Take(path)->size(), TParameterFile::cMaxCharacters);
    WriteBytes(path, std::string(TParameterFile::cMaxCharacters + 1, 'a'));
    EXPECT_EQ(TParameterFile::Take(path), std::nullopt);
    EXPECT_FALSE(FileExistsLong(path)) << "a refused file goes as well";

    // A second name of another file: refused and removed, the other file untouched. (Symbolic links are refused by
    // their reparse point, which Wine does not show for the host's links.)
    const std::wstring target = scratch / L"target.txt";
    Touch(target, L"/INSTALL_AUTOSTART");
    ASSERT_TRUE(CreateHardLinkW(path.c_str(), target.c_str(), nullptr));
    EXPECT_EQ(TParameterFile::Take(path), std::nullopt);
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(FileExistsLong(target));

    // Works only because the Take above removed the link's name. A folder is refused too, but
    // unlike a file it stays.
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    EXPECT_EQ(TParameterFile::Take(path), std::nullopt);
    EXPECT_TRUE(LongPathDirectoryExists(path));
}

} // namespace
} // namespace zub
