/*
 * Drives the zip archive class through real files in a temporary folder, from creation over
 * changes to extraction. Entries are added, renamed or deleted on an open archive and reach the
 * disk when Close is called, so most tests close in an inner block and then open the file again to
 * look at it. The failure tests compare the archive's bytes before and after, or check that no
 * file appeared. Small helpers turn text into bytes and read files or entry names back for the
 * comparisons.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/ZipFile.h"

namespace zub {

namespace {

// Takes the length from the view, so no terminating zero ends up in the bytes.
std::vector<std::byte> Bytes(std::string_view pText)
{
    const auto* data = reinterpret_cast<const std::byte*>(pText.data());
    return {data, data + pText.size()};
}

void WriteFile(const std::wstring& pPath, std::string_view pText)
{
    // The stream is a temporary that ends with this statement, so callers can open the file right
    // after. An existing file is replaced, which the checksum test relies on.
    TFileStream(pPath, fmCreate).WriteBuffer(Bytes(pText));
}

std::vector<std::byte> ReadFile(const std::wstring& pPath)
{
    TMemoryStream memory;
    memory.LoadFromFile(pPath);
    return memory.Bytes();
}

std::vector<std::wstring> Names(const TZipFile& pZip)
{
    std::vector<std::wstring> names;
    for (const TZipEntry& entry : pZip.Entries())
        names.push_back(entry.Name);
    return names;
}

} // namespace

TEST(ZipFileTest, RoundTripsFilesFoldersAndBytes)
{
    const TTempFolder folder;
    const std::wstring source = folder / L"Grüße.txt";
    WriteFile(source, std::string(10000, 'z'));
    const std::wstring archive = folder / L"out.zip";
    {
        TZipFile zip(archive, TZipOpenMode::zmCreate);
        zip.AddFile(source, L"docs\\Grüße.txt");
        zip.AddFolder(L"empty");
        zip.AddBytes(L"docProps/core.xml", Bytes("<core/>"), false, TZipCompression::zcStored);
        // Without the replace flag a name already in the archive is refused. The next call passes
        // true and takes the place of the first content, so the archive ends up with three
        // entries.
        EXPECT_THROW(zip.AddBytes(L"docProps/core.xml", Bytes("again")), EZipException);
        zip.AddBytes(L"docProps/core.xml", Bytes("<core v='2'/>"), true);
        // Declared after the archive and so destroyed before it. The callback writes into this
        // vector, which is why Close has to run while it is still alive.
        std::vector<double> progress;
        zip.SetOnProgress([&](double pDone) { progress.push_back(pDone); });
        zip.Close();
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 1.0);
    }
    TZipFile zip(archive, TZipOpenMode::zmRead);
    // Backslashes in a given name are stored as forward slashes, and a folder is marked by a slash
    // at its end.
    EXPECT_EQ(Names(zip), (std::vector<std::wstring>{L"docs/Grüße.txt", L"empty/", L"docProps/core.xml"}));
    const TZipEntry entry = zip.Entry(0);
    EXPECT_EQ(entry.Size, 10000u);
    // Ten thousand equal letters shrink far below a tenth, so this fails if the data was merely
    // stored.
    EXPECT_LT(entry.CompressedSize, 1000u);
    EXPECT_EQ(entry.Compression, TZipCompression::zcDeflate);
    EXPECT_NE(entry.ModifiedTime, 0);
    // The recorded CRC is the source's own; one byte changed in place changes it, the size does not.
    EXPECT_EQ(entry.Crc, FileCrc32(source));
    WriteFile(folder / L"check.txt", "123456789");
    // The well-known check value of CRC-32 for these nine digits. It ties the function to the
    // standard algorithm, where comparing it with the archive alone could hide an error common to
    // both.
    EXPECT_EQ(FileCrc32(folder / L"check.txt"), 0xCBF43926u);
    WriteFile(source, std::string(9999, 'z') + "y");
    EXPECT_NE(entry.Crc, FileCrc32(source));
    // Puts the original content back, because the extracted file is compared with the source
    // further down.
    WriteFile(source, std::string(10000, 'z'));
    EXPECT_TRUE(zip.Entry(1).IsFolder());
    EXPECT_EQ(zip.Read(2), Bytes("<core v='2'/>"));
    // The second argument makes the search ignore case. Backslashes are accepted in the search
    // too, as they are when adding.
    EXPECT_EQ(zip.IndexOf(L"DOCPROPS\\CORE.XML", true), 2u);
    EXPECT_FALSE(zip.IndexOf(L"DOCPROPS/CORE.XML"));
    EXPECT_THROW(zip.Entry(7), EZipException);

    const std::wstring target = folder / L"extracted";
    zip.ExtractAll(target);
    EXPECT_EQ(ReadFile(target + L"\\docs\\Grüße.txt"), ReadFile(source));
    EXPECT_TRUE(GetFileAttributesW((target + L"\\empty").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // With false the entry's own folder is dropped: docProps/core.xml lands directly in the
    // target. The return value is the path that was written.
    EXPECT_EQ(zip.Extract(2, target, false), target + L"\\core.xml");
    EXPECT_EQ(ReadFile(target + L"\\core.xml"), Bytes("<core v='2'/>"));
}

TEST(ZipFileTest, ChangesAnExistingArchiveOnlyWhenClosed)
{
    const TTempFolder folder;
    const std::wstring archive = folder / L"a.zip";
    {
        TZipFile zip(archive, TZipOpenMode::zmReadWrite); // none yet: a new one
        zip.AddBytes(L"a.txt", Bytes("a"));
        zip.AddBytes(L"b.txt", Bytes("b"));
        zip.Close();
    }
    {
        TZipFile zip(archive, TZipOpenMode::zmReadWrite);
        // Renaming comes first to free the name a.txt, which is then added again without the
        // replace flag.
        zip.Rename(*zip.IndexOf(L"a.txt"), L"a (2024-05-01_10-20-30).txt");
        zip.Delete(*zip.IndexOf(L"b.txt"));
        zip.AddBytes(L"a.txt", Bytes("new"));
        EXPECT_EQ(zip.Count(), 3u); // the deleted entry keeps its number until the archive is written
        // Not closed: the archive stays as it was.
    }
    // Both pending entries and the pending deletion are gone, as the block above ended without
    // Close.
    EXPECT_EQ(Names(TZipFile(archive, TZipOpenMode::zmRead)), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    {
        TZipFile zip(archive, TZipOpenMode::zmReadWrite);
        zip.Rename(*zip.IndexOf(L"a.txt"), L"a (2024-05-01_10-20-30).txt");
        zip.Delete(*zip.IndexOf(L"b.txt"));
        zip.AddBytes(L"a.txt", Bytes("new"));
        // The list of entries leaves out the deleted one even before Close, whereas Count still
        // includes it. A position in this list is therefore not an entry number while a deletion
        // is pending.
        EXPECT_EQ(Names(zip), (std::vector<std::wstring>{L"a (2024-05-01_10-20-30).txt", L"a.txt"}));
        zip.Close();
    }
    {
        TZipFile zip(archive, TZipOpenMode::zmRead);
        EXPECT_EQ(Names(zip), (std::vector<std::wstring>{L"a (2024-05-01_10-20-30).txt", L"a.txt"}));
        EXPECT_EQ(zip.Read(*zip.IndexOf(L"a.txt")), Bytes("new"));
    }
    // Without entries there is no archive.
    {
        TZipFile zip(archive, TZipOpenMode::zmReadWrite);
        // Deleting entry 0 does not renumber the rest, so the second entry is still number 1.
        zip.Delete(0);
        zip.Delete(1);
        zip.Close();
    }
    EXPECT_EQ(GetFileAttributesW(archive.c_str()), INVALID_FILE_ATTRIBUTES);
    TZipFile(folder / L"never.zip", TZipOpenMode::zmCreate).Close();
    EXPECT_EQ(GetFileAttributesW((folder / L"never.zip").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ZipFileTest, WorksOnPathsLongerThan300Characters)
{
    const TTempFolder folder;
    std::wstring deep = folder.Path();
    // Each round adds 51 characters, a backslash and 50 letters, so the loop ends with a path of
    // 300 to 350. That is beyond the classic Windows limit of 260, and CreateDirectoryW needs the
    // extended form of the path. The stream and archive classes get the plain path and must cope
    // by themselves.
    while (deep.size() < 300) {
        deep += L"\\" + std::wstring(50, L'd');
        ASSERT_TRUE(CreateDirectoryW(ExtendedLengthPath(deep).c_str(), nullptr));
    }
    const std::wstring source = deep + L"\\source.txt";
    WriteFile(source, "deep");
    {
        TZipFile zip(deep + L"\\deep.zip", TZipOpenMode::zmCreate);
        zip.AddFile(source, L"source.txt");
        zip.Close();
    }
    {
        // Opening again to add an entry also covers reading the old archive and replacing it at
        // such a path.
        TZipFile zip(deep + L"\\deep.zip", TZipOpenMode::zmReadWrite);
        zip.AddBytes(L"second.txt", Bytes("2"));
        zip.Close();
    }
    const TZipFile zip(deep + L"\\deep.zip", TZipOpenMode::zmRead);
    zip.ExtractAll(deep + L"\\out");
    EXPECT_EQ(ReadFile(deep + L"\\out\\source.txt"), Bytes("deep"));
    EXPECT_EQ(ReadFile(deep + L"\\out\\second.txt"), Bytes("2"));
}

TEST(ZipFileTest, CancelAndFailuresLeaveTheArchiveAlone)
{
    const TTempFolder folder;
    const std::wstring archive = folder / L"keep.zip";
    {
        TZipFile zip(archive, TZipOpenMode::zmCreate);
        zip.AddBytes(L"old.txt", Bytes("old"));
        zip.Close();
    }
    const std::vector<std::byte> before = ReadFile(archive);
    {
        TZipFile zip(archive, TZipOpenMode::zmReadWrite);
        // One mebibyte of zeros gives Close some data to work on when the callback asks it to
        // stop.
        zip.AddBytes(L"big.bin", std::vector<std::byte>(1 << 20));
        zip.SetOnCancel([] { return true; });
        try {
            zip.Close();
            FAIL() << "not cancelled";
        } catch (const EZipException& error) {
            EXPECT_EQ(error.Error(), TZipError::zeCancelled);
        }
        // A cancelled Close still ends the session; the object cannot be closed a second time to
        // retry.
        EXPECT_FALSE(zip.IsOpen());
    }
    EXPECT_EQ(ReadFile(archive), before);

    // A file to add that is gone by the time the archive is written.
    {
        const std::wstring vanishing = folder / L"vanishing.txt";
        WriteFile(vanishing, "x");
        TZipFile zip(archive, TZipOpenMode::zmReadWrite);
        // Adding succeeds while the file exists, and its loss shows only in Close. Source files
        // must therefore stay in place until the archive has been written.
        zip.AddFile(vanishing, L"vanishing.txt");
        DeleteFileW(vanishing.c_str());
        EXPECT_THROW(zip.Close(), EZipException);
    }
    EXPECT_EQ(ReadFile(archive), before);

    const std::wstring text = folder / L"plain.txt";
    WriteFile(text, "this is no zip archive at all, just text");
    try {
        TZipFile zip(text, TZipOpenMode::zmRead);
        FAIL();
    } catch (const EZipException& error) {
        EXPECT_EQ(error.Error(), TZipError::zeNotAnArchive);
        // The message begins with the archive's path, so whoever reads it knows which file is
        // meant.
        EXPECT_TRUE(error.Message().starts_with(text)) << error.Message();
    }
    EXPECT_THROW(TZipFile(folder / L"missing.zip", TZipOpenMode::zmRead), EZipException);
}

TEST(ZipFileTest, RefusesEntryNamesThatLeaveTheTargetFolder)
{
    const TTempFolder folder;
    const std::wstring archive = folder / L"evil.zip";
    // The target is one level below the temporary folder, so "../evil.txt" would land beside it.
    // "a/../../evil.txt" goes one down and two up to the same place. The others start at a root or
    // a drive, or use backslashes. Adding such names is allowed; extraction is what refuses them.
    const wchar_t* const names[] = {L"../evil.txt", L"a/../../evil.txt", L"/rooted.txt", L"C:/drive.txt",
                                    L"a\\..\\..\\evil.txt"};
    for (const wchar_t* name : names) {
        {
            // Creating over the archive of the previous round starts empty, otherwise fine.txt
            // would be refused as a duplicate.
            TZipFile zip(archive, TZipOpenMode::zmCreate);
            // Added ahead of the bad name on purpose: a check made entry by entry would already
            // have written this one before it failed.
            zip.AddBytes(L"fine.txt", Bytes("fine"));
            zip.AddBytes(name, Bytes("evil"));
            zip.Close();
        }
        const TZipFile zip(archive, TZipOpenMode::zmRead);
        const std::wstring target = folder / L"target";
        try {
            zip.ExtractAll(target);
            ADD_FAILURE() << name;
        } catch (const EZipException& error) {
            EXPECT_EQ(error.Error(), TZipError::zeUnsafeName) << name;
        }
        // Nothing at all was written, not even the harmless entry.
        EXPECT_EQ(GetFileAttributesW((target + L"\\fine.txt").c_str()), INVALID_FILE_ATTRIBUTES) << name;
        EXPECT_EQ(GetFileAttributesW((folder / L"evil.txt").c_str()), INVALID_FILE_ATTRIBUTES) << name;
    }
}

} // namespace zub
