// The published-property serializer over the real stores: every property kind through save, load, save again
// and load again; values outside their type; the nil-object, collection, list and string-list forms.
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "options/OptionsFixtures.h"
#include "options/RegistryOptionsReaderWriter.h"
#include "options/Serializer.h"
#include "options/XmlOptionsStore.h"
#include "platform/runtime/Collection.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/StringList.h"

#include <algorithm>

namespace zub {

namespace {

// The ordinals run from 0 to 2; the out-of-range cases below store 99 and -1 for this type.
enum class TStoredUnit : uint8_t { unByte, unKilo, unMega };
ZUB_ENUM_INFO(TStoredUnit, unByte, unKilo, unMega)
enum class TStoredKind : uint8_t { kdFolder, kdFile, kdLink };
// With ordinals 0 to 2, a stored 64 describes no set of these kinds, which the out-of-range cases
// use.
ZUB_ENUM_INFO(TStoredKind, kdFolder, kdFile, kdLink)
using TStoredKinds = TEnumSet<TStoredKind>;

// An item with a single stored property. Its default width of 100 differs from the widths the
// tests write, so an item that was made but not read is noticed.
class TColumn : public TCollectionItem {
    ZUB_PERSISTENT(TColumn, TCollectionItem)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{Property<&TColumn::fWidth>(L"Width")};
        return table;
    }
    int fWidth = 100;
};

// Adds nothing but its class name. Reading an item back as TWideColumn therefore shows that the
// stored class name was used, not just the width.
class TWideColumn : public TColumn {
    ZUB_PERSISTENT(TWideColumn, TColumn)
};

class TColumns : public TCollectionOf<TColumn> {
    ZUB_PERSISTENT(TColumns, TCollection)
};

// Both a string list and a persistent object: its section holds a class name, the Limit property
// and the list entries side by side. The reader has to tell them apart, or "Limit" would turn up
// as a drive.
class TDrives : public TStringList, public TPersistent {
    ZUB_PERSISTENT(TDrives, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{Property<&TDrives::fLimit>(L"Limit")};
        return table;
    }
    int fLimit = 26;
};

// Serves as a nested object, as the declared class of a nil object and as a root of its own. The
// password goes through the scrambler with the key given in the table, so reading and writing must
// use the same key.
class TMail : public TPersistent {
    ZUB_PERSISTENT(TMail, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{
            Property<&TMail::fServer>(L"Server"),
            Property<&TMail::fPassword>(L"Password").Encrypted(0x1234),
        };
        return table;
    }
    std::wstring fServer;
    std::wstring fPassword;
};

// Derived from TMail, so it may fill a property declared as TMail.
class TSecureMail : public TMail {
    ZUB_PERSISTENT(TSecureMail, TMail)
};

// Persistent but no TMail, and without properties: it serves as the wrong class for OptionalMail
// and as an assignment source in which no name matches.
class TUnrelatedThing : public TPersistent {
    ZUB_PERSISTENT(TUnrelatedThing, TPersistent)
};

/// One property of every stored kind.
class TSerializedKinds : public TPersistent {
    ZUB_PERSISTENT(TSerializedKinds, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        // The table is a function-local static, built on the first call and shared afterwards. A
        // new property needs an entry here, a field with a default, a different value in Fill and
        // a check in ExpectSame; without the last two the round trip says nothing about it.
        static const TPropertyTable table{
            Property<&TSerializedKinds::fCount>(L"Count"),
            Property<&TSerializedKinds::fMask>(L"Mask"),
            Property<&TSerializedKinds::fSmall>(L"Small"),
            Property<&TSerializedKinds::fLetter>(L"Letter"),
            Property<&TSerializedKinds::fFlag>(L"Flag"),
            Property<&TSerializedKinds::fUnit>(L"Unit"),
            Property<&TSerializedKinds::fKinds>(L"Kinds"),
            Property<&TSerializedKinds::fRatio>(L"Ratio"),
            Property<&TSerializedKinds::fWhen>(L"When").AsDateTime(),
            Property<&TSerializedKinds::fText>(L"Text"),
            Property<&TSerializedKinds::fBig>(L"Big"),
            Property<&TSerializedKinds::fOld>(L"Old").Deprecated(),
            Property<&TSerializedKinds::fHidden>(L"Hidden").PublicOnly(),
            Property<&TSerializedKinds::fColumns>(L"Columns"),
            Property<&TSerializedKinds::fHistory>(L"History"),
            Property<&TSerializedKinds::fDrives>(L"SearchDrives"),
            Property<&TSerializedKinds::fColors>(L"Colors"),
            Property<&TSerializedKinds::fMail>(L"Mail"),
            Property<&TSerializedKinds::fOptionalMail>(L"OptionalMail"),
        };
        return table;
    }
    // These defaults differ from what Fill sets, so a property that was not read back cannot pass
    // by chance. The exception is fOptionalMail, which stays nil on both sides.
    int32_t fCount = 1;
    uint32_t fMask = 0;
    uint8_t fSmall = 0;
    wchar_t fLetter = L'a';
    bool fFlag = false;
    TStoredUnit fUnit = TStoredUnit::unByte;
    TStoredKinds fKinds;
    double fRatio = 0;
    TDateTime fWhen = 0;
    std::wstring fText;
    int64_t fBig = 0;
    int fOld = 0;
    int fHidden = 0;
    TColumns fColumns;
    TStringList fHistory;
    TDrives fDrives;
    TIntegerList fColors;
    TMail fMail;
    std::unique_ptr<TMail> fOptionalMail;
};

std::wstring ManyEntries(int pCount)
{
    return std::to_wstring(pCount);
}

// Sets values that sit at the edge of their type or are awkward to store as text. pEntries is the
// number of numbered history entries; one blank entry follows them.
void Fill(TSerializedKinds& pObject, int pEntries)
{
    pObject.fCount = -123456;
    // This is 4294967280, above the largest signed 32-bit number, so a detour through a signed
    // integer would show.
    pObject.fMask = 0xFFFFFFF0u;
    pObject.fSmall = 200;
    pObject.fLetter = L'ß';
    pObject.fFlag = true;
    pObject.fUnit = TStoredUnit::unMega;
    pObject.fKinds = {TStoredKind::kdFolder, TStoredKind::kdLink};
    pObject.fRatio = 1234.5678;
    pObject.fWhen = 46000.75;
    // Outer blanks, markup, an entity, the end mark of a CDATA section, a character outside the
    // 16-bit range and a line break: each can be lost or changed if the XML store does not escape
    // it properly.
    pObject.fText = L"  <a href=\"x\">&amp;</a> ]]> \U0001F600 \r\n ";
    // The number needs 63 bits. A double holds 53 bits exactly, so passing it through a
    // floating-point value would alter the last digits.
    pObject.fBig = -0x7123456789ABCDEFLL;
    // Set although it must not be stored: ExpectSame wants 0 back for this and for fHidden.
    pObject.fOld = 5;
    pObject.fHidden = 9;
    pObject.fColumns.Add().fWidth = 10;
    // The second item is of a derived class, so reading it back needs TWideColumn in the class
    // registry.
    pObject.fColumns.Add(ClassInfoOf<TWideColumn>()).fWidth = 20;
    // The number makes each entry different. The registry store keeps one value per name, so equal
    // entries would collapse and the lists could not be compared.
    for (int i = 0; i < pEntries; ++i)
        pObject.fHistory.Add(L"search " + ManyEntries(i));
    // An entry of one blank must not be trimmed away or taken for an empty one.
    pObject.fHistory.Add(L" ");
    pObject.fDrives.Add(L"C:\\");
    pObject.fDrives.Add(L"N:\\");
    pObject.fDrives.fLimit = 4;
    pObject.fColors = {0xFF, 0x00FF00, -1};
    pObject.fMail.fServer = L"mail.example";
    pObject.fMail.fPassword = L"pässwörd \U0001F511";
}

// Returns a copy, so the compared lists stay untouched. With pSort false the entries keep the
// list's order, which makes the comparison strict.
std::vector<std::wstring> Sorted(const TStringList& pList, bool pSort)
{
    std::vector<std::wstring> entries = pList.ToVector();
    if (pSort)
        std::sort(entries.begin(), entries.end());
    return entries;
}

/// pListOrder: the store keeps the order of list entries (the registry lists value names its own way).
void ExpectSame(const TSerializedKinds& pRead, const TSerializedKinds& pWritten, bool pListOrder)
{
    EXPECT_EQ(pRead.fCount, pWritten.fCount);
    EXPECT_EQ(pRead.fMask, pWritten.fMask);
    EXPECT_EQ(pRead.fSmall, pWritten.fSmall);
    EXPECT_EQ(pRead.fLetter, pWritten.fLetter);
    EXPECT_EQ(pRead.fFlag, pWritten.fFlag);
    EXPECT_EQ(pRead.fUnit, pWritten.fUnit);
    EXPECT_EQ(pRead.fKinds, pWritten.fKinds);
    EXPECT_DOUBLE_EQ(pRead.fRatio, pWritten.fRatio);
    EXPECT_DOUBLE_EQ(pRead.fWhen, pWritten.fWhen);
    EXPECT_EQ(pRead.fText, pWritten.fText);
    EXPECT_EQ(pRead.fBig, pWritten.fBig);
    EXPECT_EQ(pRead.fOld, 0) << "a deprecated value is deleted, not written";
    EXPECT_EQ(pRead.fHidden, 0) << "public properties are not stored";
    // The items are fetched by index below, so a wrong count has to stop here. ASSERT leaves this
    // helper but not the test that called it.
    ASSERT_EQ(pRead.fColumns.Count(), 2);
    EXPECT_EQ(pRead.fColumns.Item(0).fWidth, 10);
    EXPECT_EQ(pRead.fColumns.Item(1).ClassName(), L"TWideColumn");
    EXPECT_EQ(pRead.fColumns.Item(1).fWidth, 20);
    EXPECT_EQ(Sorted(pRead.fHistory, !pListOrder), Sorted(pWritten.fHistory, !pListOrder));
    EXPECT_EQ(Sorted(pRead.fDrives, !pListOrder), Sorted(pWritten.fDrives, !pListOrder))
        << "the class name and the properties are no entries";
    EXPECT_EQ(pRead.fDrives.fLimit, 4);
    EXPECT_EQ(pRead.fColors, pWritten.fColors);
    EXPECT_EQ(pRead.fMail.fServer, pWritten.fMail.fServer);
    EXPECT_EQ(pRead.fMail.fPassword, pWritten.fMail.fPassword);
    EXPECT_EQ(pRead.fOptionalMail, nullptr) << "nothing is written for nil";
}

// One row of the parameter table. Each call of fMake opens a new store object over the given
// place, so a test can save through one object and load through another with nothing kept in
// memory between them.
struct TStoreMaker {
    const char* fName;
    std::function<TOptionsReaderWriterPtr(const std::wstring& pPlace)> fMake;
    bool fListOrder;
};

// googletest finds this function by argument-dependent lookup and prints the store's name in
// failure messages instead of raw bytes.
void PrintTo(const TStoreMaker& pMaker, std::ostream* pStream)
{
    *pStream << pMaker.fName;
}

// googletest builds a new fixture for each test, so a test begins with its own key and folder.
// Inside one test both stay the same, and repeated calls of Open reach the data saved before.
class SerializerTest : public testing::TestWithParam<TStoreMaker> {
protected:
    /// The registry store takes the key, the XML store the file.
    TOptionsReaderWriterPtr Open()
    {
        // The string_view makes this a comparison of characters; comparing the two char pointers
        // would compare addresses. A further store in the table gets the file path unless this
        // choice is extended.
        return GetParam().fMake(std::string_view(GetParam().fName) == "Registry" ? fKey.Path()
                                                                                 : fFolder.File(L"Settings.xml"));
    }

    TTestRegistryKey fKey;
    TOptionsFolder fFolder;
};

// The place is a key path in the first row and a file path in the second. The last value of a row
// tells whether the store returns list entries in the order written.
const TStoreMaker cStores[] = {
    {"Registry",
     [](const std::wstring& pPlace) {
         return std::make_shared<TRegistryOptionsReaderWriter>(false, HKEY_CURRENT_USER, pPlace, std::wstring_view());
     },
     false},
    {"XmlFile",
     [](const std::wstring& pPlace) {
         return std::make_shared<TXmlOptionsReaderWriter>(pPlace, L"GlobalOptions", false, true, 0, true);
     },
     true},
};

} // namespace

// Saving what was loaded and loading it again catches losses that a single round trip hides, such
// as a value that changes a little on each pass.
TEST_P(SerializerTest, EveryKindSurvivesSaveLoadSaveAgainAndLoadAgain)
{
    // Needed to turn the stored name TWideColumn back into an object. The class registry is shared
    // by the program, so the test takes the class out again at its end.
    TClassRegistry::Register<TWideColumn>();
    // The second pass saves 1001 entries over the 1000 left in the same section, so it also covers
    // overwriting a section that already holds data.
    for (const int entries : {1000, 1001}) {
        TSerializedKinds written;
        Fill(written, entries);
        {
            const auto store = Open();
            WriteOptions(written, *store, L"Everything");
            // Has the settings written out before the block lets go of the store; the next block
            // opens the same place anew.
            store->EnsureWriteSettings(true);
        }
        TSerializedKinds first;
        {
            const auto store = Open();
            ReadOptions(first, *store, L"Everything");
        }
        ExpectSame(first, written, GetParam().fListOrder);
        {
            const auto store = Open();
            // The object just loaded is saved, not the original. The result is still compared with
            // the original, so an error made by either load or either save appears.
            WriteOptions(first, *store, L"Everything");
            store->EnsureWriteSettings(true);
        }
        TSerializedKinds second;
        const auto store = Open();
        ReadOptions(second, *store, L"Everything");
        ExpectSame(second, written, GetParam().fListOrder);
        // No class name was written on the first level, while "Everything" is the section of a
        // TSerializedKinds. Getting none shows that the store is back where it started.
        EXPECT_EQ(store->ReadObjectType(), IOptionsReaderWriter::cNoClassName) << "the cursor came back";
    }
    TClassRegistry::Unregister(ClassInfoOf<TWideColumn>());
}

// Each case stores one bad value. The object must come out as it went in, with exactly one report:
// properties that are simply absent from the section are not conversion errors.
TEST_P(SerializerTest, ValuesOutsideTheirTypeKeepTheCurrentValueAndCallTheHandler)
{
    const auto store = Open();
    ASSERT_TRUE(store->MoveToChildSection(L"Junk", true));
    const struct {
        // The values fail in different ways: trailing letters, an ordinal below 0 or above 2, 256
        // for a byte that ends at 255, 70000 for a 16-bit character, an exponent in an integer,
        // and more than 32 bits for Count. The empty text for Colors is not written; that case
        // builds its own section below.
        const wchar_t *name, *stored;
    } cases[] = {
        {L"Count", L"12abc"},  {L"Unit", L"99"},  {L"Unit", L"-1"}, {L"Kinds", L"64"},           {L"Small", L"256"},
        {L"Letter", L"70000"}, {L"Big", L"1e99"}, {L"Colors", L""}, {L"Count", L"999999999999"},
    };
    for (const auto& [name, stored] : cases) {
        TSerializedKinds object;
        // Most of these differ from the class defaults, for example 3 instead of 1, so resetting a
        // property to its default on bad input would also fail the test.
        object.fCount = 3;
        object.fUnit = TStoredUnit::unKilo;
        object.fKinds = {TStoredKind::kdFile};
        object.fSmall = 7;
        object.fColors = {5};
        std::vector<std::wstring> reported;
        // Set anew in each pass, because the lambda refers to this pass's list of names.
        store->SetOnConvertException([&](IOptionsReaderWriter&, std::wstring_view pName, const std::exception&) {
            reported.emplace_back(pName);
        });
        // Removes the junk of the case before, which would otherwise be reported again and raise
        // the count above one.
        store->EraseCurrentSection();
        if (std::wstring_view(name) == L"Colors") {
            // The first number is good and the second is not. The list must stay {5} as a whole; a
            // list filled halfway would be {12}.
            ASSERT_TRUE(store->MoveToChildSection(L"Colors", true));
            store->WriteString(L"Item0", L"12");
            store->WriteString(L"Item1", L"twelve");
            store->MoveToParentSection();
        } else
            store->WriteString(name, stored);
        // The empty name reads from the current section, Junk, where the values were just written.
        ReadPublishedProperties(object, *store, {});
        EXPECT_EQ(object.fCount, 3) << name << "=" << stored;
        EXPECT_EQ(object.fUnit, TStoredUnit::unKilo) << name << "=" << stored;
        EXPECT_EQ(object.fKinds, TStoredKinds{TStoredKind::kdFile}) << name << "=" << stored;
        EXPECT_EQ(object.fSmall, 7) << name << "=" << stored;
        EXPECT_EQ(object.fLetter, L'a') << name << "=" << stored;
        EXPECT_EQ(object.fBig, 0) << name << "=" << stored;
        EXPECT_EQ(object.fColors, TIntegerList{5}) << name << "=" << stored;
        EXPECT_EQ(reported.size(), 1u) << name << "=" << stored;
    }
}

// The class name comes from the store, so it has to pass two tests before an object is made: it is
// registered, and it is a TMail or derived from it. Otherwise the pointer stays nil, even though
// the section holds a Server value.
TEST_P(SerializerTest, ANilObjectIsMadeOnlyFromARegisteredClassOfTheDeclaredKind)
{
    TClassRegistry::Register<TSecureMail>();
    TClassRegistry::Register<TUnrelatedThing>();
    const struct {
        const wchar_t* stored;
        bool made;
    } cases[] = {
        {L"TSecureMail", true}, {L"TUnrelatedThing", false}, {L"TNoSuchClass", false}, {L"noClassname", false}};
    for (const auto& [stored, made] : cases) {
        const auto store = Open();
        // The store is opened over the same place in each pass, so the section left by the case
        // before is erased first.
        store->EraseCurrentSection();
        ASSERT_TRUE(store->MoveToChildSection(L"OptionalMail", true));
        store->WriteObjectType(stored);
        store->WriteString(L"Server", L"made.example");
        store->MoveToParentSection();
        TSerializedKinds object;
        ReadPublishedProperties(object, *store, {});
        // Stops the test before the pointer is used below if no object was made.
        ASSERT_EQ(object.fOptionalMail != nullptr, made) << stored;
        if (made) {
            EXPECT_EQ(object.fOptionalMail->fServer, L"made.example");
        }
    }
    TClassRegistry::Unregister(ClassInfoOf<TSecureMail>());
    TClassRegistry::Unregister(ClassInfoOf<TUnrelatedThing>());
}

// Three stored items, of widths 1, 2 and 3, are read into a collection of five, into an empty one
// and into one that is cleared first.
TEST_P(SerializerTest, CollectionsReadBareIndexesAndKeepOrAddItems)
{
    const auto store = Open();
    ASSERT_TRUE(store->MoveToChildSection(L"Columns", true));
    // Older registry settings named the items by their bare index, which is no XML name.
    const std::wstring itemName = std::string_view(GetParam().fName) == "Registry" ? L"" : L"CollectionItem";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(store->MoveToChildSection(itemName + std::to_wstring(i), true));
        store->WriteInteger(L"Width", 1 + i);
        store->MoveToParentSection();
    }
    store->MoveToParentSection();
    // Five items against three stored ones: items 0 to 2 take the widths 1 to 3, and items 3 and 4
    // keep their 50.
    TColumns five;
    for (int i = 0; i < 5; ++i)
        five.Add().fWidth = 50;
    ReadOptions(five, *store, L"Columns");
    ASSERT_EQ(five.Count(), 5);
    EXPECT_EQ(five.Item(2).fWidth, 3);
    EXPECT_EQ(five.Item(3).fWidth, 50);

    TColumns none;
    ReadOptions(none, *store, L"Columns");
    EXPECT_EQ(none.Count(), 3) << "items past the count are added";
    // With this switch the collection is emptied before reading, so the five items shrink to the
    // three stored ones instead of keeping the last two.
    store->SetClearCollectionsOnReading(true);
    ReadOptions(five, *store, L"Columns");
    EXPECT_EQ(five.Count(), 3);
}

// Reads the stored text directly to see that it is hexadecimal, then through the serializer to see
// that it decodes. Afterwards it damages or deletes the value and expects the object to keep its
// own password.
TEST_P(SerializerTest, EncryptedTextsAreScrambledAndAMissingOneIsLeftAlone)
{
    const auto store = Open();
    TMail mail;
    mail.fPassword = L"Grüße \U0001F600";
    WriteOptions(mail, *store, L"Mail");
    ASSERT_TRUE(store->MoveToChildSection(L"Mail", false));
    const std::wstring stored = store->ReadString(L"Password", {});
    EXPECT_EQ(stored.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos) << stored;
    EXPECT_EQ(stored.find(L"Gr"), std::wstring::npos);
    store->MoveToParentSection();

    TMail read;
    ReadOptions(read, *store, L"Mail");
    EXPECT_EQ(read.fPassword, mail.fPassword);

    // The empty text stands for a deleted value. XYZ has characters that are no hexadecimal
    // digits, and ABC has an odd number of digits, so it cannot be split into whole bytes.
    for (const wchar_t* junk : {L"", L"XYZ", L"ABC"}) {
        TMail fresh;
        fresh.fPassword = L"default";
        ASSERT_TRUE(store->MoveToChildSection(L"Mail", false));
        if (*junk)
            store->WriteString(L"Password", junk);
        else
            store->DeleteOption(L"Password");
        store->MoveToParentSection();
        ReadOptions(fresh, *store, L"Mail");
        EXPECT_EQ(fresh.fPassword, L"default") << junk;
    }
}

// Assignment matches properties by name between two objects and needs no store. The last argument
// decides whether a source without any matching property raises an error or is passed over.
TEST(SerializerAssignTest, CopiesByNameAndRaisesOnlyWhenAsked)
{
    TSerializedKinds source;
    Fill(source, 3);
    TSerializedKinds target;
    AssignGeneric(target, &source, true);
    EXPECT_EQ(target.fCount, source.fCount);
    EXPECT_EQ(target.fMail.fServer, L"mail.example");
    // A null source is accepted without an error, even when raising is asked for.
    AssignGeneric(target, nullptr, true);

    TUnrelatedThing stranger;
    EXPECT_NO_THROW(AssignGeneric(target, &stranger, false));
    // The exception is caught by hand, as the test looks into its message: it must name the
    // parameter and give the reason.
    try {
        AssignGeneric(target, &stranger, true);
        FAIL() << "no property matched";
    } catch (const EInvalidArgumentValue& error) {
        EXPECT_NE(error.Message().find(L"pSource"), std::wstring::npos) << error.Message();
        EXPECT_NE(error.Message().find(L"Passed source did not match any properties of this object."),
                  std::wstring::npos);
    }
}

TEST(SerializerPlainValueTest, ValuesWithoutAPropertyKeepTheirType)
{
    TMemoryOptionsStore store;
    WritePlainValue(store, L"Number", TValue(int32_t{42}));
    WritePlainValue(store, L"Text", TValue(L"words"));
    // The value passed in tells the reader which type to fetch: the stored 42 comes back as an
    // integer because the variable already holds one.
    TValue number(int32_t{0});
    // The braces matter: with round ones, std::wstring() would be read as a parameter and the line
    // would declare a function.
    TValue text{std::wstring()};
    ReadPlainValue(store, L"Number", number);
    ReadPlainValue(store, L"Text", text);
    EXPECT_EQ(number.AsInteger(), 42);
    EXPECT_EQ(text.AsString(), L"words");
    TValue unit(TStoredUnit::unByte);
    // Enumerations on reading and sets on writing are refused with an exception, although Number
    // exists in the store.
    EXPECT_THROW(ReadPlainValue(store, L"Number", unit), ENotImplemented);
    EXPECT_THROW(WritePlainValue(store, L"Number", TValue(TStoredKinds{TStoredKind::kdFile})), ENotImplemented);
}

// Covers the lowest and highest 16-bit key, the empty text, characters outside ASCII and a long
// text. Decoding gives an optional, so an empty text stays distinct from a failed decoding.
TEST(ScramblerTest, RoundTripsEveryTextAndKeyAsUpperCaseHex)
{
    const std::wstring texts[] = {L"", L"a", L"password", L"Grüße", L"\U0001F600 key", std::wstring(300, L'x')};
    for (const uint16_t key : {uint16_t{0}, uint16_t{1}, uint16_t{0x4D2}, uint16_t{0xFFFF}}) {
        for (const std::wstring& text : texts) {
            const std::wstring hex = ScrambleToHex(text, key);
            EXPECT_EQ(hex.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
            EXPECT_EQ(UnscrambleFromHex(hex, key), text) << key;
        }
    }
    EXPECT_NE(ScrambleToHex(L"same", 1), ScrambleToHex(L"same", 2));
    // Three digits are no whole number of bytes; the next case has an even length but letters
    // beyond F.
    EXPECT_EQ(UnscrambleFromHex(L"ABC", 1), std::nullopt);
    EXPECT_EQ(UnscrambleFromHex(L"GG", 1), std::nullopt);
}

// The store's name becomes part of the test's name, so googletest allows only letters, digits and
// underscores in it.
INSTANTIATE_TEST_SUITE_P(Stores, SerializerTest, testing::ValuesIn(cStores),
                         [](const testing::TestParamInfo<TStoreMaker>& pInfo) { return pInfo.param.fName; });

} // namespace zub
