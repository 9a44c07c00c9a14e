/*
 * Checks how objects with property tables turn into XML elements and back, both through an options
 * store on disk and through plain strings. The small classes at the top supply the kinds of
 * property to be mapped; Fill gives them awkward values and ExpectEqual compares what returns.
 * Classes named in a Type attribute are looked up in the class registry, so the fixture registers
 * them before each of its tests and removes them afterwards. The last tests leave objects aside
 * and call the element functions on parsed documents directly.
 */
#include "options/XmlDom.h"
#include "options/XmlObjectText.h"
#include "options/XmlOptionsStore.h"

#include "XmlFixture.h"
#include "platform/runtime/Collection.h"
#include "platform/runtime/PropertyAccess.h"
#include "platform/runtime/StringList.h"

namespace zub {

namespace {

// The ordinals run from 0 to 2, which is why the value 99 in a later test cannot be converted.
enum class TUnit : uint8_t { unByte, unKilo, unMega };
ZUB_ENUM_INFO(TUnit, unByte, unKilo, unMega)
enum class TFlag : uint8_t { fgA, fgB, fgC };
ZUB_ENUM_INFO(TFlag, fgA, fgB, fgC)
using TFlags = TEnumSet<TFlag>;

class TItem : public TCollectionItem {
    ZUB_PERSISTENT(TItem, TCollectionItem)
public:
    static const TPropertyTable& Properties()
    {
        // Built on the first call and shared from then on. A table names just the properties its
        // own class adds.
        static const TPropertyTable table{Property<&TItem::fText>(L"Pattern")};
        return table;
    }
    std::wstring fText;
};

class TSpecialItem : public TItem {
    ZUB_PERSISTENT(TSpecialItem, TItem)
public:
    static const TPropertyTable& Properties()
    {
        // Pattern is not repeated here, yet it is stored for a TSpecialItem too: the item with
        // *.log comes back with its text, so tables of base classes count as well.
        static const TPropertyTable table{Property<&TSpecialItem::fLevel>(L"Level")};
        return table;
    }
    int fLevel = 0;
};

/// Registered, but no item of the collection.
class TStranger : public TPersistent {
    ZUB_PERSISTENT(TStranger, TPersistent)
};

class TItems : public TCollectionOf<TItem> {
    ZUB_PERSISTENT(TItems, TCollection)
};

class TInner : public TPersistent {
    ZUB_PERSISTENT(TInner, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{Property<&TInner::fWidth>(L"Width")};
        return table;
    }
    // Differs from the 321 that Fill sets, so an inner object that was never read shows up as 100.
    int fWidth = 100;
};

/// Every kind of stored property.
class TEverything : public TPersistent {
    ZUB_PERSISTENT(TEverything, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        // The order matters to the tests: properties are read in table order, whatever the order
        // of the elements in the file. Inner and Items are read-only properties, so reading fills
        // the existing objects in place and does not replace them.
        static const TPropertyTable table{
            Property<&TEverything::fCount>(L"Count"),
            Property<&TEverything::fSmall>(L"Small"),
            Property<&TEverything::fBig>(L"Big"),
            Property<&TEverything::fOn>(L"On"),
            Property<&TEverything::fUnit>(L"Unit"),
            Property<&TEverything::fFlags>(L"Flags"),
            Property<&TEverything::fRatio>(L"Ratio"),
            Property<&TEverything::fWhen>(L"When").AsDateTime(),
            Property<&TEverything::fText>(L"Text"),
            Property<&TEverything::fLines>(L"Lines"),
            Property<&TEverything::fColors>(L"Colors"),
            ReadOnlyProperty<&TEverything::fInner>(L"Inner"),
            ReadOnlyProperty<&TEverything::fItems>(L"Items"),
            Property<&TEverything::fSkipped>(L"Skipped").NotStored(),
        };
        return table;
    }
    // The defaults differ from every value Fill assigns, so a property lost in writing or reading
    // cannot pass unnoticed.
    int fCount = 0;
    uint8_t fSmall = 0;
    int64_t fBig = 0;
    bool fOn = false;
    TUnit fUnit = TUnit::unByte;
    TFlags fFlags;
    double fRatio = 0;
    double fWhen = 0;
    std::wstring fText;
    TStringList fLines;
    TIntegerList fColors;
    TInner fInner;
    TItems fItems;
    int fSkipped = 0;
};

/// A persistent object that is also a string list.
class TNamedLines : public TPersistent, public TStringList {
    // The macro names TPersistent alone as the base, so the string list side has to be recognised
    // from the object itself.
    ZUB_PERSISTENT(TNamedLines, TPersistent)
};

// Picks values that a careless writer would damage: an integer beyond 32 bits, a fraction without
// an exact decimal form, and text with outer blanks, markup, the end mark of a CDATA section, a
// line break and a surrogate pair. The list is longer than the 1000 entries up to which the
// store's WriteStrings uses single elements, and its entry 7 is one blank. The second item is of a
// derived class, which makes its Type attribute matter.
void Fill(TEverything& object)
{
    object.fCount = -123456;
    object.fSmall = 200;
    object.fBig = 9000000000000000000;
    object.fOn = true;
    object.fUnit = TUnit::unMega;
    object.fFlags = TFlags{TFlag::fgA, TFlag::fgC};
    object.fRatio = 1.0 / 3;
    object.fWhen = 46000.5;
    object.fText = L" <a href=\"x\">&amp;</a> ]]> \r\n \U0001F600 ";
    for (int i = 0; i < 1500; ++i)
        object.fLines.Add(i == 7 ? L" " : L"line " + std::to_wstring(i));
    object.fColors = {0xF08C41, -1};
    object.fInner.fWidth = 321;
    object.fItems.Add().fText = L"*.txt";
    object.fItems.Add(ClassInfoOf<TSpecialItem>()).fText = L"*.log";
    object.fSkipped = 5;
}

// Compares the ratio with a literal because 15 significant digits are stored: 1.0 / 3 returns as
// 0.333333333333333, and a further save leaves that value unchanged. The assertion on the item
// count protects the access to item 1 below it. fSkipped is left to the caller, as it must not
// come back.
void ExpectEqual(const TEverything& pActual, const TEverything& pExpected)
{
    EXPECT_EQ(pActual.fCount, pExpected.fCount);
    EXPECT_EQ(pActual.fSmall, pExpected.fSmall);
    EXPECT_EQ(pActual.fBig, pExpected.fBig);
    EXPECT_EQ(pActual.fOn, pExpected.fOn);
    EXPECT_EQ(pActual.fUnit, pExpected.fUnit);
    EXPECT_EQ(pActual.fFlags, pExpected.fFlags);
    EXPECT_EQ(pActual.fRatio, 0.333333333333333);
    EXPECT_EQ(pActual.fWhen, pExpected.fWhen);
    EXPECT_EQ(pActual.fText, pExpected.fText);
    EXPECT_TRUE(pActual.fLines.Equals(pExpected.fLines));
    EXPECT_EQ(pActual.fColors, pExpected.fColors);
    EXPECT_EQ(pActual.fInner.fWidth, pExpected.fInner.fWidth);
    ASSERT_EQ(pActual.fItems.Count(), 2);
    EXPECT_EQ(pActual.fItems.Item(1).fText, L"*.log");
    EXPECT_TRUE(pActual.fItems.Item(1).InheritsFrom<TSpecialItem>());
}

class XmlObjectMappingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the names usable as Type values. TStranger is registered as well so that a later
        // test can tell a known class of the wrong kind from an unknown one.
        TClassRegistry::Register<TSpecialItem>();
        TClassRegistry::Register<TStranger>();
    }
    void TearDown() override
    {
        // The registry is reached through static functions and outlives the fixture, so without
        // this the classes would still be known to later tests in the process.
        TClassRegistry::Unregister(ClassInfoOf<TSpecialItem>());
        TClassRegistry::Unregister(ClassInfoOf<TStranger>());
    }
    std::unique_ptr<TXmlOptionsReaderWriter> Store()
    {
        // Not exclusive, raising on failed saves, without backups and with indentation. Each call
        // reads the file anew, so what a test finds there has really been saved.
        return std::make_unique<TXmlOptionsReaderWriter>(fFile, L"GlobalOptions", false, true, 0, true);
    }

    TFileScratch fScratch;
    std::wstring fFile = fScratch / L"Object.xml";
    TRecordedServices fServices;
};

} // namespace

TEST_F(XmlObjectMappingTest, AnObjectSurvivesSaveLoadSaveLoadAlsoInGerman)
{
    // Swaps the number separators for the whole test; the expected ratio still has a point, so
    // neither writing nor reading may follow the process settings.
    TGermanNumbers german;
    TEverything original;
    Fill(original);
    {
        auto store = Store();
        TZubXmlDomElement::WriteObject(&original, store->CurrentNode(), store->Document(), L"Options\\Everything");
        // WriteObject changes just the document in memory; this call brings it to the file, and
        // the block then ends the store before the file is read again.
        store->EnsureWriteSettings(false);
    }
    // The second round reads what the first wrote from its own copy, so a loss that needs two
    // passes to appear is caught too.
    for (int round = 0; round < 2; ++round) {
        TEverything back;
        auto store = Store();
        ASSERT_EQ(store->LastXMLParseError(), L"");
        TZubXmlDomElement::ReadObject(&back, store->CurrentNode(), store->Document(), L"Options\\Everything", false);
        ExpectEqual(back, original);
        // The original holds 5, but the property is marked NotStored, so the fresh object keeps
        // its 0.
        EXPECT_EQ(back.fSkipped, 0);
        TZubXmlDomElement::WriteObject(&back, store->CurrentNode(), store->Document(), L"Options\\Everything");
        store->EnsureWriteSettings(false);
    }
    const std::string text = FileText(fFile);
    EXPECT_NE(text.find("<Ratio>0.333333333333333</Ratio>"), std::string::npos);
    // Objects write their lists one element per entry even at 1500 entries, whereas the store's
    // WriteStrings changes to DelimitedText above 1000.
    EXPECT_NE(text.find("<String1499>"), std::string::npos);
    EXPECT_EQ(text.find("DelimitedText"), std::string::npos);
    EXPECT_EQ(text.find("Skipped"), std::string::npos);
    EXPECT_NE(text.find("Type=\"TList\""), std::string::npos) << "an integer list names its class too";
    EXPECT_EQ(
        Host({"xmllint", "--noout", "--xpath", "string(//Everything/Items/CollectionItem1/@Type)", HostPath(fFile)}),
        "TSpecialItem\n");
    EXPECT_TRUE(fServices.fDialogs.empty());
}

TEST_F(XmlObjectMappingTest, ValuesOutsideTheirTypeKeepTheCurrentValue)
{
    // 99 is no TUnit, 300 does not fit into a uint8_t, and abc and x are no numbers. The 2 for On
    // is accepted as true and is not reported. Text comes after the failures and must still be
    // read.
    const std::wstring xml = L"<E><Unit>99</Unit><Flags>64</Flags><Small>300</Small><Count>abc</Count>"
                             L"<On>2</On><Ratio>x</Ratio><Text>kept</Text></E>";
    TEverything object;
    object.fUnit = TUnit::unKilo;
    object.fSmall = 7;
    object.fCount = 5;
    object.fRatio = 0.5;
    std::vector<std::wstring> names;
    const TXmlDocument document = TZubXmlDomElement::GetXMLDocumentByXMLString(xml);
    const TXmlNode root = TZubXmlDomElement::FirstChildElement(TXmlNode(document.Get()));
    TZubXmlDomElement::ReadObject(&object, root, document, {}, false,
                                  [&](std::wstring_view pName, const std::exception&) { names.emplace_back(pName); });
    EXPECT_EQ(object.fUnit, TUnit::unKilo);
    EXPECT_EQ(object.fFlags, TFlags());
    EXPECT_EQ(object.fSmall, 7);
    EXPECT_EQ(object.fCount, 5);
    EXPECT_TRUE(object.fOn);
    EXPECT_EQ(object.fRatio, 0.5);
    EXPECT_EQ(object.fText, L"kept");
    // The names follow the property table, not the file, where Unit stands first and Count fourth.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Count", L"Small", L"Unit", L"Flags", L"Ratio"}));
    // Without a handler the conversion error leaves ReadObject as an exception.
    EXPECT_THROW(TZubXmlDomElement::ReadObject(&object, root, document, {}, false), EConvertError);

    // Through the text conversion the store's handler gets them: the event log.
    TXmlObjectText::GetObjectByXMLString(&object, xml);
    EXPECT_EQ(object.fUnit, TUnit::unKilo);
    // The same five values fail again and each makes one entry.
    EXPECT_EQ(fServices.fEntries.size(), 5u);
}

TEST_F(XmlObjectMappingTest, CollectionItemsAreReadWhereTheyExistAndMadeOnlyOfTheirOwnKind)
{
    TItems items;
    for (const wchar_t* text : {L"a", L"b", L"c"})
        items.Add().fText = text;
    // Holds an element for item 0 alone. The other two items must neither vanish nor change.
    const TXmlDocument document = TZubXmlDomElement::GetXMLDocumentByXMLString(
        L"<I><CollectionItem0><Pattern>new a</Pattern></CollectionItem0></I>");
    const TXmlNode root = TZubXmlDomElement::FirstChildElement(TXmlNode(document.Get()));
    TZubXmlDomElement::ReadObject(&items, root, document, {}, false);
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Item(0).fText, L"new a");
    EXPECT_EQ(items.Item(2).fText, L"c");

    // Two of the four elements become items. The first names no class and makes a plain TItem;
    // TStranger is registered but is no TItem, and TUnknownThing is not registered, so both are
    // passed over. They leave no gap: CollectionItem3 ends up at index 1.
    const TXmlDocument grown = TZubXmlDomElement::GetXMLDocumentByXMLString(
        L"<I><CollectionItem0 Type=\"noClassname\"><Pattern>x</Pattern></CollectionItem0>"
        L"<CollectionItem1 Type=\"TStranger\"/><CollectionItem2 Type=\"TUnknownThing\"/>"
        L"<CollectionItem3 Type=\"TSpecialItem\"><Level>4</Level></CollectionItem3></I>");
    TItems fresh;
    TZubXmlDomElement::ReadObject(&fresh, TZubXmlDomElement::FirstChildElement(TXmlNode(grown.Get())), grown, {}, true);
    ASSERT_EQ(fresh.Count(), 2);
    EXPECT_EQ(fresh.Item(0).fText, L"x");
    ASSERT_TRUE(fresh.Item(1).InheritsFrom<TSpecialItem>());
    EXPECT_EQ(static_cast<TSpecialItem&>(fresh.Item(1)).fLevel, 4);
}

TEST_F(XmlObjectMappingTest, ObjectsBecomeTextAndBack)
{
    TEverything original;
    Fill(original);
    original.fLines.Clear();
    // One line is enough here and keeps the text printed by a failing check short.
    original.fLines.Add(L"one");
    const std::wstring flat = TXmlObjectText::GetXMLStringByObject(&original, L"Copied", false, true);
    EXPECT_TRUE(flat.starts_with(L"<Copied Type=\"TEverything\"><Count>-123456</Count>")) << flat;
    // Looks for a line break with two blanks and a tag, which the line break inside fText does not
    // match, as one blank and an emoji follow it.
    EXPECT_EQ(flat.find(L"\r\n  <"), std::wstring::npos);
    const std::wstring indented = TXmlObjectText::GetXMLStringByObject(&original, L"Copied", true, true);
    EXPECT_NE(indented.find(L"\r\n  <Count>-123456</Count>"), std::wstring::npos) << indented;
    for (const std::wstring& text : {flat, indented}) {
        TEverything back;
        // The root is called Copied and not after the class, so reading does not depend on its
        // name. In the indented form the layout must not leak into fText, whose own blanks and
        // line break have to survive.
        TXmlObjectText::GetObjectByXMLString(&back, text);
        EXPECT_EQ(back.fText, original.fText);
        EXPECT_EQ(back.fInner.fWidth, 321);
        EXPECT_TRUE(back.fLines.Equals(original.fLines));
    }
    // A null object gives an empty string and no exception.
    EXPECT_EQ(TXmlObjectText::GetXMLStringByObject(nullptr, L"Nothing", false, false), L"");
}

TEST_F(XmlObjectMappingTest, APersistentStringListReadsAsAStringList)
{
    const TXmlDocument document =
        TZubXmlDomElement::GetXMLDocumentByXMLString(L"<O><Lists><TTntStringList><String0>old</String0>"
                                                     L"<String1>name</String1></TTntStringList></Lists></O>");
    const TXmlNode root = TZubXmlDomElement::FirstChildElement(TXmlNode(document.Get()));
    TNamedLines lines;
    // An older file names the list's section after the older list class.
    TPersistent* object = &lines; // read as the persistent object it is
    // Names does not exist below Lists, so its sibling TTntStringList is taken instead.
    TZubXmlDomElement::ReadObject(object, root, document, L"Lists\\Names", false);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[1], L"name");
    // A list that the file does not hold reads as empty.
    TZubXmlDomElement::ReadObject(object, root, document, L"Missing\\Names", false);
    // The two lines read before are gone: a missing list empties the object, unlike a missing
    // collection item, which leaves the existing one alone.
    EXPECT_EQ(lines.Count(), 0);
}

TEST(XmlDomTest, ElementAccessFollowsTheNameRules)
{
    const TXmlDocument document = TZubXmlDomElement::GetXMLDocumentByXMLString(
        L"<r><value>1</value><?late x?><late>2</late><d>a</d><d>b</d></r>");
    const TXmlNode root = TZubXmlDomElement::FirstChildElement(TXmlNode(document.Get()));
    // An empty name stands for the parent itself; without a parent nothing is found or made, even
    // when creation is asked for.
    EXPECT_EQ(TZubXmlDomElement::GetSubNode(L"", root, document, false), root);
    EXPECT_FALSE(TZubXmlDomElement::GetSubNode(L"x", TXmlNode(), document, true));
    EXPECT_EQ(TZubXmlDomElement::ReadInteger(L"VALUE", root, document, 0), 1);
    // A processing instruction of that name stands first: the look-up finds it, and it is no element.
    EXPECT_FALSE(TZubXmlDomElement::GetSubNode(L"late", root, document, false));
    EXPECT_TRUE(TZubXmlDomElement::SubNodeExists(L"late", root));
    // Of the two elements called d the one holding b goes, since the look-up afterwards finds a.
    // Case is ignored here as well.
    EXPECT_TRUE(TZubXmlDomElement::RemoveChildNode(root, L"D"));
    EXPECT_EQ(TZubXmlDomElement::ReadString(L"d", root, document, L""), L"a");
    EXPECT_FALSE(TZubXmlDomElement::RemoveChildNode(TXmlNode(), L"d"));
    // The default is rounded to 15 digits too, so a caller does not get back the exact double it
    // passed.
    EXPECT_EQ(TZubXmlDomElement::ReadFloat(L"missing", root, document, 1.0 / 3), 0.333333333333333);
    TZubXmlDomElement::WriteString(L"c", root, document, L"first", true);
    // A second write replaces the content and does not add another CDATA section; the plain write
    // below replaces the section in turn.
    TZubXmlDomElement::WriteString(L"c", root, document, L"second", true);
    EXPECT_EQ(TZubXmlDomElement::GetNodeXML(TZubXmlDomElement::GetSubNode(L"c", root, document, false)),
              L"<c><![CDATA[second]]></c>");
    TZubXmlDomElement::WriteString(L"c", root, document, L"plain", false);
    EXPECT_EQ(TZubXmlDomElement::GetNodeXML(TZubXmlDomElement::GetSubNode(L"c", root, document, false)),
              L"<c>plain</c>");
    // A blank, a leading digit and a markup character each make a name unusable for an element, so
    // writing throws.
    for (const wchar_t* bad : {L"a b", L"0", L"x<y"})
        EXPECT_THROW(TZubXmlDomElement::WriteString(bad, root, document, L"v", false), EInvalidArgumentValue) << bad;
    EXPECT_EQ(TZubXmlDomElement::ReadAttribute(L"none", root, L"dflt"), L"dflt");
}

TEST(XmlDomTest, ADocumentTypeLeavesTheDocumentEmpty)
{
    // The declaration makes the result a document without a root element, so no entity is ever
    // expanded into a value. Callers have to expect an empty first child. The lower-case spelling
    // has the same effect.
    const TXmlDocument document =
        TZubXmlDomElement::GetXMLDocumentByXMLString(L"<!DOCTYPE r [<!ENTITY big \"lots\">]><r>&big;</r>");
    EXPECT_FALSE(TZubXmlDomElement::FirstChildElement(TXmlNode(document.Get())));
    const TXmlDocument lower = TZubXmlDomElement::GetXMLDocumentByXMLString(L"<?xml version=\"1.0\"?><!doctype r><r/>");
    EXPECT_FALSE(TZubXmlDomElement::FirstChildElement(TXmlNode(lower.Get())));
}

} // namespace zub
