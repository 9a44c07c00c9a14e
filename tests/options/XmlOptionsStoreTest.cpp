/*
 * Checks the XML options store from single values up to whole files: number and text forms,
 * movement between sections, string lists, backups, locked or damaged files and encodings. A
 * typical test writes through one store, calls EnsureWriteSettings and opens a second store on the
 * same path, so that values come from disk and not from memory. The store keeps a cursor on the
 * current section, and reads and writes go there. Messages are caught by the recorded services in
 * the fixture, whose entries add up over a test.
 */
#include "options/XmlOptionsStore.h"
#include "options/SectionScope.h"
#include "options/XmlStoreFactory.h"

#include "XmlFixture.h"
#include "foundation/files/FileLinks.h"
#include "foundation/files/PathChecks.h"
#include "platform/runtime/StringList.h"

#include <cmath>

namespace zub {

namespace {

constexpr std::wstring_view cRoot = L"GlobalOptions";

// With the defaults a failed save is logged and not thrown, no backups are kept and the file is
// indented. The file is read while the store is constructed, so LastXMLParseError can be asked at
// once.
std::unique_ptr<TXmlOptionsReaderWriter> OpenStore(const std::wstring& pPath, bool pRaise = false, int pBackups = 0,
                                                   bool pIndent = true)
{
    return std::make_unique<TXmlOptionsReaderWriter>(pPath, cRoot, false, pRaise, pBackups, pIndent);
}

/// The sample document, without layout.
std::string WithoutLayout(std::string pText)
{
    // Drops a blank or line break outside a tag when another one, a tag or the end of the text
    // follows. A line break with two blanks before a tag therefore vanishes one character at a
    // time, while a single blank between two words stays. Blanks inside a tag are kept, as they
    // separate attributes.
    std::string result;
    bool inTag = false;
    for (size_t i = 0; i < pText.size(); ++i) {
        const char c = pText[i];
        if (c == '<')
            inTag = true;
        if (c == '>')
            inTag = false;
        if (!inTag && (c == '\r' || c == '\n' || c == ' ') &&
            (i + 1 == pText.size() || pText[i + 1] == '<' || pText[i + 1] == ' ' || pText[i + 1] == '\r' ||
             pText[i + 1] == '\n'))
            continue;
        result += c;
    }
    return result;
}

class XmlOptionsStoreTest : public ::testing::Test {
protected:
    TFileScratch fScratch;
    // Built from fScratch, so the declaration order of the two matters.
    std::wstring fFile = fScratch / L"Settings.xml";
    TRecordedServices fServices;
};

} // namespace

TEST_F(XmlOptionsStoreTest, WritesTheDocumentOfTheExample)
{
    auto store = OpenStore(fFile);
    // The last argument turns the value into an attribute of the current section, here the root;
    // without it the value becomes an element.
    store->WriteFloat(L"Version", 2, true);
    store->WriteBool(L"IncludeFiles", true);
    ASSERT_TRUE(store->MoveToChildSection(L"SearchDrives", true));
    TStringList drives{L"C:\\"};
    store->WriteStrings(drives);
    // Leaves SearchDrives again; values written later would otherwise land inside that section.
    store->MoveToParentSection();
    store->EnsureWriteSettings(false);
    EXPECT_EQ(WithoutLayout(FileText(fFile)), "<GlobalOptions Version=\"2\"><IncludeFiles>True</IncludeFiles>"
                                              "<SearchDrives Type=\"TStringList\"><String0>C:\\</String0>"
                                              "</SearchDrives></GlobalOptions>");
    const std::string lint = Host({"xmllint", "--noout", "--xpath", "name(/*/*[2])", HostPath(fFile)});
    EXPECT_EQ(lint, "SearchDrives\n");
}

TEST_F(XmlOptionsStoreTest, ValuesSurviveSaveAndLoadTwice)
{
    // Each text is lost or changed by some simple way of writing: a lone blank looks like layout,
    // an empty text like a missing value, and the closing mark of a CDATA section cannot stand
    // inside one as it is.
    const std::wstring texts[] = {
        L" outer blanks ", L" ", L"line\r\nbreak", L"<b>&amp;\"'</b>", L"\U0001F600 emoji", L"]]>", L"", L"tab\there"};
    for (const bool cdata : {false, true}) {
        // Round 1 sets no values, so they have to come through a load followed by a save unharmed.
        for (int round = 0; round < 2; ++round) {
            auto store = OpenStore(fFile);
            store->SetUseCDATA(cdata);
            if (round == 0) {
                ASSERT_TRUE(store->MoveToChildSection(L"Texts\\Inner", true));
                for (size_t i = 0; i < std::size(texts); ++i)
                    store->WriteString(L"T" + std::to_wstring(i), texts[i]);
                // The path Texts\Inner went down two levels, so two steps lead back to the root,
                // where the numbers belong.
                store->MoveToParentSection();
                store->MoveToParentSection();
                store->WriteInt64(L"Big", -9000000000000000000);
                store->WriteInteger(L"Small", -5);
                store->WriteFloat(L"Third", 1.0 / 3);
                // Has exactly 15 significant digits and so returns unchanged, unlike 1.0 / 3 above
                // it.
                store->WriteFloat(L"Huge", 1.23456789012346e20);
            }
            store->EnsureWriteSettings(false);
            auto reread = OpenStore(fFile);
            EXPECT_EQ(reread->LastXMLParseError(), L"");
            ASSERT_TRUE(reread->MoveToChildSection(L"Texts\\Inner", false));
            for (size_t i = 0; i < std::size(texts); ++i)
                EXPECT_EQ(reread->ReadString(L"T" + std::to_wstring(i), L"missing"), texts[i]) << i << cdata;
            // Goes straight back to the root, however deep the cursor stands.
            reread->MoveToFirstLevelSection();
            EXPECT_EQ(reread->ReadInt64(L"Big", 0), -9000000000000000000);
            EXPECT_EQ(reread->ReadInteger(L"small", 0), -5);
            EXPECT_EQ(reread->ReadFloat(L"Third", 0), 0.333333333333333);
            EXPECT_EQ(reread->ReadFloat(L"Huge", 0), 1.23456789012346e20);
        }
    }
    EXPECT_TRUE(fServices.fEntries.empty());
}

TEST_F(XmlOptionsStoreTest, FloatsUseTheirFixedFormUnderAGermanLocale)
{
    TGermanNumbers german;
    auto store = OpenStore(fFile);
    // The pairs mark where the notation changes: 0.00001 is still written out, while a tenth of it
    // becomes 1E-6. The decimal point has to stay although the process uses German separators.
    const struct {
        double value;
        const char* text;
    } cases[] = {{1.5, "1.5"}, {0.00001, "0.00001"}, {100, "100"}, {1e-6, "1E-6"}, {-2.25, "-2.25"}};
    for (const auto& [value, text] : cases) {
        store->WriteFloat(L"F", value);
        store->EnsureWriteSettings(false);
        EXPECT_NE(FileText(fFile).find(std::string("<F>") + text + "</F>"), std::string::npos) << text;
        EXPECT_EQ(OpenStore(fFile)->ReadFloat(L"F", 0), value);
    }
    store->WriteFloat(L"Meta", 2.5, true);
    EXPECT_EQ(store->ReadFloat(L"Meta", 0, true), 2.5);
}

TEST_F(XmlOptionsStoreTest, JunkKeepsTheDefaultAndCallsTheHandler)
{
    // Count, Flag and Ratio hold no valid value, Wide exceeds the 32-bit maximum of 2147483647,
    // and AppVersion is an attribute. Yes and No show the accepted forms: a digit, and a word in
    // any mixture of case.
    WriteFileText(fFile, "<GlobalOptions AppVersion=\"x\"><Count>abc</Count><Empty/><Flag>maybe</Flag>"
                         "<Wide>99999999999</Wide><Ratio>1,2,3</Ratio><Yes>1</Yes><No>fAlSe</No></GlobalOptions>");
    auto store = OpenStore(fFile);
    std::vector<std::wstring> names;
    store->SetOnConvertException(
        [&](IOptionsReaderWriter&, std::wstring_view pName, const std::exception&) { names.emplace_back(pName); });
    EXPECT_EQ(store->ReadInteger(L"Count", 7), 7);
    EXPECT_EQ(store->ReadInteger(L"Empty", 8), 8);
    // An element that exists but is empty is a valid string, so the default d is not used; as an
    // integer the same element is junk.
    EXPECT_EQ(store->ReadString(L"Empty", L"d"), L"");
    EXPECT_TRUE(store->ReadBool(L"Flag", true));
    EXPECT_EQ(store->ReadInteger(L"Wide", 9), 9);
    EXPECT_EQ(store->ReadFloat(L"Ratio", 0.5), 0.5);
    EXPECT_EQ(store->ReadFloat(L"AppVersion", 3, true), 3);
    // The failed read just before must not be remembered as a version.
    EXPECT_EQ(store->GetLastReadAppVersion(), 0);
    EXPECT_TRUE(store->ReadBool(L"Yes", false));
    EXPECT_FALSE(store->ReadBool(L"No", true));
    // Names come in the order of the reads. Empty appears once, for the integer read, since the
    // string read raised no error.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Count", L"Empty", L"Flag", L"Wide", L"Ratio", L"AppVersion"}));

    // Has no handler of its own, so the error goes to the event log. A single entry there also
    // shows that the first store, with its handler, logged nothing.
    auto logged = OpenStore(fFile);
    EXPECT_EQ(logged->ReadInteger(L"Count", 7), 7);
    ASSERT_EQ(fServices.fEntries.size(), 1u);
    EXPECT_EQ(fServices.fEntries[0].fType, TXmlEventType::etError);
    EXPECT_NE(fServices.fEntries[0].fText.find(L"Error while reading settings form configuration file \"" + fFile +
                                               L"\".\r\n"),
              std::wstring::npos);
    EXPECT_TRUE(fServices.fEntries[0].fText.ends_with(L"\r\nProperty name: Count"));
}

TEST_F(XmlOptionsStoreTest, IllegalCharactersAreStoredAsQuestionMarks)
{
    // Holds a control character, a lone high surrogate and two noncharacters, each replaced by one
    // question mark, so the length stays 12 units. Tab, carriage return and line feed are kept.
    // The pair at the end encodes U+10FFFF and must not be treated as two lone halves.
    const std::wstring text{L'a', 0x01, L'b', 0xD800, L'c', 0xFFFE, 0xFDD0, L'\t', L'\r', L'\n', 0xDBFF, 0xDFFF};
    auto store = OpenStore(fFile);
    store->WriteString(L"Pasted", text);
    store->EnsureWriteSettings(false);
    // xmllint prints nothing for a well-formed file, so an empty output is the proof.
    EXPECT_EQ(Host({"xmllint", "--noout", HostPath(fFile)}), "");
    EXPECT_EQ(OpenStore(fFile)->ReadString(L"Pasted", L""),
              (std::wstring{L'a', L'?', L'b', L'?', L'c', L'?', L'?', L'\t', L'\r', L'\n', 0xDBFF, 0xDFFF}));
}

TEST_F(XmlOptionsStoreTest, SectionsFollowTheCursorRules)
{
    auto store = OpenStore(fFile);
    store->WriteString(L"Top", L"t");
    ASSERT_TRUE(store->MoveToChildSection(L"A", true));
    store->WriteString(L"InA", L"a");
    // Back to the root, because the paths below are relative to the cursor.
    store->MoveToFirstLevelSection();
    // A path whose later part is missing leaves the cursor where it was.
    EXPECT_FALSE(store->MoveToChildSection(L"A\\Missing", false));
    EXPECT_EQ(store->ReadString(L"Top", L""), L"t");
    EXPECT_EQ(store->ReadString(L"InA", L"none"), L"none");
    // The root's own name selects the root at the first level; after that it is a child's name.
    store->MoveToFirstLevelSection();
    EXPECT_TRUE(store->MoveToChildSection(L"globaloptions", false));
    EXPECT_EQ(store->ReadString(L"Top", L""), L"t");
    // The cursor has now been placed on the root by name, so the same name means a child, and
    // there is none.
    EXPECT_FALSE(store->MoveToChildSection(L"GlobalOptions", false));
    // Values and sections share one name space; names ignore ASCII case.
    EXPECT_TRUE(store->SectionExists(L"top"));
    EXPECT_TRUE(store->SectionExists(L""));
    EXPECT_FALSE(store->SectionExists(L"Nothing"));
    ASSERT_TRUE(store->MoveToChildSection(L"a", false));
    // A section made by moving into it carries no Type, and noClassname is what the reader gives
    // for that.
    EXPECT_EQ(store->ReadObjectType(), L"noClassname");
    store->WriteObjectType(L"TThing");
    // Empties the section but keeps the element and its Type, so the cursor remains valid and can
    // go on being used.
    store->EraseCurrentSection();
    EXPECT_EQ(store->ReadObjectType(), L"TThing");
    EXPECT_EQ(store->ReadString(L"InA", L"gone"), L"gone");
    store->MoveToParentSection();
    // A string-list section read under its other stored name.
    store->WriteString(L"TTntStringList", L"");
    EXPECT_TRUE(store->MoveToChildSection(L"TStringList", false));
    store->MoveToParentSection();
    // Deleting by the one name does not take away what the other name finds: the section can still
    // be entered as TStringList.
    store->DeleteOption(L"TTntStringList");
    EXPECT_TRUE(store->MoveToChildSection(L"TStringList", false));
    store->MoveToParentSection();
    EXPECT_TRUE(store->SectionExists(L"TStringList"));
    // The blank makes the name invalid, and creating the section throws.
    EXPECT_THROW(store->MoveToChildSection(L"a b", true), EInvalidArgumentValue);
    // A name with empty parts goes as deep as its named parts, so the scope's way back ends where it began.
    store->MoveToFirstLevelSection();
    ASSERT_TRUE(store->MoveToChildSection(L"A", true));
    // A marker in A: it can be read after the scope just if the cursor has returned to exactly
    // this section.
    store->WriteString(L"Mark", L"m");
    // The names have one, two, no and one named part. A scope that counted separators would climb
    // too far or not far enough.
    for (const wchar_t* name : {L"B\\", L"B\\\\C", L"\\", L"\\D"}) {
        {
            // Ends with the inner block, so its way back has run before Mark is read.
            const TSectionScope scope(*store, name, true);
            EXPECT_TRUE(scope) << name;
        }
        EXPECT_EQ(store->ReadString(L"Mark", L""), L"m") << name;
    }
}

TEST_F(XmlOptionsStoreTest, ListsOf1000And1001EntriesComeBackEqual)
{
    // All counts use the same file, so each list has to replace the one before it. 1000 is the
    // last size stored as single elements, String0 to String999, and 1001 the first stored as one
    // DelimitedText.
    for (const int count : {0, 3, 1000, 1001}) {
        TStringList list;
        // Every seventh entry holds blanks, quotes and a semicolon, which the delimited form has
        // to quote so that it splits at the right places.
        for (int i = 0; i < count; ++i)
            list.Add(i % 7 == 0 ? L" with \"quote\"; and blank " + std::to_wstring(i) : L"e" + std::to_wstring(i));
        auto store = OpenStore(fFile);
        ASSERT_TRUE(store->MoveToChildSection(L"List", true));
        store->WriteStrings(list);
        store->EnsureWriteSettings(false);
        const std::string file = FileText(fFile);
        EXPECT_EQ(file.find("DelimitedText") != std::string::npos, count > 1000) << count;
        EXPECT_EQ(file.find("<String999>") != std::string::npos, count == 1000) << count;
        auto reread = OpenStore(fFile);
        ASSERT_TRUE(reread->MoveToChildSection(L"List", false));
        // Starts with an entry of its own, so reading must clear the list first, for the empty
        // list too.
        TStringList back{L"stale"};
        reread->ReadStrings(back);
        EXPECT_TRUE(back.Equals(list)) << count;
        EXPECT_EQ(reread->ReadObjectType(), L"TStringList");
    }
}

TEST_F(XmlOptionsStoreTest, AHandWrittenFileKeepsItsDeclarationAndUnknownElements)
{
    // The byte E4 is an a with umlaut in ISO-8859-1 and no valid UTF-8 here, so the file can be
    // read just by following its declaration.
    WriteFileText(fFile, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
                         "<!-- edited by hand -->\r\n<GlobalOptions>\r\n  <Old>\xE4</Old>\r\n"
                         "  <Future kind=\"x\"><Deep>1</Deep></Future>\r\n  <Name>n</Name>\r\n"
                         "  <Note>see <b>this</b> and <i>that</i></Note>\r\n</GlobalOptions>\r\n");
    // The first save turns the file into UTF-8, so the second round reads a file the store wrote
    // and not the one typed by hand.
    for (int round = 0; round < 2; ++round) {
        auto store = OpenStore(fFile);
        ASSERT_EQ(store->LastXMLParseError(), L"");
        EXPECT_EQ(store->ReadString(L"Old", L""), L"\u00E4");
        store->WriteString(L"Name", L"renamed");
        store->EnsureWriteSettings(false);
    }
    const std::string text = FileText(fFile);
    // The encoding follows the bytes now written, while standalone keeps the value it had in the
    // file.
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")) << text;
    EXPECT_NE(text.find("<!-- edited by hand -->"), std::string::npos);
    EXPECT_NE(text.find("<Future kind=\"x\">"), std::string::npos);
    EXPECT_NE(text.find("<Old>\xC3\xA4</Old>"), std::string::npos);
    EXPECT_EQ(Host({"xmllint", "--noout", "--xpath", "string(//Future/Deep)", HostPath(fFile)}), "1\n");
    // Text beside elements stays as it is, through both saves.
    EXPECT_NE(text.find("<Note>see <b>this</b> and <i>that</i></Note>"), std::string::npos) << text;
    EXPECT_EQ(OpenStore(fFile)->ReadString(L"Name", L""), L"renamed");
}

TEST_F(XmlOptionsStoreTest, ADocumentTypeIsRefusedBeforeEntitiesExpand)
{
    WriteFileText(fFile, "<?xml version=\"1.0\"?>\n<!DOCTYPE GlobalOptions [<!ENTITY e \"expanded\">\n"
                         "<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n<GlobalOptions><A>&e;</A><B>&x;</B>"
                         "</GlobalOptions>");
    auto store = OpenStore(fFile);
    // The refusal counts as a parse error, and the store then acts as if it were empty, which is
    // why A gives the default.
    EXPECT_NE(store->LastXMLParseError(), L"");
    EXPECT_EQ(store->ReadString(L"A", L"default"), L"default");
    // Hidden in a comment or CDATA section it is text, not a declaration.
    WriteFileText(fFile, "<!-- <!DOCTYPE x> --><GlobalOptions><A><![CDATA[<!DOCTYPE y>]]></A></GlobalOptions>");
    auto harmless = OpenStore(fFile);
    EXPECT_EQ(harmless->LastXMLParseError(), L"");
    EXPECT_EQ(harmless->ReadString(L"A", L""), L"<!DOCTYPE y>");
}

TEST_F(XmlOptionsStoreTest, AFileThatDoesNotParseIsSaidKeptAsABackupAndOverwrittenByTheNextSave)
{
    const std::string damaged = "<GlobalOptions><Broken></GlobalOptions>";
    WriteFileText(fFile, damaged);
    auto store = OpenStore(fFile);
    EXPECT_NE(store->LastXMLParseError(), L"");
    ASSERT_EQ(fServices.fEntries.size(), 1u);
    EXPECT_EQ(fServices.fEntries[0].fType, TXmlEventType::etWarning);
    EXPECT_TRUE(fServices.fEntries[0].fText.starts_with(L"An error occurred while opening file \"" + fFile))
        << ToUtf8(fServices.fEntries[0].fText);
    EXPECT_EQ(store->ReadInteger(L"Broken", 4), 4);
    // The store goes on working with an empty document after the failed parse, so this value is
    // all the next save contains.
    store->WriteInteger(L"Fresh", 1);
    store->EnsureWriteSettings(false);
    EXPECT_EQ(OpenStore(fFile)->ReadInteger(L"Fresh", 0), 1);
    // The damaged file is kept once: a second save leaves that backup alone.
    const std::wstring backup = BackupFileName(fFile, 0);
    EXPECT_EQ(FileText(backup), damaged);
    store->WriteInteger(L"Fresh", 2);
    store->EnsureWriteSettings(false);
    EXPECT_EQ(FileText(backup), damaged);
}

TEST_F(XmlOptionsStoreTest, ALockedFileOrAFailedSaveLeavesTheOldBytes)
{
    const std::string old = "<GlobalOptions><Keep>1</Keep></GlobalOptions>";
    WriteFileText(fFile, old);
    {
        // A share mode of 0 denies every other open of the file while the handle lives.
        TFileHandle lock = CreateFileLong(fFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
        ASSERT_TRUE(lock);
        auto store = OpenStore(fFile, true);
        // The content could not be read, so the default comes back. Asking for raised errors makes
        // no difference on opening: the failure is just a warning.
        EXPECT_EQ(store->ReadInteger(L"Keep", 0), 0);
        ASSERT_EQ(fServices.fEntries.size(), 1u);
        EXPECT_EQ(fServices.fEntries[0].fType, TXmlEventType::etWarning);
        EXPECT_TRUE(fServices.fEntries[0].fText.starts_with(L"An error occurred while opening file \"" + fFile));
        // Read strictly, as an object import reads, the locked file is an error, not an empty document.
        TXmlStoreSettings strict;
        strict.fFileName = fFile;
        strict.fRootName = std::wstring(cRoot);
        strict.fStrict = true;
        EXPECT_THROW(XmlStoreFactory().CreateFileStore(strict), EFileStreamError);
        // Needed for the count further down, which expects this warning and one save error and
        // nothing else.
        fServices.fEntries.resize(1); // the strict store's own opening warning
        lock.Reset();
        store->WriteInteger(L"Keep", 2);
        // The file is free again, but this store never saw its content. Saving would replace
        // unread options with a nearly empty document, so it throws and leaves the bytes alone.
        // The error is not logged in addition.
        EXPECT_THROW(store->EnsureWriteSettings(true), EXmlFileError);
        EXPECT_EQ(FileText(fFile), old);
    }
    {
        // A save that cannot replace the file: a read-only file is never replaced.
        auto store = OpenStore(fFile);
        store->WriteInteger(L"Keep", 3);
        ASSERT_TRUE(SetFileAttributesW(fFile.c_str(), FILE_ATTRIBUTE_READONLY));
        store->EnsureWriteSettings(false);
        // Lifts the attribute again, so the next block starts from a normal file.
        SetFileAttributesW(fFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(FileText(fFile), old);
        // This store does not raise, so the failed save shows up as the second entry.
        ASSERT_EQ(fServices.fEntries.size(), 2u);
        EXPECT_TRUE(fServices.fEntries[1].fText.starts_with(L"An error occurred while saving file \"" + fFile));
    }
    {
        // The raised error carries the failure's own code.
        auto store = OpenStore(fFile, true);
        store->WriteInteger(L"Keep", 4);
        ASSERT_TRUE(SetFileAttributesW(fFile.c_str(), FILE_ATTRIBUTE_READONLY));
        // Starts as success, so a save that throws nothing fails the comparison below.
        HRESULT code = S_OK;
        try {
            store->EnsureWriteSettings(false);
        } catch (const EXmlFileError& error) {
            code = error.Code();
        }
        SetFileAttributesW(fFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(code, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
        EXPECT_EQ(FileText(fFile), old);
    }
}

TEST_F(XmlOptionsStoreTest, BackupsRotate)
{
    // Keeps three backups over five saves. The first save finds no file to keep, and each later
    // one moves the previous generation to index 0 and the older ones up by one. In the end the
    // file holds 5, the backups 0 to 2 hold 4, 3 and 2, and generation 1 has dropped out.
    auto store = OpenStore(fFile, false, 3);
    for (int i = 1; i <= 5; ++i) {
        store->WriteInteger(L"Generation", i);
        store->EnsureWriteSettings(true);
    }
    EXPECT_EQ(OpenStore(fFile)->ReadInteger(L"Generation", 0), 5);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(
            OpenStore(fScratch / (L"Settings.bak" + std::to_wstring(index) + L".xml"))->ReadInteger(L"Generation", 0),
            4 - index);
    EXPECT_FALSE(FileExistsLong(fScratch / L"Settings.bak3.xml"));
}

TEST_F(XmlOptionsStoreTest, ExclusiveUseHoldsTheFileUntilTheSave)
{
    WriteFileText(fFile, "<GlobalOptions><A>\xC3\xA4</A></GlobalOptions>");
    TXmlOptionsReaderWriter store(fFile, cRoot, true, true, 0, true);
    EXPECT_EQ(store.ReadString(L"A", L""), L"\u00E4");
    // Opening fails in the constructor as long as the first store holds the file.
    EXPECT_THROW(TXmlOptionsReaderWriter(fFile, cRoot, true, true, 0, true), EFileStreamError);
    store.WriteString(L"A", L"b");
    store.EnsureWriteSettings(false);
    // The first store is still alive here, so it is the save that gives the file free, not the
    // destructor.
    EXPECT_EQ(TXmlOptionsReaderWriter(fFile, cRoot, true, true, 0, true).ReadString(L"A", L""), L"b");
}

TEST_F(XmlOptionsStoreTest, PropertiesOfTheStore)
{
    // Empty names are allowed: the root then gets a default name, which the text passed to Assign
    // below has to use.
    TXmlOptionsReaderWriter store(L"", L"", false, false, 1, true);
    EXPECT_EQ(store.RootTagName(), L"TXMLOptionsReaderWriter");
    EXPECT_FALSE(store.UseCDATA());
    // CDATA and indentation exclude each other. Setting either one to true switches the other off,
    // so the indentation asked for in the constructor is gone after this line.
    store.SetUseCDATA(true);
    EXPECT_FALSE(store.XMLIndent());
    store.SetXMLIndent(true);
    EXPECT_FALSE(store.UseCDATA());
    EXPECT_THROW(store.SetRootTagName(L""), EInvalidOperation);
    EXPECT_FALSE(store.IsRemote());
    // Written as an element and in lower case, it is still recognised as the version, and reading
    // it sets the last read version.
    store.WriteFloat(L"appversion", 4.5, false);
    EXPECT_EQ(store.ReadFloat(L"APPVERSION", 0), 4.5);
    EXPECT_EQ(store.GetLastReadAppVersion(), 4.5);
    store.Assign(L"<TXMLOptionsReaderWriter><Thing><X>1</X></Thing></TXMLOptionsReaderWriter>");
    // The root is left out, so its child starts at the margin, and the indented form ends without
    // a line break.
    EXPECT_EQ(store.GetXMLString(false), L"<Thing><X>1</X></Thing>");
    EXPECT_EQ(store.GetXMLString(true), L"<Thing>\r\n  <X>1</X>\r\n</Thing>");
}

} // namespace zub

namespace zub {

TEST_F(XmlOptionsStoreTest, FilesLoadFromAnyFolderAndInEitherUnicodeForm)
{
    // The first folder has a percent sign that must not be decoded as in a URL. The second path
    // has 259 characters even without the scratch folder before it, so the full path passes the
    // usual Windows limit of 260. Neither folder is created by the test.
    for (const std::wstring& folder : {fScratch / L"with%20escape", fScratch / std::wstring(120, L'a') + L"\\" +
                                                                        std::wstring(120, L'b') + L"\\deep"}) {
        const std::wstring file = folder + L"\\Settings.xml";
        auto store = OpenStore(file, false, 2);
        store->WriteString(L"Where", folder);
        store->EnsureWriteSettings(true);
        // The first save found no file, so a second one is needed to produce the backup checked
        // below.
        store->EnsureWriteSettings(true);
        EXPECT_EQ(OpenStore(file)->ReadString(L"Where", L""), folder) << file.size();
        EXPECT_TRUE(FileExistsLong(folder + L"\\Settings.bak0.xml"));
    }
    // As a text editor saves it: UTF-16 with its mark and a declaration that says so.
    const std::wstring text = L"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><GlobalOptions><A>\u00E4\u20AC</A>"
                              L"</GlobalOptions>";
    // A wchar_t has two bytes on Windows, so this writes the units in little-endian order, mark
    // included.
    WriteFileText(fFile, std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    auto store = OpenStore(fFile);
    EXPECT_EQ(store->LastXMLParseError(), L"");
    EXPECT_EQ(store->ReadString(L"A", L""), L"\u00E4\u20AC");
    store->EnsureWriteSettings(false);
    // The declaration is kept but names UTF-8 now, the mark is gone, and no standalone is added
    // where the file had none.
    EXPECT_EQ(FileText(fFile), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GlobalOptions>\r\n"
                               "  <A>\xC3\xA4\xE2\x82\xAC</A>\r\n</GlobalOptions>\r\n");
}

} // namespace zub
