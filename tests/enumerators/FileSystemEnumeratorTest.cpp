/*
 * Runs the file system enumerator and its data object against a real test drive, and compares
 * listings with the host's find and sizes with worked cluster sums. An enumerator made from a path
 * stands before its first entry until Next is called, while one from CreateForObject already
 * stands on its object. Walk drives Next and descends through the child enumerators. What the test
 * system cannot be relied on to produce, such as link targets on another volume, broken listings,
 * named streams and compression, comes from a replaceable link reader and from TFakeFileServices,
 * which must exist before the calls it is to answer.
 */
#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/FileSystemData.h"
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "foundation/core/Exceptions.h"
#include "foundation/files/FileFixture.h"
#include "options/XmlElementWriter.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"
#include "support/FakeFileServices.h"
#include "support/HostCommand.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace zub {
namespace {

using TFlag = THierarchicalEnumeratorFlag;

/// Every full path below the enumerator's level, children included.
void Walk(IHierarchicalEnumerator& pEnumerator, std::set<std::wstring>& pPaths, size_t& pLongest)
{
    // The set makes the order of the listing irrelevant. A folder without a child enumerator, such
    // as a link that is not followed, is recorded but not entered. The longest length is carried
    // through all levels by reference.
    while (pEnumerator.Next()) {
        const std::wstring path = pEnumerator.GetFullPath();
        pPaths.insert(path);
        pLongest = std::max(pLongest, path.size());
        if (pEnumerator.IsFolder())
            if (auto child = pEnumerator.GetChildHierachicalEnumerator())
                Walk(*child, pPaths, pLongest);
    }
}

std::set<std::wstring> Walk(IHierarchicalEnumerator& pEnumerator)
{
    std::set<std::wstring> paths;
    size_t longest = 0;
    Walk(pEnumerator, paths, longest);
    return paths;
}

void WriteBytes(const std::wstring& pPath, size_t pCount)
{
    // CREATE_ALWAYS makes the file before anything is written, so a count of 0 leaves an empty
    // file. An existing file of that name is replaced.
    TFileHandle file(CreateFileW(pPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file) << ToUtf8(pPath);
    const std::string bytes(pCount, 'x');
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

/// The host's path of a path on the test drive, as a shell expression.
std::wstring HostExpression(const TTestDrive& pDrive, std::wstring_view pPath)
{
    // Drops the drive root, so the path must have at least three characters. T:\Deep on drive T
    // becomes "$WINEPREFIX/dosdevices/t:/Deep". The double quotes let the shell expand the
    // variable and still keep blanks in the path together.
    std::wstring rest(pPath.substr(3));
    for (auto& character : rest)
        if (character == L'\\')
            character = L'/';
    return L"\"$WINEPREFIX/dosdevices/" + std::wstring{static_cast<wchar_t>(towlower(pDrive.Letter()))} + L":/" + rest +
           L"\"";
}

class FileSystemEnumeratorTest : public TDriveTest {
protected:
    // The factory's registrations, the link reader and the cache factory are shared by the whole
    // process. Left in place, a cache that refuses every column would reach the tests that run
    // afterwards.
    void TearDown() override
    {
        THierarchicalEnumeratorFactory::Clear();
        SetLinkTargetReader(nullptr);
        SetMetaDataCacheFactory(nullptr);
        TDriveTest::TearDown();
    }
    // The root already ends with a backslash, so the relative part must not begin with one.
    std::wstring At(std::wstring_view pRelative) const { return Drive().Root() + std::wstring(pRelative); }
};

TEST_F(FileSystemEnumeratorTest, ListsARealTreeAsFindDoes)
{
    // Between them the folders cover names outside ASCII and, in Deep, paths longer than the
    // classic limit of 260 characters.
    for (const wchar_t* folder : {L"Documents", L"\u00DCn\u00EFc\u00F6d\u00E9", L"Deep"}) {
        TFileSystemEnumerator enumerator(At(folder));
        std::set<std::wstring> paths;
        size_t longest = 0;
        Walk(enumerator, paths, longest);
        EXPECT_EQ(enumerator.EnumeratedPath(), At(folder) + L"\\");

        // The option -mindepth 1 leaves out the folder itself and sed removes the leading "./", so
        // each line is a path relative to the folder. By default find does not enter symbolic
        // links, which matches an enumerator made without heoFollowLinks.
        const auto found = RunOnHost(
            {L"sh", L"-c", L"cd " + HostExpression(Drive(), At(folder)) + L" && find . -mindepth 1 | sed 's|^\\./||'"});
        ASSERT_EQ(found.ExitCode, 0u) << found.Output;
        std::set<std::wstring> expected;
        std::istringstream lines(found.Output);
        for (std::string line; std::getline(lines, line);) {
            // Rebuilds the program's form of the path: the line a/b.txt found under Documents
            // becomes the full path of Documents followed by \a\b.txt.
            std::wstring path = At(folder) + L"\\" + FromUtf8(line);
            for (auto& character : path)
                if (character == L'/')
                    character = L'\\';
            expected.insert(path);
        }
        EXPECT_EQ(paths, expected) << ToUtf8(folder);
        // Proves that the tree really holds long paths; without such entries the comparison above
        // would say nothing about them.
        if (std::wstring_view(folder) == L"Deep") {
            EXPECT_GT(longest, 260u);
        }
    }
}

TEST_F(FileSystemEnumeratorTest, ListsAMaskASingleFileAndAFileUrl)
{
    TFileSystemEnumerator masked(At(L"Documents\\*.txt"));
    std::set<std::wstring> names;
    while (masked.Next()) {
        names.insert(masked.GetObjectName());
        EXPECT_EQ(masked.GetFullPath(), At(L"Documents\\") + masked.GetObjectName());
    }
    EXPECT_EQ(names, (std::set<std::wstring>{L"Notes-Link.txt", L"Notes.txt", L"Readme.txt"}));
    EXPECT_EQ(masked.EnumeratedPath(), At(L"Documents\\"));
    // A restart after the end searches with the mask again, not the whole folder.
    std::set<std::wstring> again;
    // No Reset is needed: the call after the one that returned false begins the listing anew.
    while (masked.Next())
        again.insert(masked.GetObjectName());
    EXPECT_EQ(again, names);

    TFileSystemEnumerator single(At(L"Documents\\Readme.txt"));
    ASSERT_TRUE(single.Next());
    EXPECT_EQ(single.GetFullPath(), At(L"Documents\\Readme.txt"));
    EXPECT_EQ(single.GetObjectName(), L"Readme.txt");
    EXPECT_EQ(single.EnumeratedPath(), At(L"Documents\\")) << "a file is enumerated in its folder";
    EXPECT_FALSE(single.Next());

    const auto object = TFileSystemEnumerator::CreateForObject(At(L"Documents\\Readme.txt"), {});
    EXPECT_EQ(object->GetFullPath(), At(L"Documents\\Readme.txt"));
    // The object was already current on creation, so the first Next finds nothing further and
    // returns false. Only the call after that starts again.
    EXPECT_FALSE(object->Next());
    ASSERT_TRUE(object->Next()) << "a restart finds the object again";
    EXPECT_EQ(object->GetFullPath(), At(L"Documents\\Readme.txt"));

    RegisterFileSystemEnumerator();
    const auto fromUrl = THierarchicalEnumeratorFactory::CreateFor(L"file://" + At(L"Documents"), {});
    TFileSystemEnumerator direct(At(L"Documents"));
    EXPECT_EQ(Walk(*fromUrl), Walk(direct));
}

TEST_F(FileSystemEnumeratorTest, ReadsNothingBeforeTheFirstNextAndReportsMissingPaths)
{
    EXPECT_THROW(TFileSystemEnumerator(L""), EInvalidArgumentValue);
    // Making the enumerator succeeds although the folder is missing; the error appears at Next. An
    // empty path is refused at once.
    TFileSystemEnumerator missing(At(L"no such folder\\*"));
    TSizeData size;
    // Before the first Next there is no current object whose size could be taken.
    EXPECT_THROW(missing.CalculateObjectSize(size), EInvalidOp);
    try {
        missing.Next();
        ADD_FAILURE() << "a folder that does not exist was listed";
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Code(), missing.GetLastErrorCode());
        EXPECT_NE(error.Message().find(L"no such folder"), std::wstring::npos);
    }
    // CreateForObject has to stand on its object when it returns, so here a missing file raises
    // straight away.
    EXPECT_THROW(TFileSystemEnumerator::CreateForObject(At(L"no such file.txt")), EOSError);

    // A data object made from a path asks the disk nothing until a column needs it.
    TFileSystemData gone(At(L"no such file.txt"));
    // A failed lookup raises nothing. The size of -1 tells an unknown size from the 0 of an empty
    // file, and the name still comes from the path.
    EXPECT_FALSE(gone.GetIsValid());
    EXPECT_EQ(gone.GetAttributes(), 0u);
    EXPECT_EQ(gone.GetSize(), -1);
    EXPECT_EQ(gone.GetName(), L"no such file.txt");
}

TEST_F(FileSystemEnumeratorTest, SizeRecordsCountClustersSlackAndSharedHardLinks)
{
    // With clusters of 4096 bytes, 10000 bytes need three, which is 12288, and waste 2288. In CD
    // blocks of 2048 bytes they need five. 8192 bytes fill two clusters and four blocks exactly,
    // and an empty file takes no space.
    const struct {
        size_t length;
        int64_t allocated, wasted;
        int32_t cdBlocks;
    } cases[] = {{10000, 12288, 2288, 5}, {8192, 8192, 0, 4}, {0, 0, 0, 0}};
    for (const auto& [length, allocated, wasted, cdBlocks] : cases) {
        const std::wstring path = Scratch() + L"\\f" + std::to_wstring(length);
        WriteBytes(path, length);
        auto enumerator = TFileSystemEnumerator::CreateForObject(path);
        TSizeData size;
        enumerator->CalculateObjectSize(size);
        EXPECT_EQ(size.GetSize(), static_cast<int64_t>(length));
        EXPECT_EQ(size.GetAllocated(), allocated) << length;
        EXPECT_EQ(size.GetWasted(), wasted) << length;
        EXPECT_EQ(size.GetCDSize(), cdBlocks) << length;
        EXPECT_EQ(size.GetFiles(), 1);
    }

    const std::wstring link = Scratch() + L"\\second name";
    // Uses the file of 10000 bytes that the loop above left in the scratch folder.
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), (Scratch() + L"\\f10000").c_str(), nullptr));
    auto enumerator = TFileSystemEnumerator::CreateForObject(
        link, THierarchicalEnumeratorOptions::Create({TFlag::heoTrackHardLinksAndADS}, 0));
    TSizeData size;
    enumerator->CalculateObjectSize(size);
    EXPECT_EQ(size.GetHardlinks(), 2);
    // Each of the two names carries half of the space, 6144 bytes allocated and 1144 wasted, so
    // adding up both names counts the clusters once.
    EXPECT_EQ(size.GetAllocated(), 12288 / 2);
    EXPECT_EQ(size.GetWasted(), 2288 / 2);
    EXPECT_EQ(enumerator->GetClusterSize(), 4096u) << "learned from the volume on the first read";
}

/// Every link below the scratch folder leads to one folder on another volume.
std::wstring OtherVolumeTarget(std::wstring_view)
{
    return L"Q:\\far";
}

TEST_F(FileSystemEnumeratorTest, ALinkCycleOnAnotherVolumeEnds)
{
    // The system makes no links here, but a link made outside shows as one whose target it cannot read: the
    // reader stands in for it. "far" holds a link back to itself.
    ASSERT_TRUE(CreateDirectoryW((Scratch() + L"\\far").c_str(), nullptr));
    // The link "into" leads to far, and far\back leads to far again, so a walk that followed links
    // freely could go on through back\back without end.
    const auto made = RunOnHost(
        {L"sh", L"-c", L"cd " + HostExpression(Drive(), Scratch()) + L" && ln -s far into && ln -s . far/back"});
    ASSERT_EQ(made.ExitCode, 0u) << made.Output;
    // Both links now report the same target. After "into" has been followed, the link "back"
    // inside it leads to a place already entered, so it is listed but not opened.
    SetLinkTargetReader(OtherVolumeTarget);

    TFileSystemEnumerator enumerator(Scratch(), THierarchicalEnumeratorOptions::Create({TFlag::heoFollowLinks}, 0));
    const auto paths = Walk(enumerator);
    EXPECT_TRUE(paths.contains(Scratch() + L"\\into\\back")) << "a link is followed once";
    EXPECT_FALSE(paths.contains(Scratch() + L"\\into\\back\\back"));
    // The bound is loose on purpose: it matters that the walk ends, not how many entries it met.
    EXPECT_LT(paths.size(), 10u);

    // Without following links, a link beside a real folder is not entered at all.
    TFileSystemEnumerator plain(Scratch());
    // The real folder far must offer a child enumerator and the link beside it must offer none.
    while (plain.Next())
        EXPECT_EQ(plain.GetChildHierachicalEnumerator() != nullptr, plain.GetObjectName() == L"far");
}

TEST_F(FileSystemEnumeratorTest, DataObjectLoadsRenamesAndWritesItsElement)
{
    const std::wstring path = Scratch() + L"\\draft.txt";
    WriteBytes(path, 10000);
    TFileSystemData data(path);
    EXPECT_TRUE(data.GetIsValid()) << "known from the full path alone";
    EXPECT_EQ(data.GetSize(), 10000);
    EXPECT_EQ(data.GetSizeOnDisk(), 12288);
    EXPECT_NE(data.GetLastChangeDate(), TZubFileTime());
    EXPECT_EQ(data.GetHierarchicalObjectType(), THierachicalObjectType::htFile);

    // Plants a text under the old name. If the rename kept the cache, the MD5 column would go on
    // showing it for the renamed file.
    data.GetMetaDataCache().AddToCache(TViewType::vt_MD5, L"stale");
    // Takes a bare name, so the file stays in its folder and only the last part of the full path
    // changes.
    ASSERT_TRUE(data.RenameFile(L"final.txt"));
    EXPECT_EQ(data.GetName(), L"final.txt");
    EXPECT_EQ(data.GetFullPath(), Scratch() + L"\\final.txt");
    EXPECT_EQ(GetFileAttributesW(data.GetFullPath().c_str()) != INVALID_FILE_ATTRIBUTES, true);
    EXPECT_EQ(data.GetFormattedString(TViewType::vt_MD5), L"") << "the cached texts belong to the old name";

    // Stands in for a real writer and keeps the last element. The tag arrives as a view, so it is
    // copied into a string of the recorder's own.
    struct TRecorder final : IXMLElementWriter {
        void AddElement(std::wstring_view pTagName, const TXMLAttributeList& pAttributes) override
        {
            Tag = pTagName;
            Attributes = pAttributes;
        }
        std::wstring Tag;
        TXMLAttributeList Attributes;
    } recorder;
    data.WriteToXMLFile(recorder, L"File");
    EXPECT_EQ(recorder.Tag, L"File");
    // Stops the test on a wrong count, because the checks below use fixed indexes up to 8 and also
    // pin the order of the attributes.
    ASSERT_EQ(recorder.Attributes.size(), 9u);
    EXPECT_EQ(recorder.Attributes[0], (std::pair<std::wstring, std::wstring>{L"name", L"final.txt"}));
    EXPECT_EQ(recorder.Attributes[1].second, Scratch());
    EXPECT_EQ(recorder.Attributes[2].second, L"10000");
    EXPECT_EQ(recorder.Attributes[8].first, L"CreationDate");
}

TEST(FileSystemDataXmlTest, TheElementWrittenToAnXmlFilePassesXmllint)
{
    const TFileScratch scratch;
    // The ampersand has to be escaped in XML and the accented letters have to survive the
    // encoding; both are legal in a file name.
    const std::wstring path = scratch / L"Tom & J\u00e9r\u00f4me.txt";
    Touch(path, L"twelve bytes");
    const std::wstring report = scratch / L"Report.xml";
    {
        TFileSystemData data(path);
        // The stream lives in an inner scope, so it is gone before xmllint opens the report. The
        // writer refers to it and, being declared later, is destroyed first.
        TXmlFileStream stream(report, false);
        stream.StartDocument();
        stream.StartElement(L"Report");
        TXmlElementWriter writer(stream);
        data.WriteToXMLFile(writer, L"File");
        stream.EndElement(L"Report");
        stream.EndDocument();
    }
    EXPECT_EQ(Host({"xmllint", "--noout", HostPath(report)}), "");
    // The XPath function string() returns the attribute with its escapes resolved, so the result
    // must equal the real name.
    EXPECT_EQ(Host({"xmllint", "--xpath", "string(/Report/File/@name)", HostPath(report)}),
              ToUtf8(L"Tom & J\u00e9r\u00f4me.txt") + "\n");
    EXPECT_EQ(Host({"xmllint", "--xpath", "count(/Report/File/@*)", HostPath(report)}), "9\n");
}

TEST_F(FileSystemEnumeratorTest, ColumnCacheErrorsGiveEmptyTextAndCompressionFailuresRaise)
{
    struct TRefusingCache final : IMetaDataCache {
        void AddToCache(TViewType, std::wstring_view) override {}
        void Invalidate() override {}
        std::wstring GetMetaData(std::wstring_view, TViewType, bool, bool) override
        {
            throw EInvalidArgumentValue(L"pViewType", L"", L"not a column of this cache");
        }
    };
    // Installed before the data object is made, so the object gets the refusing cache at whatever
    // moment it asks for one. MD5 then turns into an empty text, while the name does not depend on
    // the cache.
    SetMetaDataCacheFactory([] { return std::make_unique<TRefusingCache>(); });
    const std::wstring path = Scratch() + L"\\plain.txt";
    WriteBytes(path, 10);
    TFileSystemData data(path);
    EXPECT_EQ(data.GetFormattedString(TViewType::vt_MD5), L"");
    EXPECT_EQ(data.GetFormattedString(TViewType::vt_Name), L"plain.txt");

    EXPECT_FALSE(data.Compressed());
    const TAttributes before = data.GetAttributes();
    // Either outcome passes. Where the volume can compress, the property must follow both calls;
    // where it cannot, the error must leave the attributes untouched.
    try {
        data.SetCompressed(true);
        EXPECT_TRUE(data.Compressed());
        data.SetCompressed(false);
        EXPECT_FALSE(data.Compressed()) << "False uncompresses";
    } catch (const EOSError&) {
        // The system here cannot compress: the object says so and keeps its attributes.
        EXPECT_EQ(data.GetAttributes(), before);
    }
}

TEST_F(FileSystemEnumeratorTest, OnlyTheEndOfTheListingEndsIt)
{
    // ERROR_NO_MORE_FILES is how the system reports the regular end of a search. The other two
    // stand for a listing that broke off and must reach the caller with their own code.
    for (const DWORD error : {DWORD{ERROR_NO_MORE_FILES}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_NETNAME_DELETED}}) {
        TFakeFileServices services;
        services.FindNextError = error;
        services.FindNextSucceeding = 3;
        TFileSystemEnumerator listing(At(L"Documents"));
        // Counted outside the loop, so the number survives the exception. At least one entry shows
        // that the listing had begun before the error came.
        int entries = 0;
        const auto walk = [&] {
            while (listing.Next())
                ++entries;
        };
        if (error == ERROR_NO_MORE_FILES) {
            EXPECT_NO_THROW(walk());
        } else {
            try {
                walk();
                ADD_FAILURE() << "a broken listing passed as complete, error " << error;
            } catch (const EOSError& failure) {
                EXPECT_EQ(failure.Code(), error);
            }
        }
        EXPECT_GE(entries, 1);
    }
}

TEST_F(FileSystemEnumeratorTest, NamedStreamsCountOnlyWhenTracked)
{
    const std::wstring path = Scratch() + L"\\streams.bin";
    WriteBytes(path, 10000);
    TFakeFileServices services;
    services.NamedStreams = 700;

    auto plain = TFileSystemEnumerator::CreateForObject(path);
    EXPECT_EQ(plain->GetSize(), 10000) << "streams are read only on request";
    EXPECT_EQ(plain->GetAttributes() & cHasAlternateStreamsAttribute, 0u);

    auto tracking = TFileSystemEnumerator::CreateForObject(
        path, THierarchicalEnumeratorOptions::Create({TFlag::heoTrackHardLinksAndADS}, 0));
    // The object's own size is data plus streams, 10000 + 700. The size record below keeps the
    // 10000 bytes of data as its size.
    EXPECT_EQ(tracking->GetSize(), 10700);
    EXPECT_NE(tracking->GetAttributes() & cHasAlternateStreamsAttribute, 0u);
    TSizeData size;
    tracking->CalculateObjectSize(size);
    EXPECT_EQ(size.GetSize(), 10000);
    EXPECT_EQ(size.GetAllocated(), 12288) << "streams and data in whole clusters";
    // Data and streams are added before rounding: 10700 bytes fit into three clusters, 12288,
    // which leaves 1588. Rounding each on its own would give 16384 allocated.
    EXPECT_EQ(size.GetWasted(), 1588);
    EXPECT_EQ(size.GetCompression(), 4 | 1);
}

TEST_F(FileSystemEnumeratorTest, CompressedFalseUncompressesAndClearsTheBit)
{
    const std::wstring path = Scratch() + L"\\packed.txt";
    WriteBytes(path, 10);
    TFakeFileServices services;
    TFileSystemData data(path);
    EXPECT_EQ(data.GetAttributes() & FILE_ATTRIBUTE_COMPRESSED, 0u);
    data.SetCompressed(true);
    EXPECT_TRUE(data.Compressed());
    EXPECT_TRUE(data.GetAttributes() & FILE_ATTRIBUTE_COMPRESSED);
    data.SetCompressed(false);
    EXPECT_FALSE(data.Compressed());
    EXPECT_FALSE(data.GetAttributes() & FILE_ATTRIBUTE_COMPRESSED);
    // The recorded requests show that passing false really asks the system to uncompress and does
    // not merely clear the bit in the object.
    EXPECT_EQ(services.CompressionRequests, (std::vector<USHORT>{COMPRESSION_FORMAT_DEFAULT, COMPRESSION_FORMAT_NONE}));

    // A refusal raises and leaves the bit as it was.
    services.CompressionError = ERROR_NOT_SUPPORTED;
    EXPECT_THROW(data.SetCompressed(true), EOSError);
    EXPECT_FALSE(data.Compressed());
}

} // namespace
} // namespace zub
