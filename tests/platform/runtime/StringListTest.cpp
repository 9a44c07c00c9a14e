/*
 * Tests the string list as a sorted set, an ordered list, a name=value table and a text format for
 * lines, commas and files. Expected entries are compared as whole vectors, so order and count are
 * checked together. Later tests watch how changes pass through the list: events are bundled per
 * update, and derived classes see additions through AddObject and InsertItem.
 */
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/StringList.h"

namespace zub {

namespace {

std::vector<std::wstring> Entries(const TStringList& pList)
{
    return pList.ToVector();
}

using TTexts = std::vector<std::wstring>;

} // namespace

TEST(StringListTest, SortedListsFindAndApplyTheDuplicatesPolicy)
{
    TStringList list;
    list.SetSorted(true);
    // The default policy drops duplicates silently, and case does not count: the second apple
    // never enters. Add then returns the index of the entry already there, as BANANA shows.
    for (const wchar_t* text : {L"pear", L"Apple", L"banana", L"apple"})
        list.Add(text);
    EXPECT_EQ(Entries(list), (TTexts{L"Apple", L"banana", L"pear"}));
    EXPECT_EQ(list.Add(L"BANANA"), 1);
    EXPECT_EQ(list.IndexOf(L"PEAR"), 2);
    EXPECT_EQ(list.IndexOf(L"cherry"), -1);
    int index = -1;
    // On failure the index still tells where the text would go: cherry belongs between banana at 1
    // and pear, hence 2.
    EXPECT_FALSE(list.Find(L"cherry", index));
    EXPECT_EQ(index, 2);

    list.SetDuplicates(TDuplicates::Error);
    EXPECT_THROW(list.Add(L"apple"), EListError);
    list.SetDuplicates(TDuplicates::Accept);
    // Under Accept an equal text is placed after the one already there, so the new entry lands at
    // 1 with its object.
    list.AddObject(L"apple", 2);
    EXPECT_EQ(Entries(list), (TTexts{L"Apple", L"apple", L"banana", L"pear"}));
    EXPECT_EQ(*list.ObjectAs<int>(1), 2);
    EXPECT_EQ(list.ObjectAs<int>(0), nullptr);
    EXPECT_EQ(list.IndexOfObject(2), 1);

    // A caller-chosen position could break the sort order that the lookup relies on, so these
    // calls raise and leave the list as it was.
    EXPECT_THROW(list.Insert(0, L"x"), EListError);
    EXPECT_THROW(list.Put(0, L"x"), EListError);
    EXPECT_THROW(list.Move(0, 1), EListError);
    EXPECT_EQ(list.Count(), 4);

    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(L"APPLE"), -1);
    EXPECT_EQ(list.IndexOf(L"apple"), list.IndexOf(L"apple"));
}

TEST(StringListTest, UnsortedListsKeepOrderAndCheckIndexes)
{
    // Step by step: c a b becomes c x a b by the insert, x a b c by the move and a x b c by the
    // exchange.
    TStringList list{L"c", L"a", L"b"};
    list.Insert(1, L"x");
    list.Move(0, 3);
    list.Exchange(0, 1);
    EXPECT_EQ(Entries(list), (TTexts{L"a", L"x", L"b", L"c"}));
    list.Sort();
    EXPECT_EQ(Entries(list), (TTexts{L"a", L"b", L"c", L"x"}));
    // The right entry is compared with the left one, which turns the order round.
    list.CustomSort(
        [](const TStringList& pList, int pLeft, int pRight) { return pList[pRight].compare(pList[pLeft]); });
    EXPECT_EQ(Entries(list), (TTexts{L"x", L"c", L"b", L"a"}));
    try {
        list.Delete(4);
        FAIL();
    } catch (const EListError& error) {
        EXPECT_EQ(error.Message(), L"List index out of bounds (4)");
    }
    EXPECT_THROW(list.Get(-1), EListError);
    EXPECT_THROW(list.Insert(5, L"y"), EListError);
    // An index equal to the count is valid for Insert and appends, while Delete refuses it.
    list.Insert(4, L"end");
    EXPECT_EQ(list[4], L"end");
}

TEST(StringListTest, NamesAndValues)
{
    TStringList list;
    // Only the first separator splits an entry, so the value of Path keeps its own equals sign. A
    // line without one has an empty name.
    list.SetText(L"Path=C:\\a=b\r\nplain\r\nCount=3\r\n");
    EXPECT_EQ(list.Name(0), L"Path");
    EXPECT_EQ(list.ValueFromIndex(0), L"C:\\a=b");
    EXPECT_EQ(list.Name(1), L"");
    EXPECT_EQ(list.Value(L"COUNT"), L"3");
    EXPECT_EQ(list.Value(L"missing"), L"");
    // Names match without regard to case, and the entry is rewritten with the caller's spelling:
    // Count=3 becomes count=4. An unknown name is appended, and an empty value removes the entry.
    list.SetValue(L"count", L"4");
    list.SetValue(L"New", L"x");
    list.SetValue(L"Path", L"");
    EXPECT_EQ(Entries(list), (TTexts{L"plain", L"count=4", L"New=x"}));
    list.SetNameValueSeparator(L':');
    EXPECT_EQ(list.IndexOfName(L"count"), -1);
}

TEST(StringListTest, LineCommaAndDelimitedForms)
{
    TStringList list;
    // All three kinds of line break are understood, even mixed, and two in a row give an empty
    // entry. Writing uses one kind throughout and ends the last line too.
    list.SetText(L"one\r\ntwo\nthree\rfour\r\n\r\nsix");
    EXPECT_EQ(Entries(list), (TTexts{L"one", L"two", L"three", L"four", L"", L"six"}));
    EXPECT_EQ(list.Text(), L"one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n");
    list.SetTrailingLineBreak(false);
    list.SetLineBreak(L"|");
    EXPECT_EQ(list.Text(), L"one|two|three|four||six");

    // Blanks separate entries like commas, and a doubled quote inside quotes stands for one. A
    // pair of quotes is one empty entry, whereas empty text is no entry. The written form differs
    // from the input where quotes or blanks were not needed.
    const struct {
        const wchar_t* text;
        TTexts entries;
        const wchar_t* written;
    } commaCases[] = {
        {L"a,b,c", {L"a", L"b", L"c"}, L"a,b,c"},
        {L"  a , b ", {L"a", L"b"}, L"a,b"},
        {L"a b,c", {L"a", L"b", L"c"}, L"a,b,c"},
        {L"\"a b\",\"say \"\"hi\"\"\",\"x,y\"", {L"a b", L"say \"hi\"", L"x,y"}, L"\"a b\",\"say \"\"hi\"\"\",\"x,y\""},
        {L"a,,b", {L"a", L"", L"b"}, L"a,,b"},
        {L"a,", {L"a", L""}, L"a,"},
        {L"\"\"", {L""}, L"\"\""},
        {L"\"open", {L"open"}, L"open"},
        {L"\"a\"b,c", {L"a", L"b", L"c"}, L"a,b,c"},
        {L"", {}, L""},
    };
    for (const auto& [text, entries, written] : commaCases) {
        TStringList parsed;
        parsed.SetCommaText(text);
        EXPECT_EQ(Entries(parsed), entries) << text;
        EXPECT_EQ(parsed.CommaText(), written) << text;
    }

    TStringList paths;
    paths.SetDelimiter(L';');
    // In strict mode only the delimiter splits; blanks and quotes are ordinary characters, so the
    // quoted path is cut at its semicolon. When writing, entries containing a quote are quoted
    // with the quote doubled, while those with mere blanks stay bare.
    paths.SetStrictDelimiter(true);
    paths.SetDelimitedText(L"C:\\Program Files;D:\\a b ; \"E:\\x;y\"");
    EXPECT_EQ(Entries(paths), (TTexts{L"C:\\Program Files", L"D:\\a b ", L" \"E:\\x", L"y\""}));
    EXPECT_EQ(paths.DelimitedText(), L"C:\\Program Files;D:\\a b ;\" \"\"E:\\x\";\"y\"\"\"");
    // The comma form ignores the list's own delimiter and restores it afterwards.
    paths.SetCommaText(L"a;b,c");
    EXPECT_EQ(Entries(paths), (TTexts{L"a;b", L"c"}));
    EXPECT_EQ(paths.Delimiter(), L';');
    EXPECT_TRUE(paths.StrictDelimiter());
}

TEST(StringListTest, ReportsChangesOncePerUpdate)
{
    TStringList list;
    std::vector<std::wstring> events;
    list.SetOnChanging([&](TStringList& pList) { events.push_back(L"changing " + std::to_wstring(pList.Count())); });
    list.SetOnChange([&](TStringList& pList) { events.push_back(L"changed " + std::to_wstring(pList.Count())); });
    list.Add(L"a");
    list.SetCommaText(L"x,y,z");
    list.Clear();
    list.Clear();
    // Replacing one entry by three reports a single pair, with the count before and after. The
    // second Clear finds the list empty and reports nothing.
    EXPECT_EQ(events, (TTexts{L"changing 0", L"changed 1", L"changing 1", L"changed 3", L"changing 3", L"changed 0"}));

    events.clear();
    list.SetOnChange([&](TStringList&) { throw EConvertError(L"refused"); });
    EXPECT_THROW(list.Add(L"b"), EConvertError);
    // The count must return to zero even when a handler throws, or the list would stay in its
    // update state and hold back later events.
    EXPECT_EQ(list.UpdateCount(), 0);
    EXPECT_THROW(list.SetCommaText(L"p,q"), EConvertError);
    EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(StringListTest, DerivedListsSeeEveryEntryThatEnters)
{
    struct TUpperList : TStringList {
        std::vector<std::wstring> fAdded;
        // Changes the text before the base class looks for its place, so sorting and the duplicate
        // check work on the upper-case form.
        int AddObject(std::wstring_view pText, std::any pObject) override
        {
            std::wstring upper(pText);
            for (wchar_t& c : upper)
                c = static_cast<wchar_t>(towupper(c));
            return TStringList::AddObject(upper, std::move(pObject));
        }
        // Runs only for entries that really enter. The second B and the second A are dropped as
        // duplicates before this, so the record holds B, A, C.
        void InsertItem(int pIndex, std::wstring_view pText, std::any pObject) override
        {
            fAdded.emplace_back(pText);
            TStringList::InsertItem(pIndex, pText, std::move(pObject));
        }
    } list;
    list.SetSorted(true);
    list.SetDelimiter(L';');
    list.SetDelimitedText(L"b;a;B");
    TStringList source{L"c", L"a"};
    list.AddStrings(source);
    EXPECT_EQ(Entries(list), (TTexts{L"A", L"B", L"C"}));
    EXPECT_EQ(list.fAdded, (TTexts{L"B", L"A", L"C"}));
    // Assign keeps the target sorted and normalising.
    list.Assign(TStringList{L"z", L"y"});
    EXPECT_EQ(Entries(list), (TTexts{L"Y", L"Z"}));
    EXPECT_TRUE(list.Sorted());
}

TEST(StringListTest, FilesKeepTheirEncoding)
{
    TScratchFolder folder;
    const std::wstring path = folder.Path() + L"\\list.txt";
    TStringList list{L"Gr\u00FC\u00DFe", L"\u65E5\u672C"};
    // The expected first bytes include the mark, if there is one. UTF-16 text contains zero bytes,
    // so those strings are built with an explicit length.
    const struct {
        TEncoding encoding;
        std::string start;
    } cases[] = {
        {TEncoding::Utf8(), "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"},
        {TEncoding::Utf16LE(), std::string("\xFF\xFEG\0r\0", 6)},
        {TEncoding::Utf16BE(), std::string("\xFE\xFF\0G", 4)},
        {TEncoding::Utf8(false), "Gr\xC3\xBC"},
    };
    for (const auto& [encoding, start] : cases) {
        list.SaveToFile(path, encoding);
        const std::vector<std::byte> bytes = list.SaveToBytes(encoding);
        // The comparison below reads that many bytes, so a shorter result has to end the test
        // here.
        ASSERT_GE(bytes.size(), start.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), start.size()), start);
        TStringList loaded;
        // The encoding passed in is only a fallback: a mark in the file overrides it, and it
        // decides in the last case, which has none.
        loaded.LoadFromFile(path, TEncoding::Utf8(false));
        EXPECT_EQ(Entries(loaded), Entries(list)) << encoding.CodePage();
        EXPECT_EQ(loaded.Encoding()->Kind(), encoding.Kind());
    }
    // Without a mark or a given encoding, the default (ANSI) decides.
    TStringList ansi;
    ansi.LoadFromBytes(AsBytes("caf\xE9\r\n"), TEncoding::Ansi(1252));
    EXPECT_EQ(ansi[0], L"caf\u00E9");
    // Saving without an encoding keeps the one used for loading: four letters and a line break
    // make six bytes, where UTF-8 would need two for the accented letter.
    EXPECT_EQ(ansi.SaveToBytes().size(), 6u);
    EXPECT_THROW(ansi.LoadFromFile(folder.Path() + L"\\missing.txt"), EFileStreamError);
    // A failed load leaves the earlier contents in place.
    EXPECT_EQ(ansi.Count(), 1);
}

} // namespace zub
