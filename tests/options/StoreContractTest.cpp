// The contract every options store keeps, run on each real store; where the stores differ by design, the
// difference is a column of the store's row.
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "options/OptionsFixtures.h"
#include "options/RegistryOptionsReaderWriter.h"
#include "options/SectionScope.h"
#include "options/XmlOptionsStore.h"
#include "platform/runtime/StringList.h"

#include <functional>

namespace zub {

namespace {

// One row per store: how to make it, and the answers in which the stores differ. Tests ask these
// fields instead of the store's name, so a further store needs just a new row.
struct TStoreKind {
    const char* fName;
    /// A fresh, empty store of this kind over a place of its own.
    std::function<TOptionsReaderWriterPtr()> fMake;
    /// Values and sections share one name space, so SectionExists finds a value.
    bool fValuesAreSections;
    /// Erasing a section keeps its recorded object type.
    bool fEraseKeepsType;
    /// ReadStrings of a missing section empties the list.
    bool fReadStringsEmptiesMissing;
    /// A "\" in a section name is a path; otherwise it is refused.
    bool fAcceptsPaths;
    /// GetLastReadAppVersion before any read.
    double fNoAppVersion;
};

class StoreContractTest : public testing::TestWithParam<TStoreKind> {
protected:
    void SetUp() override
    {
        // Each test gets a store of its own, so nothing written by one test is seen by another.
        fStore = GetParam().fMake();
        // Collects the names of values that could not be converted. The lambda refers to the
        // fixture, which owns the store.
        fStore->SetOnConvertException(
            [this](IOptionsReaderWriter& pSender, std::wstring_view pName, const std::exception&) {
                EXPECT_EQ(&pSender, fStore.get());
                fConversionErrors.emplace_back(pName);
            });
    }
    IOptionsReaderWriter& Store() { return *fStore; }

    TOptionsReaderWriterPtr fStore;
    std::vector<std::wstring> fConversionErrors;
};

void PrintTo(const TStoreKind& pKind, std::ostream* pStream)
{
    *pStream << pKind.fName;
}

// Owns the folders of the XML stores. fMake hands back just the store, so the folder has to be
// kept elsewhere while the store is in use; here it stays until the program ends. The
// function-local static is made on first use.
std::vector<std::unique_ptr<TOptionsFolder>>& Folders()
{
    static std::vector<std::unique_ptr<TOptionsFolder>> cFolders;
    return cFolders;
}

// Does for the registry keys what Folders does for the directories.
std::vector<std::unique_ptr<TTestRegistryKey>>& Keys()
{
    static std::vector<std::unique_ptr<TTestRegistryKey>> cKeys;
    return cKeys;
}

// The values after each lambda follow the order of the fields. Before any read, the registry store
// reports application version -1 and the XML store 0.
const TStoreKind cStores[] = {
    {"Registry",
     [] {
         Keys().push_back(std::make_unique<TTestRegistryKey>());
         return std::make_shared<TRegistryOptionsReaderWriter>(false, HKEY_CURRENT_USER, Keys().back()->Path(),
                                                               std::wstring_view());
     },
     false, false, false, false, -1},
    {"XmlFile",
     [] {
         Folders().push_back(std::make_unique<TOptionsFolder>());
         return std::make_shared<TXmlOptionsReaderWriter>(Folders().back()->File(L"Settings.xml"), L"GlobalOptions",
                                                          false, true, 0, true);
     },
     true, true, true, true, 0},
};

} // namespace

TEST_P(StoreContractTest, TypedValuesRoundTripAndMissingOnesGiveTheDefault)
{
    // Blanks at the ends, a lone blank, a line break, markup and the end mark of a CDATA section
    // are the texts an XML file loses most easily.
    const std::wstring texts[] = {L"  outer blanks  ", L" ",   L"line\r\nbreak", L"<b>&amp;</b>",
                                  L"emoji \U0001F600", L"]]>", L"Grüße"};
    ASSERT_TRUE(Store().MoveToChildSection(L"Values", true));
    Store().WriteBool(L"Flag", true);
    Store().WriteInteger(L"Count", -42);
    Store().WriteInt64(L"Big", 0x123456789ABCLL);
    Store().WriteFloat(L"Ratio", 2.03);
    for (size_t i = 0; i < std::size(texts); ++i)
        Store().WriteString(L"Text" + std::to_wstring(i), texts[i]);
    Store().MoveToFirstLevelSection();
    // The reads below use the same store object, so this test does not reopen the place;
    // SerializerTest does that.
    Store().EnsureWriteSettings(false);

    ASSERT_TRUE(Store().MoveToChildSection(L"VALUES", false)) << "names ignore case";
    EXPECT_TRUE(Store().ReadBool(L"flag", false));
    EXPECT_EQ(Store().ReadInteger(L"Count", 0), -42);
    EXPECT_EQ(Store().ReadInt64(L"Big", 0), 0x123456789ABCLL);
    EXPECT_DOUBLE_EQ(Store().ReadFloat(L"Ratio", 0), 2.03);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(Store().ReadString(L"Text" + std::to_wstring(i), L"default"), texts[i]) << i;
    EXPECT_EQ(Store().ReadString(L"Missing", L"default"), L"default");
    EXPECT_EQ(Store().ReadInteger(L"Missing", 7), 7);
    EXPECT_TRUE(Store().ReadBool(L"Missing", true));
    EXPECT_DOUBLE_EQ(Store().ReadFloat(L"Missing", 1.5), 1.5);
    // A missing value is no conversion error, so none of the defaults above may have called the
    // handler.
    EXPECT_TRUE(fConversionErrors.empty());
}

// The handler runs once for each failed read, not once for each bad value. Count fails as a 32-bit
// and as a 64-bit number and is listed twice; Huge, 99999999999, fails just as a 32-bit number,
// since the limit is 2147483647.
TEST_P(StoreContractTest, JunkNumbersGiveTheDefaultAndCallTheHandlerOnce)
{
    Store().WriteString(L"Count", L"abc");
    Store().WriteString(L"Huge", L"99999999999");
    EXPECT_EQ(Store().ReadInteger(L"Count", 7), 7);
    EXPECT_EQ(Store().ReadInt64(L"Count", 8), 8);
    EXPECT_EQ(Store().ReadInteger(L"Huge", 9), 9) << "a number beyond 32 bits is no 32-bit integer";
    EXPECT_EQ(Store().ReadInt64(L"Huge", 0), 99999999999LL);
    EXPECT_EQ(fConversionErrors, (std::vector<std::wstring>{L"Count", L"Count", L"Huge"}));
}

// Each level holds a different text under the same name, so reading Where tells which section the
// store is in.
TEST_P(StoreContractTest, AMissingSectionLeavesTheCursorWhereItWas)
{
    Store().WriteString(L"Where", L"root");
    ASSERT_TRUE(Store().MoveToChildSection(L"A", true));
    Store().WriteString(L"Where", L"A");
    // If a failed move still went a level down or back to the root, the next read would not give
    // A.
    EXPECT_FALSE(Store().MoveToChildSection(L"Missing", false));
    EXPECT_EQ(Store().ReadString(L"Where", {}), L"A");
    Store().MoveToParentSection();
    EXPECT_EQ(Store().ReadString(L"Where", {}), L"root");
    Store().MoveToParentSection();
    EXPECT_EQ(Store().ReadString(L"Where", {}), L"root") << "on the first level nothing changes";
}

TEST_P(StoreContractTest, SectionsValuesAndObjectTypesDifferAsStated)
{
    EXPECT_EQ(Store().ReadObjectType(), IOptionsReaderWriter::cNoClassName);
    Store().WriteString(L"OnlyAValue", L"x");
    EXPECT_EQ(Store().SectionExists(L"OnlyAValue"), GetParam().fValuesAreSections);

    ASSERT_TRUE(Store().MoveToChildSection(L"Object", true));
    Store().WriteObjectType(L"TThing");
    Store().WriteString(L"Value", L"1");
    // The child is there to show that erasing a section takes its subsections with it.
    ASSERT_TRUE(Store().MoveToChildSection(L"Child", true));
    Store().WriteString(L"Value", L"2");
    Store().MoveToParentSection();
    EXPECT_EQ(Store().ReadObjectType(), L"TThing");
    // Empties the section but leaves the store inside it: the reads that follow still refer to
    // Object, and one step up leads back to the root.
    Store().EraseCurrentSection();
    EXPECT_EQ(Store().ReadString(L"Value", L"gone"), L"gone");
    EXPECT_FALSE(Store().SectionExists(L"Child"));
    EXPECT_EQ(Store().ReadObjectType(), GetParam().fEraseKeepsType ? L"TThing" : IOptionsReaderWriter::cNoClassName);
    Store().MoveToParentSection();

    Store().WriteString(L"Doomed", L"x");
    Store().DeleteOption(L"Doomed");
    EXPECT_EQ(Store().ReadString(L"Doomed", L"gone"), L"gone");
}

TEST_P(StoreContractTest, StringListsKeepTheirEntries)
{
    // The repeated b and the entry with a backslash are deliberate: the XML store must return both
    // copies in order, while the registry store returns b once.
    TStringList strings{L"b", L"a", L"b", L"C:\\Some Folder"};
    ASSERT_TRUE(Store().MoveToChildSection(L"List", true));
    Store().WriteStrings(strings);
    // Starts with an entry that was not stored, so the test shows that reading replaces the list
    // instead of adding to it.
    TStringList read{L"old"};
    Store().ReadStrings(read);
    Store().MoveToParentSection();
    // This flag is false just for the registry store, which neither keeps the order nor repeats a
    // name.
    if (GetParam().fValuesAreSections)
        EXPECT_EQ(read.ToVector(), strings.ToVector());
    else {
        // The registry's order and one value per name.
        read.Sort();
        EXPECT_EQ(read.ToVector(), (std::vector<std::wstring>{L"a", L"b", L"C:\\Some Folder"}));
    }

    TStringList untouched{L"old"};
    ASSERT_TRUE(Store().MoveToChildSection(L"NoList", true));
    // NoList was given no strings. The XML store empties the list, and the registry store leaves
    // the one old entry in it.
    Store().ReadStrings(untouched);
    EXPECT_EQ(untouched.Count(), GetParam().fReadStringsEmptiesMissing ? 0 : 1);
}

TEST_P(StoreContractTest, SectionPathsAreStepsOrRefused)
{
    if (!GetParam().fAcceptsPaths) {
        // Refused with and without leave to create sections, so the error comes from the name
        // itself and not from a section that is absent.
        EXPECT_THROW(Store().MoveToChildSection(L"A\\B", true), EInvalidArgumentValue);
        EXPECT_THROW(Store().MoveToChildSection(L"A\\B", false), EInvalidArgumentValue);
        return;
    }
    Store().WriteString(L"Where", L"root");
    {
        // The path takes two steps down. The scope has to undo both when the block ends; a single
        // step up would stop in A.
        const TSectionScope path(Store(), L"A\\B", true);
        Store().WriteString(L"Where", L"B");
    }
    EXPECT_EQ(Store().ReadString(L"Where", {}), L"root") << "the scope climbs one step per part";
    // A exists by now but Missing does not. A move that fails on its second part must also take
    // back the first.
    EXPECT_FALSE(Store().MoveToChildSection(L"A\\Missing", false));
    EXPECT_EQ(Store().ReadString(L"Where", {}), L"root");
}

// Reading the value is what lets the store remember the version. The two spellings carry different
// numbers, 2.03 and 1.5, so a version left from the first read would show in the second check.
TEST_P(StoreContractTest, TheAppVersionNameIgnoresCase)
{
    EXPECT_DOUBLE_EQ(Store().GetLastReadAppVersion(), GetParam().fNoAppVersion);
    Store().WriteFloat(L"APPVERSION", 2.03, true);
    Store().ReadFloat(L"APPVERSION", 0, true);
    // A small tolerance, as the number may have passed through a text form.
    EXPECT_NEAR(Store().GetLastReadAppVersion(), 2.03, 1e-9);
    Store().WriteFloat(L"appversion", 1.5, false);
    Store().ReadFloat(L"appversion", 0, false);
    EXPECT_NEAR(Store().GetLastReadAppVersion(), 1.5, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContractTest, testing::ValuesIn(cStores),
                         [](const testing::TestParamInfo<TStoreKind>& pInfo) { return pInfo.param.fName; });

} // namespace zub
