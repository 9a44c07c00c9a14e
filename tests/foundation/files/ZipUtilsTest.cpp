#include "foundation/files/ZipUtils.h"

#include "foundation/files/Directories.h"
#include "foundation/files/FileFixture.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/ZipFile.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

std::vector<std::byte> Bytes(std::string_view pText)
{
    const auto* begin = reinterpret_cast<const std::byte*>(pText.data());
    return {begin, begin + pText.size()};
}

/// An archive with a folder entry named like the file asked for, the file itself below a folder, and another file.
std::wstring MakePackage(const TFileScratch& pScratch)
{
    std::wstring archive = pScratch / L"package.zip";
    TZipFile zip(archive, TZipOpenMode::zmCreate);
    zip.AddFolder(L"core.xml/");
    zip.AddBytes(L"docProps/core.xml", Bytes("<core/>"));
    zip.AddBytes(L"word/document.xml", Bytes("<document/>"));
    zip.Close();
    return archive;
}

TEST(ZipUtilsTest, ExtractsTheFirstFileOfThatNameIntoAFolderItMakes)
{
    const TFileScratch scratch;
    const std::wstring archive = MakePackage(scratch);
    const std::wstring target = scratch / L"out\\deeper";

    const std::wstring extracted = ExtractFileFromZip(archive, target, L"CORE.XML", false);

    EXPECT_EQ(extracted, target + L"\\core.xml");
    EXPECT_EQ(ReadFileBytes(extracted), Bytes("<core/>"));
    // With the stored path the file lies below the target folder, and the path returned is where it lies.
    const std::wstring withPath = ExtractFileFromZip(archive, target, L"core.xml", true);
    EXPECT_EQ(withPath, target + L"\\docProps\\core.xml");
    EXPECT_TRUE(FileExistsLong(withPath));
}

TEST(ZipUtilsTest, ANameTheArchiveLacksExtractsNothing)
{
    const TFileScratch scratch;
    const std::wstring archive = MakePackage(scratch);
    EXPECT_EQ(ExtractFileFromZip(archive, scratch / L"out", L"app.xml", false), L"");
    EXPECT_FALSE(FileExistsLong(scratch / L"out\\app.xml"));
    // A file that is no archive raises for the caller to handle.
    Touch(scratch / L"plain.docx", L"not a zip");
    EXPECT_THROW(ExtractFileFromZip(scratch / L"plain.docx", scratch / L"out", L"core.xml", false), EZipException);
}

TEST(ZipUtilsTest, FindsTheEntryOfADiskPathByTheFormAsked)
{
    const TFileScratch scratch;
    const std::wstring archive = scratch / L"find.zip";
    {
        TZipFile zip(archive, TZipOpenMode::zmCreate);
        zip.AddBytes(L"a.txt", Bytes("1"));
        zip.AddBytes(L"Docs/a.txt", Bytes("2"));
        zip.AddBytes(L"C/Docs/a.txt", Bytes("3"));
        zip.Close();
    }
    const TZipFile zip(archive, TZipOpenMode::zmRead);
    const struct {
        bool withPath, withDrive;
        const wchar_t* expected;
    } cases[] = {{false, false, L"a.txt"}, {true, false, L"Docs/a.txt"}, {false, true, L"C/Docs/a.txt"}};
    for (const auto& [withPath, withDrive, expected] : cases) {
        const int index = FindFileInZip(zip, L"C:\\Docs\\A.TXT", withPath, withDrive);
        ASSERT_GE(index, 0) << withPath << withDrive;
        EXPECT_EQ(zip.Entry(static_cast<size_t>(index)).Name, expected);
    }
    EXPECT_EQ(FindFileInZip(zip, L"C:\\Other\\b.txt", true, false), -1);
}

} // namespace
} // namespace zub
