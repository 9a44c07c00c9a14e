/*
 * Checks what GetColumnText and GetColumnValue return for a path, using real files in a scratch
 * folder, the host's own tools and a fake shell. Columns that come from the path or the file are
 * tested without the fake. The other tests create a TFakeColumnShell before the first query, fill
 * it with values keyed by path and property key, and read its fAsked record to learn whether the
 * shell was consulted. One test switches the OS flags, so the fixture sets them again after each
 * test.
 */
#include "enumerators/FileInformationColumns.h"

#include "enumerators/OfficeDocumentProperties.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/OsFlags.h"
#include "foundation/core/System.h"
#include "foundation/files/FileFixture.h"
#include "foundation/text/DateUtils.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/ZipFile.h"
#include "support/FakeColumnShell.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using enum TViewType;

// The format id half of a shell property key. With property ids 12, 13 and 14 the tests feed it
// the size, the attributes and the last change.
constexpr GUID cStorage = {0xB725F130, 0x47EF, 0x101A, {0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC}};

// The content is only the letter x, so printf finds no format sign and no quote in it. With size 0
// the format is empty, and the redirection still creates the file.
void WriteSized(const std::wstring& pPath, size_t pSize)
{
    const std::string bytes(pSize, 'x');
    Host({"/bin/sh", "-c", "printf '" + bytes + "' > '" + HostPath(pPath) + "'"});
    ASSERT_EQ(GetFileSizeLong(pPath), static_cast<int64_t>(pSize));
}

/// The first word a host tool prints for a file.
std::wstring HostDigest(const char* pTool, const std::wstring& pPath)
{
    // The digest tools print the digest, a blank and the file name, so the cut at the first blank
    // leaves the digest. Output without a blank is returned whole.
    const std::string output = Host({pTool, HostPath(pPath)});
    return FromUtf8(output.substr(0, output.find(' ')));
}

class FileInformationColumnsTest : public testing::Test {
protected:
    // The flags outlive a test. Setting them here also covers a test that an assertion ended
    // early.
    void TearDown() override { SetOsFlagsForTests(true, true, true); }
    TFileScratch fScratch;
};

TEST_F(FileInformationColumnsTest, CheapColumnsComeFromThePathAndTheFile)
{
    // The CD size is the length rounded up to whole blocks of 2048 bytes: 1 byte takes 2048 and
    // 2049 bytes take 4096, while an empty file takes none.
    const struct {
        size_t size;
        const wchar_t* cdSize;
    } sizes[] = {{0, L"0"}, {1, L"2048"}, {2048, L"2048"}, {2049, L"4096"}};
    for (const auto& [size, cdSize] : sizes) {
        const std::wstring path = fScratch / (L"file" + std::to_wstring(size) + L".bin");
        WriteSized(path, size);
        EXPECT_EQ(GetColumnText(path, vt_CDSize), cdSize) << size;
        // Neither an uncompressed nor an empty file saves any space.
        EXPECT_EQ(GetColumnText(path, vt_CompressionRate), L"0") << size;
    }
    const std::wstring path = fScratch / L"Report.final.txt";
    Touch(path);
    // The directory level counts backslashes after the first three characters, the drive root, and
    // adds one. For C:\a\b.txt one backslash remains, which gives 2.
    const struct {
        TViewType viewType;
        std::wstring expected;
    } cases[] = {
        {vt_Name, L"Report.final.txt"},
        {vt_FullPath, path},
        {vt_Extension, L".txt"},
        {vt_PathWithoutName, fScratch.Path() + L"\\"},
        {vt_Files, L"1"},
        {vt_PathLength, std::to_wstring(path.size())},
        {vt_DirLevel, std::to_wstring(std::count(path.begin() + 3, path.end(), L'\\') + 1)},
        {vt_Hardlinks, L"1"},
        {vt_ADS, L"0"},
    };
    for (const auto& [viewType, expected] : cases)
        EXPECT_EQ(GetColumnText(path, viewType), expected) << ToUtf8(EnumName(viewType));

    // A real second name; a file that is not there has no count at all.
    ASSERT_TRUE(CreateHardLinkW((fScratch / L"second.txt").c_str(), path.c_str(), nullptr));
    EXPECT_EQ(GetColumnText(path, vt_Hardlinks), L"2");
    EXPECT_EQ(GetColumnText(fScratch / L"missing.txt", vt_Hardlinks), L"");
    // All 64 bits set is the mark for a file that has no FRN. Unlike the hard link count, this
    // column then shows a number and not an empty text.
    EXPECT_NE(GetColumnText(path, vt_FRN), std::to_wstring(~uint64_t{0}));
    EXPECT_EQ(GetColumnText(fScratch / L"missing.txt", vt_FRN), std::to_wstring(~uint64_t{0}));
}

TEST_F(FileInformationColumnsTest, HashesEqualWhatTheHostComputes)
{
    // Both sides hash the bytes on disk, so the encoding that Touch chooses for the accented
    // letter does not affect the comparison.
    const std::wstring path = fScratch / L"content.bin";
    Touch(path, L"The quick brown fox jumps over the lazy dog\r\n\u00E9");
    EXPECT_EQ(GetColumnText(path, vt_MD5), HostDigest("md5sum", path));
    EXPECT_EQ(GetColumnText(path, vt_SHA256), HostDigest("sha256sum", path));
}

TEST_F(FileInformationColumnsTest, VersionIsTheProductVersionOfARealProgram)
{
    // The program itself, whose version resource the build writes from the project's version.
    EXPECT_EQ(GetColumnText(TSystem::GetExecutableDir() + L"\\..\\Brisklocate.exe", vt_Version), ZUB_VERSION_TEXT);
    EXPECT_EQ(GetColumnText(fScratch / L"missing.exe", vt_Version), L"");
}

TEST_F(FileInformationColumnsTest, ViewTypesWithoutAValueRaise)
{
    for (const TViewType viewType : {vt_Percent, vt_Wasted, vt_CurrentDate, vt_LongHintText}) {
        // A try block is used because the message is checked too. The failure line is reached only
        // when no exception was raised.
        try {
            GetColumnValue(fScratch / L"x.txt", viewType);
            ADD_FAILURE() << ToUtf8(EnumName(viewType));
        } catch (const EInvalidArgumentValue& error) {
            EXPECT_NE(error.Message().find(L"There is no matching PID for the passed TViewType"), std::wstring::npos);
        }
    }
}

TEST_F(FileInformationColumnsTest, ShellColumnsAreAskedOfTheShellAndFailuresAreEmpty)
{
    TFakeColumnShell shell;
    const std::wstring path = fScratch / L"a.txt";
    const TDateTime utc = 45000.5;
    shell.SetDetail(path, {cStorage, 12}, uint64_t{1234});
    // 0x21 is read-only (0x01) plus archive (0x20), hence the text RA.
    shell.SetDetail(path, {cStorage, 13}, int64_t{0x21});
    shell.SetDetail(path, {cStorage, 14}, TColumnDate{utc});
    shell.SetDetail(path, {cFmtIdSummaryInformation, cPidAuthor}, std::vector<std::wstring>{L"Ann", L"", L"Bob"});

    EXPECT_EQ(GetColumnText(path, vt_Size), L"1234");
    EXPECT_EQ(GetColumnText(path, vt_Attributes), L"RA");
    // The shell delivers the date in UTC and the column holds local time.
    EXPECT_EQ(GetColumnValue(path, vt_LastChange), TColumnValue(TColumnDate{TDateUtils::UTCToLocal(utc)}));
    // For a file the average is its own size, held as a floating-point value. Without an answer
    // from the shell it is null, not zero.
    EXPECT_EQ(GetColumnValue(path, vt_AverageFileSize), TColumnValue(1234.0));
    // Columns the shell cannot answer are empty, not errors.
    EXPECT_EQ(GetColumnText(path, vt_CreationDate), L"");
    EXPECT_EQ(GetColumnText(path, vt_Alloc), L"");
    EXPECT_TRUE(IsNull(GetColumnValue(fScratch / L"other.txt", vt_AverageFileSize)));

    // Office columns go to the shell only for names of office documents.
    Touch(fScratch / L"Plan.docx");
    shell.SetDetail(fScratch / L"Plan.docx", {cFmtIdSummaryInformation, cPidAuthor},
                    std::vector<std::wstring>{L"Ann", L"Bob"});
    // Forgets the questions asked so far, so that the empty record below speaks for notes.txt
    // alone.
    shell.fAsked.clear();
    EXPECT_EQ(GetColumnText(fScratch / L"notes.txt", vt_OfficeAuthor), L"");
    EXPECT_TRUE(shell.fAsked.empty());
    EXPECT_EQ(GetColumnText(fScratch / L"Plan.docx", vt_OfficeAuthor), L"Ann, Bob");
}

TEST_F(FileInformationColumnsTest, BeforeVistaOfficeColumnsReadTheDocumentItself)
{
    TFakeColumnShell shell;
    SetOsFlagsForTests(false, false, false);
    const std::wstring document = fScratch / L"Plan.xlsx";
    {
        TZipFile zip(document, TZipOpenMode::zmCreate);
        // The namespace URIs are made up, so only a reader that does not insist on the official
        // ones finds these elements.
        const std::string core = "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\" xmlns:dcterms=\"t\">"
                                 "<dc:creator>Ann</dc:creator><dcterms:modified>2015-03-04T12:34:56Z</dcterms:modified>"
                                 "</cp:coreProperties>";
        const auto* bytes = reinterpret_cast<const std::byte*>(core.data());
        zip.AddBytes(L"docProps/core.xml", {bytes, bytes + core.size()});
        // A zip archive's directory stands at its end, so the archive must be finished before a
        // column reads it.
        zip.Close();
    }
    EXPECT_EQ(GetColumnText(document, vt_OfficeAuthor), L"Ann");
    // The third field is the day of the week, left at 0; the 4 after it is the day of the month.
    SYSTEMTIME utc{2015, 3, 0, 4, 12, 34, 56, 0};
    EXPECT_EQ(GetColumnValue(document, vt_OfficeLastSaveDate),
              TColumnValue(TColumnDate{TDateUtils::UTCToLocal(SystemTimeToDateTime(utc))}));
    EXPECT_TRUE(shell.fAsked.empty());
    Touch(fScratch / L"notes.txt");
    EXPECT_EQ(GetColumnText(fScratch / L"notes.txt", vt_OfficeLastSaveDate), L"");
}

TEST_F(FileInformationColumnsTest, DescriptionIsCommentTitleOrFileDescriptionOrTheTranslatedSid)
{
    TFakeColumnShell shell;
    const std::wstring both = fScratch / L"both.txt", titled = fScratch / L"titled.txt";
    // The first file has both strings and must show the comment; the second has only a title,
    // which then takes its place.
    shell.SetItemString(both, {cFmtIdSummaryInformation, 6}, L"the comment");
    shell.SetItemString(both, {cFmtIdSummaryInformation, 2}, L"the title");
    shell.SetItemString(titled, {cFmtIdSummaryInformation, 2}, L"the title");
    EXPECT_EQ(GetColumnText(both, vt_Description), L"the comment");
    EXPECT_EQ(GetColumnText(titled, vt_Description), L"the title");

    // A recycle-bin folder is named after its user's SID.
    const std::wstring everyone = GetColumnText(L"C:\\$Recycle.Bin\\S-1-1-0", vt_Description);
    EXPECT_TRUE(everyone.starts_with(L"Translated SID: ")) << ToUtf8(everyone);
    EXPECT_NE(everyone.find(L"Everyone"), std::wstring::npos) << ToUtf8(everyone);
    EXPECT_EQ(GetColumnText(L"C:\\$Recycle.Bin\\S-1-nothing", vt_Description), L"");
}

} // namespace
} // namespace zub
