/*
 * Builds NTFS FILE records in memory, damages some of them, and checks what the parser makes of
 * each. A record passes the validity check, then the fix-up, then the parser, which asks a fake
 * source for extension records and for the clusters of non-resident attribute lists. The source
 * counts the record reads and can refuse a cluster, so the tests see both the resulting names and
 * sizes and which reads were made. The last test does the same with sample records from disk and
 * is skipped where they are absent.
 */
#include "ntfs/format/FileRecordParser.h"

#include "ntfs/format/RecordBuilder.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

namespace zub {
namespace {

using test::TRecordBuilder;

constexpr uint32_t cCluster = 4096;

/// Extension records and clusters by number, as a volume would hold them.
class TFakeSource : public IFileRecordSource {
public:
    // Keyed by record number and held in on-disk form, with the update sequence still applied.
    std::map<int64_t, std::vector<uint8_t>> Records;
    // Keyed by logical cluster number. A cluster without an entry leaves its part of the caller's
    // buffer as it was.
    std::map<int64_t, std::vector<uint8_t>> Clusters;
    // Counts requests, including those for a record that is not here, so a test can tell "asked
    // for in vain" from "not asked for".
    int RecordReads = 0;
    /// A read that starts at this cluster fails, as a bad sector would.
    int64_t Unreadable = -1;

    bool ReadClusters(int64_t pLcn, std::span<uint8_t> pBuffer) override
    {
        // Only the first cluster of a read is compared, so a longer read that merely passes over
        // this cluster still succeeds.
        if (pLcn == Unreadable)
            return false;
        // Goes through the buffer cluster by cluster. The last piece may be shorter than a
        // cluster, so the copy is limited to the room that is left.
        for (size_t done = 0; done < pBuffer.size(); done += cCluster) {
            const auto found = Clusters.find(pLcn + static_cast<int64_t>(done / cCluster));
            if (found != Clusters.end())
                std::memcpy(pBuffer.data() + done, found->second.data(),
                            std::min<size_t>(cCluster, pBuffer.size() - done));
        }
        return true;
    }
    bool ReadExtensionRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord) override
    {
        ++RecordReads;
        const auto found = Records.find(pMftRecordNumber);
        if (found == Records.end())
            return false;
        // The fix-up changes bytes in place, so it runs on the caller's copy; the stored record
        // stays in on-disk form and can be served again.
        pRecord = found->second;
        FixupFileRecord(pRecord);
        return true;
    }
};

/// Parses a record as the raw reader does: validity, fix-up, then the item with its extension records.
struct TParsed {
    bool Valid = false;
    // Stays false when the record was not valid, since the parser is then not run at all.
    bool Parsed = false;
    // One entry per counted hard link, in the parser's order; empty for a record that parsed but
    // has no usable name.
    std::vector<TMftItemData> Items;
};

// Takes the record by value because the fix-up rewrites it; the caller's bytes stay as they were.
// pCount is the size of the table in records, and extension records numbered beyond it are not
// followed.
TParsed Parse(std::vector<uint8_t> pRecord, int64_t pNumber, IFileRecordSource& pSource, int64_t pCount = 1000)
{
    TFileRecordParser parser(u"C:", cCluster, pCount);
    TParsed result;
    // The order matters: the fix-up follows the offsets in the header, so it runs only after the
    // validity check has accepted them.
    result.Valid = IsValidFileRecord(TByteView(pRecord)) && FixupFileRecord(pRecord);
    if (!result.Valid)
        return result;
    result.Parsed = parser.ParseItem(TByteView(pRecord), pNumber, pSource);
    // The entries are copied because the parser that hands out the pointers ends with this
    // function.
    for (int i = 0; result.Parsed && i < parser.GetNumberOfHardlinks(); ++i)
        result.Items.push_back(*parser.GetItemEntry(i));
    return result;
}

// For records that need nothing from outside: the source is empty, so any extension record asked
// for would be missing.
TParsed Parse(const TRecordBuilder& pBuilder, int64_t pNumber = 40)
{
    TFakeSource source;
    return Parse(pBuilder.Build(), pNumber, source);
}

TEST(FileRecordParserTest, NamesFollowTheirNamespacesAndTheRootIsTheDrive)
{
    // Namespace 2 is the DOS short name and 1 the Win32 long name. The short name comes first
    // here, so the parser can't simply take the first one it meets.
    const auto both =
        Parse(TRecordBuilder().StandardInformation(0x20).FileName(5, u"PROGRA~1", 2).FileName(5, u"Program Files", 1));
    ASSERT_EQ(both.Items.size(), 1u) << "a DOS name is not counted";
    EXPECT_EQ(both.Items[0].Name(), u"Program Files");
    EXPECT_EQ(both.Items[0].ParentMftRecordNumber(), 5);
    EXPECT_EQ(both.Items[0].MftRecordNumber(), 40);

    EXPECT_TRUE(Parse(TRecordBuilder().StandardInformation(0x20).FileName(5, u"ONLY~1", 2)).Items.empty());

    // Record 5 is the root. Its parent reference holds sequence number 5 in the upper 16 bits and
    // record 5, itself, in the lower 48. The name "." becomes the drive, and the parent becomes 0,
    // so a walk up the parents doesn't circle at the root.
    const auto root = Parse(TRecordBuilder(1024, 3).StandardInformation(0x16).FileName(0x0005000000000005, u"."), 5);
    ASSERT_EQ(root.Items.size(), 1u);
    EXPECT_EQ(root.Items[0].Name(), u"C:");
    EXPECT_EQ(root.Items[0].ParentMftRecordNumber(), 0);

    // Names are kept unit for unit: an emoji's surrogate pair and a lone surrogate alike.
    const std::u16string odd = u"smile \U0001F600 and \xD800 alone";
    const auto unusual = Parse(TRecordBuilder().StandardInformation(0x20).FileName(5, odd));
    ASSERT_EQ(unusual.Items.size(), 1u);
    EXPECT_EQ(unusual.Items[0].Name(), odd);

    // The record's own flags say only "in use"; the directory flag is in the name attribute. The
    // folder bit 0x10 is then added to the stored attributes: 0x20 | 0x10 = 0x30.
    const auto folder = Parse(TRecordBuilder().StandardInformation(0x20).FileName(5, u"Dir", 1, 0x10000000));
    ASSERT_EQ(folder.Items.size(), 1u);
    EXPECT_TRUE(folder.Items[0].IsFolder()) << "the name's directory flag makes a folder";
    EXPECT_EQ(folder.Items[0].MftHardlinkData.MftCommonHardlinkData.Attributes, 0x30u);
}

TEST(FileRecordParserTest, FortyNamesAreAllKeptAndEveryPositionStaysReachable)
{
    // Twenty names in the base record and twenty in an extension record, as a volume keeps that many.
    TRecordBuilder base(4096);
    TRecordBuilder extension(4096);
    base.StandardInformation(0x20).AttributeList({{0x30, 41}});
    // The extension has to point back to record 40, or its names would not be taken as belonging
    // to the item.
    extension.BaseRecord(40);
    // The parent and the letter both follow the position: name 39 has parent 139 and the character
    // 'A' + 39 = 'h'.
    for (int i = 0; i < 40; ++i)
        (i < 20 ? base : extension).FileName(100 + i, std::u16string(1, static_cast<char16_t>(u'A' + i)));
    TFakeSource source;
    source.Records[41] = extension.Build();
    TFileRecordParser parser(u"C:", cCluster, 1000);
    auto record = base.Build();
    ASSERT_TRUE(FixupFileRecord(record));
    ASSERT_TRUE(parser.ParseItem(TByteView(record), 40, source));
    ASSERT_EQ(parser.GetNumberOfHardlinks(), 40);
    EXPECT_EQ(parser.GetItemEntry(39)->ParentMftRecordNumber(), 139);
    EXPECT_EQ(parser.GetItemEntry(39)->Name(), u"h");
    // One past the last position gives null.
    EXPECT_EQ(parser.GetItemEntry(40), nullptr);
    EXPECT_EQ(parser.GetItemEntry(0)->Name(), u"A") << "the first name survives a later position";
}

TEST(FileRecordParserTest, SizesCountTheUnnamedStreamOnceAndNamedStreamsApart)
{
    // One such size fits an int64_t, but two add up to about 1.2e19, above the largest value of
    // about 9.2e18, so the sum has to stop there and not wrap.
    constexpr int64_t cHuge = 6'076'833'851'403'927'552;
    // Attributes 0x820 are archive plus compressed. The run bytes {0x11, 0x10, 0x20} mean one
    // length byte and one offset byte: 16 clusters from cluster 0x20, which is 65536 bytes. An
    // extent that starts at cluster 0 of the stream brings the sizes; one that starts later, such
    // as at cluster 2, adds nothing. Both extents of the damaged record start at 0, so both are
    // added.
    const struct {
        const char* what;
        TRecordBuilder builder;
        // Expected results: the unnamed stream's size, its size on disk, and the sum of the named
        // streams.
        int64_t size, compressed, streams;
    } cases[] = {
        {"named stream",
         TRecordBuilder().StandardInformation(0x20).FileName(5, u"a").ResidentData(u"", 5).ResidentData(u"Zone", 100),
         5, 5, 100},
        {"compressed resident", TRecordBuilder().StandardInformation(0x820).FileName(5, u"a").ResidentData(u"", 10), 10,
         cCluster, 0},
        {"compressed non-resident",
         TRecordBuilder().StandardInformation(0x820).FileName(5, u"a").NonResident(0x80, u"", 0, 15, 65536,
                                                                                   {0x11, 0x10, 0x20}, 4, 8192),
         65536, 8192, 0},
        {"second extent repeats no sizes",
         TRecordBuilder()
             .StandardInformation(0x20)
             .FileName(5, u"a")
             .NonResident(0x80, u"", 0, 1, 8192, {0x11, 0x02, 0x20})
             .NonResident(0x80, u"", 2, 3, 8192, {0x11, 0x02, 0x40}),
         8192, 8192, 0},
        {"damaged sizes stop at the largest",
         TRecordBuilder()
             .StandardInformation(0x820)
             .FileName(5, u"a")
             .NonResident(0x80, u"", 0, 1, cHuge, {0x11, 0x02, 0x20}, 4, cHuge)
             .NonResident(0x80, u"", 0, 1, cHuge, {0x11, 0x02, 0x40}, 4, cHuge),
         std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(), 0},
    };
    for (const auto& [what, builder, size, compressed, streams] : cases) {
        const auto parsed = Parse(builder);
        ASSERT_EQ(parsed.Items.size(), 1u) << what;
        const auto& sizes = parsed.Items[0].MftFileSizeData;
        EXPECT_EQ(sizes.Size, size) << what;
        EXPECT_EQ(sizes.CompressedSize, compressed) << what;
        EXPECT_EQ(sizes.ADSSize, streams) << what;
    }
}

TEST(FileRecordParserTest, AttributeListsQueueEachExtensionRecordOnce)
{
    TFakeSource source;
    // The base reference of 40 makes this a genuine extension of the record under test.
    source.Records[41] = TRecordBuilder().BaseRecord(40).FileName(7, u"second").Build();
    // An extension record of another base record is damage and contributes nothing.
    source.Records[43] = TRecordBuilder().BaseRecord(99).FileName(7, u"stranger").Build();
    // Record 41 is listed three times, 40 is the base record itself, and 5000 lies beyond the
    // table of 1000 records that Parse assumes.
    const auto base =
        TRecordBuilder()
            .StandardInformation(0x20)
            .AttributeList(
                {{0x10, 40}, {0x30, 41}, {0x30, 41}, {0x80, 41}, {0x30, 40}, {0xB0, 42}, {0x30, 43}, {0x30, 5000}})
            .FileName(5, u"first")
            .Build();
    const auto parsed = Parse(base, 40, source);
    ASSERT_TRUE(parsed.Parsed);
    EXPECT_EQ(source.RecordReads, 2) << "41 once and 43; not itself, not $BITMAP's 42, not beyond the table";
    ASSERT_EQ(parsed.Items.size(), 2u);
    EXPECT_EQ(parsed.Items[0].Name(), u"first");
    EXPECT_EQ(parsed.Items[1].Name(), u"second");
    // A name found in record 41 still gets the number of its base record, 40.
    EXPECT_EQ(parsed.Items[1].MftRecordNumber(), 40);
}

TEST(FileRecordParserTest, ANonResidentListIsReadThroughItsRunsAndASparseRunStaysZero)
{
    TFakeSource source;
    source.Records[41] = TRecordBuilder().BaseRecord(40).FileName(7, u"second").Build();
    // A single entry of 32 bytes at the start of the cluster: the type at 0, the entry's length at
    // 4 and the record reference at 0x10. All that follows is zero.
    std::vector<uint8_t> list(cCluster);
    PutLittleEndian(std::span(list), 0, uint32_t{0x30});
    PutLittleEndian(std::span(list), 4, uint16_t{0x20});
    PutLittleEndian(std::span(list), 0x10, uint64_t{41});
    source.Clusters[0x30] = list;
    // One cluster at 0x30, then a sparse cluster, for a list of 2 clusters.
    const auto parsed = Parse(TRecordBuilder()
                                  .StandardInformation(0x20)
                                  .NonResident(0x20, u"", 0, 1, 2 * cCluster, {0x11, 0x01, 0x30, 0x01, 0x01})
                                  .FileName(5, u"first")
                                  .Build(),
                              40, source);
    // Two items mean that the entry in the first cluster was followed and the zeros of the sparse
    // one added nothing.
    ASSERT_EQ(parsed.Items.size(), 2u);
    EXPECT_EQ(parsed.Items[1].Name(), u"second");
}

TEST(FileRecordParserTest, AListWhoseClustersCannotBeReadFailsItsItemInsteadOfReadingAsZeros)
{
    TFakeSource source;
    source.Records[41] = TRecordBuilder().BaseRecord(40).FileName(7, u"second").Build();
    // The list's only run starts at this cluster, so the read fails at once.
    source.Unreadable = 0x30;
    auto withList = TRecordBuilder()
                        .StandardInformation(0x20)
                        .NonResident(0x20, u"", 0, 0, cCluster, {0x11, 0x01, 0x30})
                        .FileName(5, u"first")
                        .Build();
    TFileRecordParser parser(u"C:", cCluster, 1000);
    ASSERT_TRUE(FixupFileRecord(withList));
    EXPECT_FALSE(parser.ParseItem(TByteView(withList), 40, source));
    // The flag tells a failed read apart from a record that is damaged in itself; both make
    // ParseItem return false.
    EXPECT_TRUE(parser.OutsideReadFailed());
    // With the list unread, the parser knows of no extension record and must not ask for one.
    EXPECT_EQ(source.RecordReads, 0);

    // The failure belongs to that item alone.
    auto plain = TRecordBuilder().StandardInformation(0x20).FileName(5, u"next").Build();
    ASSERT_TRUE(FixupFileRecord(plain));
    EXPECT_TRUE(parser.ParseItem(TByteView(plain), 42, source));
    // The same parser is used again, so starting another item has to reset the flag.
    EXPECT_FALSE(parser.OutsideReadFailed());

    // An extension record's own list fails the item the same way.
    source.Records[41] = TRecordBuilder()
                             .BaseRecord(40)
                             .NonResident(0x20, u"", 0, 0, cCluster, {0x11, 0x01, 0x30})
                             .FileName(7, u"second")
                             .Build();
    // The base record's list is resident and readable. It leads to record 41, whose own list lies
    // in the unreadable cluster, so the failure has to come up through two levels.
    auto listed = TRecordBuilder().StandardInformation(0x20).AttributeList({{0x30, 41}}).FileName(5, u"first").Build();
    ASSERT_TRUE(FixupFileRecord(listed));
    EXPECT_FALSE(parser.ParseItem(TByteView(listed), 40, source));
}

TEST(FileRecordParserTest, ACheckWordThatDoesNotMatchIsStillFixedUp)
{
    auto record = TRecordBuilder().StandardInformation(0x20).FileName(5, u"a").Build();
    // Bytes 510 and 511 hold the check word of the first 512 bytes. It becomes 0x0099 where the
    // header says 0x0042, and the saved word is put back regardless.
    record[510] = 0x99;
    TFakeSource source;
    EXPECT_EQ(Parse(record, 40, source).Items.size(), 1u);
}

/// What a parse gave, in a form a table can state: "not a record", "skipped", "no name" (an item the fill passes
/// over), or each name with its size and parent.
std::string Outcome(const TParsed& pParsed)
{
    // Validity is asked first because Parsed is false for an invalid record as well.
    if (!pParsed.Valid)
        return "not a record";
    if (!pParsed.Parsed)
        return "skipped";
    if (pParsed.Items.empty())
        return "no name";
    std::string text;
    for (const auto& item : pParsed.Items) {
        // Units beyond ASCII become a question mark, so the text stays plain in a failure message.
        for (const char16_t unit : item.Name())
            text += unit < 0x80 ? static_cast<char>(unit) : '?';
        text += " " + std::to_string(item.MftFileSizeData.Size) + " in " +
                std::to_string(item.ParentMftRecordNumber()) + ";";
    }
    return text;
}

TEST(FileRecordParserTest, DamagedRecordsAreSkippedWithoutReadingOutside)
{
    // Standard information at 0x38, the name at 0x98 (its value at 0xB0), the data at 0x100, the end at 0x120.
    const auto good = TRecordBuilder().StandardInformation(0x20).FileName(5, u"name").ResidentData(u"", 4).Build();
    // Each case overwrites a few bytes of a good record. Damage to the header gives "not a
    // record", and an attribute or value that runs out of its bounds gives "skipped". A name
    // length too large for an otherwise sound value costs only that name. The first case writes
    // the byte that is already there and so shows the undamaged result.
    const struct {
        const char* what;
        // Counted from the start of the record. A field's place is its attribute's start plus its
        // offset within it: the name attribute at 0x98 has its value length at 0x98 + 0x10 = 0xA8.
        size_t offset;
        std::vector<uint8_t> bytes;
        std::string outcome;
    } corruptions[] = {
        {"sound", 0x00, {'F'}, "name 4 in 5;"},
        {"update sequence beyond the record", 0x04, {0xFC, 0x03}, "not a record"},
        {"update sequence of 40000 words", 0x06, {0x40, 0x9C}, "not a record"},
        {"first attribute beyond the record", 0x14, {0xFF, 0x0F}, "not a record"},
        {"attribute length zero", 0x3C, {0, 0, 0, 0}, "skipped"},
        {"attribute length beyond the record", 0x3C, {0x00, 0x10, 0, 0}, "skipped"},
        {"value beyond its attribute", 0x48, {0xFF, 0xFF, 0, 0}, "skipped"},
        {"name's value beyond its attribute", 0xA8, {0xFF, 0xFF, 0, 0}, "skipped"},
        {"name longer than its value", 0xF0, {0xFF}, "no name"},
        {"data's value beyond its attribute", 0x110, {0xFF, 0xFF, 0, 0}, "skipped"},
        {"data's length beyond the record", 0x104, {0x00, 0x10, 0, 0}, "skipped"},
        {"allocated size zero", 0x1C, {0, 0, 0, 0}, "not a record"},
        {"not in use", 0x16, {0, 0}, "not a record"},
        {"no FILE signature", 0x00, {'B', 'A', 'A', 'D'}, "not a record"},
    };
    for (const auto& [what, offset, bytes, outcome] : corruptions) {
        auto record = good;
        std::memcpy(record.data() + offset, bytes.data(), bytes.size());
        TFakeSource source;
        EXPECT_EQ(Outcome(Parse(record, 40, source)), outcome) << what;
    }
    // A truncated record never passes as an item.
    TFakeSource source;
    // 64 bytes hold the header and only the first 8 bytes of the first attribute.
    EXPECT_FALSE(Parse(std::vector<uint8_t>(good.begin(), good.begin() + 0x40), 40, source).Parsed);
}

TEST(FileRecordParserTest, AttributeListsAndTheirExtensionRecordsAreCapped)
{
    // A non-resident list of pEntries entries, each naming another extension record, in clusters from 0x30 on.
    const auto listOf = [](int pEntries, int64_t pDataSize, TFakeSource& pSource) {
        // Each entry takes 0x20 bytes and names record 41 + index, so no record is listed twice.
        std::vector<uint8_t> list(static_cast<size_t>(pEntries) * 0x20);
        for (int index = 0; index < pEntries; ++index) {
            PutLittleEndian(std::span(list), index * 0x20, uint32_t{0x30});
            PutLittleEndian(std::span(list), index * 0x20 + 4, uint16_t{0x20});
            PutLittleEndian(std::span(list), index * 0x20 + 0x10, uint64_t(41 + index));
        }
        // Rounded up to whole clusters: 3000 entries are 96000 bytes and need 24 clusters.
        const int64_t clusters = (pDataSize + cCluster - 1) / cCluster;
        // Only the clusters that the entries fill are stored. The size claimed by the attribute
        // may be far larger, as in the last case.
        for (int64_t cluster = 0; cluster * cCluster < static_cast<int64_t>(list.size()); ++cluster)
            pSource.Clusters[0x30 + cluster] =
                std::vector<uint8_t>(list.begin() + cluster * cCluster,
                                     list.begin() + std::min<size_t>(list.size(), (cluster + 1) * cCluster));
        // The run header 0x12 stands for two length bytes, low byte first, and one offset byte, so
        // the cluster count may exceed 255.
        return TRecordBuilder()
            .StandardInformation(0x20)
            .NonResident(0x20, u"", 0, clusters - 1, pDataSize,
                         {0x12, static_cast<uint8_t>(clusters), static_cast<uint8_t>(clusters >> 8), 0x30})
            .FileName(5, u"base")
            .Build();
    };
    const struct {
        const char* what;
        int entries;
        int64_t dataSize;
        int reads;
    } cases[] = {
        {"every record of a long list is read once", 3000, 3000 * 0x20, 3000},
        {"past the cap on extension records none is followed", 5000, 5000 * 0x20,
         static_cast<int>(TFileRecordParser::cMaxExtensionRecords)},
        {"a list above the cap on its size is not read", 100,
         static_cast<int64_t>(TFileRecordParser::cMaxAttributeListSize) + cCluster, 0},
    };
    for (const auto& [what, entries, dataSize, reads] : cases) {
        TFakeSource source;
        // The table is given 1 << 20 records, so the limit on record numbers stays out of the way
        // of the caps under test.
        const auto parsed = Parse(listOf(entries, dataSize, source), 40, source, 1 << 20);
        // The source holds no extension records, so each request fails but is counted. A missing
        // record adds nothing and doesn't fail the item.
        EXPECT_EQ(source.RecordReads, reads) << what;
        EXPECT_EQ(Outcome(parsed), "base 0 in 5;") << what << ": the base record's name stays";
    }
}

TEST(FileRecordParserTest, SampleRecordsWrittenByWindowsParse)
{
    const std::filesystem::path folder = test::SamplesFolder() + L"\\records";
    // The empty name is tested first, since the path built from it would otherwise point to a
    // folder at the root of the current drive.
    if (test::SamplesFolder().empty() || !std::filesystem::exists(folder))
        GTEST_SKIP() << "the sample records are not here";
    // The sparse stream lives in an extension record, which is no base record but parses as one's extension.
    const struct {
        const char* file;
        // Whether the file is a base record that must give an item by itself.
        bool base;
    } samples[] = {{"fixup-mismatch.bin", true},
                   {"long-name.bin", true},
                   {"resident-stream.bin", true},
                   {"sparse-stream.bin", false}};
    for (const auto& [file, base] : samples) {
        std::ifstream in(folder / file, std::ios::binary);
        std::vector<uint8_t> record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(record.size(), 1024u) << file;
        TFakeSource source;
        const auto parsed = Parse(record, 40, source);
        EXPECT_EQ(parsed.Valid && parsed.Parsed && !parsed.Items.empty(), base) << file;
        // Parse worked on a copy, so this record is still in its on-disk form and needs its own
        // fix-up.
        ASSERT_TRUE(FixupFileRecord(record)) << file;
        TFileRecordParser parser(u"C:", cCluster, 1 << 20);
        // ParseItem refuses an extension record, so its attributes are parsed directly, after the
        // item they are to count for has been opened.
        parser.BeginItem(40);
        EXPECT_TRUE(parser.ParseAttributes(TByteView(record), source)) << file;
    }
}

} // namespace
} // namespace zub
