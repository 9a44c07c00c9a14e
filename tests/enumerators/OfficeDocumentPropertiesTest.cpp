/*
 * Checks how the author and the last save time are read from compound and packaged Office
 * documents. Some tests use shared sample files and are skipped when these are absent; the others
 * build small zip packages or damaged files in a scratch folder. A package's core.xml is extracted
 * below a common extraction folder, so the tests also cover readers running side by side and what
 * Finalize may remove. Finalize runs after each fixture test. Unreadable input has to give an
 * empty text or a zero time, not an exception.
 */
#include "enumerators/OfficeDocumentProperties.h"

#include "foundation/files/FileFixture.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/ZipFile.h"
#include "support/HostCommand.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zub {
namespace {

/// A UTC file time from its parts.
TZubFileTime Utc(WORD pYear, WORD pMonth, WORD pDay, WORD pHour, WORD pMinute, WORD pSecond)
{
    // The zero after the month is the day of the week, which SystemTimeToFileTime ignores.
    SYSTEMTIME time{pYear, pMonth, 0, pDay, pHour, pMinute, pSecond, 0};
    FILETIME fileTime{};
    SystemTimeToFileTime(&time, &fileTime);
    return fileTime;
}

std::wstring Sample(std::wstring_view pName)
{
    const std::wstring folder = test::SamplesFolder();
    return folder.empty() ? std::wstring() : folder + L"\\office\\" + std::wstring(pName);
}

class OfficeDocumentPropertiesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The skip in SetUp keeps the test body from running, so Sample is not used there with an
        // empty folder.
        if (test::SamplesFolder().empty())
            GTEST_SKIP() << "the shared office samples are not here";
    }
    void TearDown() override { TOfficeDocumentProperties::Finalize(); }
};

// Has the same clean-up but needs no samples, so its tests run everywhere.
class OfficeDocumentPropertiesPackageTest : public testing::Test {
protected:
    void TearDown() override { TOfficeDocumentProperties::Finalize(); }
};

TEST_F(OfficeDocumentPropertiesTest, ReadsTheAuthorsOfCompoundAndPackagedDocuments)
{
    const struct {
        const wchar_t* file;
        const wchar_t* author;
    } cases[] = {
        {L"SampleDoc.doc", L"Nick Burch"},
        {L"SampleSS.xls", L"Nick Burch"},
        {L"SampleDoc.docx", L"Nick Burch"},
        {L"SampleSS.xlsx", L"Nick Burch"},
        // A package without core properties and one whose core.xml declares entities: nothing, and no harm.
        {L"OPCCompliance_NoCoreProperties.xlsx", L""},
        {L"CorePropertiesHasEntities.ooxml", L""},
    };
    for (const auto& [file, author] : cases)
        EXPECT_EQ(TOfficeDocumentProperties::ReadDocumentProperty(Sample(file), cFmtIdSummaryInformation, cPidAuthor),
                  author)
            << ToUtf8(file);
    EXPECT_EQ(TOfficeDocumentProperties::ReadDocumentLastSaveTime(Sample(L"SampleDoc.docx")),
              Utc(2008, 1, 4, 9, 15, 0));
    // The compound document is the same document, saved at the same minute as its packaged twin says.
    EXPECT_EQ(TOfficeDocumentProperties::ReadDocumentLastSaveTime(Sample(L"SampleDoc.doc")), Utc(2008, 1, 4, 9, 15, 0));
}

TEST_F(OfficeDocumentPropertiesTest, TheEntitiesOfACorePropertiesFileAreNeverResolved)
{
    // The package's core.xml declares an external parameter entity; read as a package it gives nothing.
    const TFileScratch scratch;
    // The sample is copied under the extension of a packaged document before it is read.
    const std::wstring copy = scratch / L"entities.docx";
    ASSERT_TRUE(CopyFileW(Sample(L"CorePropertiesHasEntities.ooxml").c_str(), copy.c_str(), FALSE));
    EXPECT_EQ(TOfficeDocumentProperties::ReadOfficeOpenXmlCoreProperty(copy, cPidAuthor), L"");
    EXPECT_EQ(TOfficeDocumentProperties::ReadDocumentLastSaveTime(copy), TZubFileTime());
}

TEST_F(OfficeDocumentPropertiesPackageTest, ReadsAPackageZippedByAnOutsideTool)
{
    const TFileScratch scratch;
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('[Content_Types].xml', '<Types/>')\n"
        "    z.writestr('docProps/core.xml', '<?xml version=\"1.0\" encoding=\"UTF-8\"?>'\n"
        "        '<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\" xmlns:dcterms=\"t\">'\n"
        "        '<dc:creator>J\\u00fcrgen M\\u00fcller</dc:creator>'\n"
        "        '<dcterms:modified>2015-03-04T12:34:56.120Z</dcterms:modified></cp:coreProperties>')\n";
    const std::wstring document = scratch / L"Report.docx";
    // The exit code is asserted because the reads below would otherwise fail for want of a
    // document.
    const THostResult made = RunOnHost({L"python3", L"-c", FromUtf8(script), FromUtf8(HostPath(document))});
    ASSERT_EQ(made.ExitCode, 0u) << made.Output;

    EXPECT_EQ(TOfficeDocumentProperties::ReadDocumentProperty(document, cFmtIdSummaryInformation, cPidAuthor),
              L"J\u00FCrgen M\u00FCller");
    // The fraction .120 of the written time is dropped.
    EXPECT_EQ(TOfficeDocumentProperties::ReadDocumentLastSaveTime(document), Utc(2015, 3, 4, 12, 34, 56));
    // Another document of the same name in another folder is extracted again, not read from the first.
    ForceDirectoriesLong(scratch / L"other");
    const std::wstring other = scratch / L"other\\Report.docx";
    {
        TZipFile zip(other, TZipOpenMode::zmCreate);
        // This package holds core.xml alone, without an XML declaration or a content types part,
        // and is still read.
        const std::string core = "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:creator>Ann</dc:creator>"
                                 "</cp:coreProperties>";
        const auto* bytes = reinterpret_cast<const std::byte*>(core.data());
        zip.AddBytes(L"docProps/core.xml", {bytes, bytes + core.size()});
        // A zip file's directory is written at its end, so the package is complete only once it is
        // closed.
        zip.Close();
    }
    EXPECT_EQ(TOfficeDocumentProperties::ReadOfficeOpenXmlCoreProperty(other, cPidAuthor), L"Ann");
    // For property 7 the reader gives an empty text, not the author.
    EXPECT_EQ(TOfficeDocumentProperties::ReadOfficeOpenXmlCoreProperty(other, 7), L"");
}

TEST_F(OfficeDocumentPropertiesPackageTest, ReadersBesideEachOtherKeepToTheirOwnFolders)
{
    // Documents of one name in two folders, read on two threads at once, while another process (a folder of a
    // name no reader of this one makes) reads and keeps its own core.xml in the extraction folder.
    const TFileScratch scratch;
    const std::wstring authors[] = {L"Ann", L"Bob"};
    std::wstring documents[2];
    // Both documents are called Report.docx and differ only in folder and author. If the readers
    // shared an extraction path, one would see the other's author.
    for (int i = 0; i < 2; ++i) {
        const std::wstring folder = scratch / (L"folder" + std::to_wstring(i));
        ForceDirectoriesLong(folder);
        documents[i] = folder + L"\\Report.docx";
        TZipFile zip(documents[i], TZipOpenMode::zmCreate);
        const std::string core = "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:creator>" + ToUtf8(authors[i]) +
                                 "</dc:creator></cp:coreProperties>";
        const auto* bytes = reinterpret_cast<const std::byte*>(core.data());
        zip.AddBytes(L"docProps/core.xml", {bytes, bytes + core.size()});
        zip.Close();
    }
    const std::wstring folder = TOfficeDocumentProperties::ExtractionFolder();
    const std::wstring other = folder + L"\\other-process\\Report.docx";
    ASSERT_TRUE(ForceDirectoriesLong(other));
    Touch(other + L"\\core.xml", L"<cp:coreProperties/>");

    // Both threads count here, so the counter is atomic. Each makes 40 reads, and one mixed-up
    // author among the 80 fails the test.
    std::atomic<int> wrong = 0;
    auto read = [&](int pIndex) {
        for (int round = 0; round < 40; ++round)
            if (TOfficeDocumentProperties::ReadOfficeOpenXmlCoreProperty(documents[pIndex], cPidAuthor) !=
                authors[pIndex])
                ++wrong;
    };
    {
        // The thread joins at the end of the block, so the counter is read only after both readers
        // have finished.
        std::jthread first([&] {
            // COM is initialised per thread, so the new thread does it for itself and undoes it
            // after its last read.
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            read(0);
            CoUninitialize();
        });
        read(1);
    }
    EXPECT_EQ(wrong, 0);

    // Each read removed its folder; this process's shutdown leaves the other process's reading alone.
    std::vector<std::wstring> left;
    WIN32_FIND_DATAW data{};
    if (const TFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data)); find)
        do {
            // Skips the entries . and .. which the search reports too.
            if (data.cFileName[0] != L'.')
                left.emplace_back(data.cFileName);
        } while (FindNextFileW(find.Get(), &data));
    EXPECT_EQ(left, std::vector<std::wstring>{L"other-process"});
    // The other process's folder is still there, so Finalize must leave both it and the extraction
    // folder around it.
    TOfficeDocumentProperties::Finalize();
    EXPECT_TRUE(FileExistsLong(other + L"\\core.xml"));
    DeleteDirectoryTree(folder + L"\\other-process", true);
    // With other-process deleted, nothing is left that belongs to another reader. Asking for the
    // folder again and finalizing once more must now remove the folder itself.
    TOfficeDocumentProperties::ExtractionFolder();
    TOfficeDocumentProperties::Finalize();
    EXPECT_FALSE(LongPathDirectoryExists(folder)) << "the last process removes the folder";
}

TEST_F(OfficeDocumentPropertiesPackageTest, DamagedAndPlainFilesGiveEmptyValues)
{
    const TFileScratch scratch;
    for (const wchar_t* name : {L"broken.docx", L"broken.doc", L"notes.txt"}) {
        // The text begins with the signature of a zip entry, so it looks like a package at first
        // and fails only further in. The same content is tried under a packaged, a compound and a
        // plain text extension.
        Touch(scratch / name, L"PK\x03\x04 this is no document at all");
        EXPECT_EQ(TOfficeDocumentProperties::ReadDocumentProperty(scratch / name, cFmtIdSummaryInformation, cPidAuthor),
                  L"")
            << ToUtf8(name);
        EXPECT_EQ(TOfficeDocumentProperties::ReadDocumentLastSaveTime(scratch / name), TZubFileTime()) << ToUtf8(name);
    }
    // A file that does not exist gives the same empty text as a damaged one.
    EXPECT_EQ(
        TOfficeDocumentProperties::ReadDocumentProperty(scratch / L"missing.doc", cFmtIdSummaryInformation, cPidAuthor),
        L"");
}

TEST_F(OfficeDocumentPropertiesPackageTest, TakesTheW3CDateByPosition)
{
    // The fields are read at fixed places. An offset such as +02:00 is not applied, a missing time
    // means midnight, and an unreadable hour counts as 0 while minutes and seconds stay. An
    // unreadable year or a day that does not exist, such as 30 February, gives the zero time.
    const struct {
        const wchar_t* text;
        TZubFileTime expected;
    } cases[] = {
        {L"2015-03-04T12:34:56Z", Utc(2015, 3, 4, 12, 34, 56)},
        {L"2015-03-04T12:34:56+02:00", Utc(2015, 3, 4, 12, 34, 56)},
        {L"2015-03-04", Utc(2015, 3, 4, 0, 0, 0)},
        {L"2015-03-04Txx:34:56Z", Utc(2015, 3, 4, 0, 34, 56)},
        {L"2015-02-30T00:00:00Z", {}},
        {L"20x5-03-04T12:34:56Z", {}},
        {L"", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TOfficeDocumentProperties::ParseW3CDateTime(text), expected) << ToUtf8(text);
}

} // namespace
} // namespace zub
