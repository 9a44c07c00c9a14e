/*
 * Checks the data object behind a row of the result list: the names it derives from its full path,
 * its sort order, its column texts, its hint and how it takes over an enumerator's current object.
 * TObject opens the protected fields to the tests and hands out a TMapCache in place of a
 * computing cache, so slow columns cost nothing here. TSingleFile supplies the one object that
 * AssignFromEnumerator copies.
 */
#include "enumerators/HierarchicalObject.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace zub {
namespace {

// Holds one text per view type and ignores the path and both flags. GetMetaData reads through
// operator[], so asking for a missing type adds an empty entry; a test that checks for an empty
// map must not read in between.
class TMapCache final : public IMetaDataCache {
public:
    void AddToCache(TViewType pViewType, std::wstring_view pValue) override { fValues[pViewType] = pValue; }
    void Invalidate() override { fValues.clear(); }
    std::wstring GetMetaData(std::wstring_view, TViewType pViewType, bool, bool) override { return fValues[pViewType]; }
    std::map<TViewType, std::wstring> fValues;
};

/// A data object whose fields a test sets directly.
class TObject final : public TBaseHierarchicalObjectData {
public:
    // The fields are written directly, with no file behind them. By default the object is a file,
    // as 0x20 lacks the directory bit 0x10.
    TObject(std::wstring_view pFullPath, TAttributes pAttributes = 0x20, int64_t pSize = -1)
    {
        fFullPath = pFullPath;
        fAttributes = pAttributes;
        fSize = pSize;
    }
    IMetaDataCache& GetMetaDataCache() override { return fCache; }
    void SetSizeOnDisk(int64_t pValue) { fSizeOnDisk = pValue; }
    void SetValid(bool pValue) { fIsValid = pValue; }
    TMapCache fCache;
};

/// Stands on one file, as an enumerator made for a file path does.
class TSingleFile final : public TBaseHierarchicalEnumerator {
public:
    // The exchange returns the old flag and sets it, so the first call gives true and later ones
    // false until Reset.
    bool Next() override { return !std::exchange(fDone, true); }
    void Reset() override { fDone = false; }
    TAttributes GetAttributes() override { return 0x20; }
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override { return nullptr; }
    std::wstring GetEnumeratedPath() override { return L"C:\\a\\b.txt"; }
    std::wstring GetObjectName() override { return L"b.txt"; }
    std::wstring GetFullPath() override { return L"C:\\a\\b.txt"; }

private:
    bool fDone = false;
};

TEST(HierarchicalObjectTest, DerivesNamePathAndFullPathAndRenamesBeforeTheFolderWasDerived)
{
    TObject object(L"C:\\a\\b.txt");
    // The name is set before anything asked for the folder: the folder must survive.
    object.SetName(L"c.txt");
    EXPECT_EQ(object.GetFullPath(), L"C:\\a\\c.txt");
    EXPECT_EQ(object.GetPath(), L"C:\\a");

    TObject other(L"C:\\a\\b.txt");
    EXPECT_EQ(other.GetName(), L"b.txt");
    EXPECT_EQ(other.GetPath(), L"C:\\a");
    EXPECT_FALSE(other.IsRoot());
}

TEST(HierarchicalObjectTest, SortsFoldersFirstNamesLogicallyAndSizesByBytes)
{
    TObject folder(L"C:\\z", 0x10), file2(L"C:\\file2"), file10(L"C:\\file10");
    // The folder comes first although z sorts after file2 by name.
    EXPECT_EQ(folder.Compare(file2, TViewType::vt_Name), -1);
    EXPECT_EQ(file2.Compare(folder, TViewType::vt_Name), 1);
    // Digits compare as numbers, 2 before 10; a plain text comparison would put file10 first.
    EXPECT_EQ(file2.Compare(file10, TViewType::vt_Name), -1);
    EXPECT_EQ(file10.Compare(file2, TViewType::vt_Name), 1);

    // As texts, 1000 would sort before 999.
    TObject small(L"C:\\s", 0x20, 999), large(L"C:\\l", 0x20, 1000);
    EXPECT_EQ(small.Compare(large, TViewType::vt_Size), -1);
    // Space on storage compares bytes, not the texts ("900 KB" would sort after "2 MB").
    TObject kilo(L"C:\\k"), mega(L"C:\\m");
    // That is 921600 bytes against 2097152 below.
    kilo.SetSizeOnDisk(int64_t{900} * 1024);
    mega.SetSizeOnDisk(int64_t{2} * 1024 * 1024);
    EXPECT_EQ(kilo.Compare(mega, TViewType::vt_Alloc), -1);
    EXPECT_EQ(mega.Compare(kilo, TViewType::vt_Alloc), 1);

    // Types compare by extension without regard to case, and the names x and a play no part.
    TObject text1(L"C:\\x.txt"), text2(L"C:\\a.TXT"), log(L"C:\\b.log");
    EXPECT_EQ(text1.Compare(text2, TViewType::vt_FileType), 0);
    EXPECT_EQ(log.Compare(text1, TViewType::vt_FileType), -1);
}

TEST(HierarchicalObjectTest, FormatsItsColumns)
{
    // The word 0x21 is archive plus read-only, hence RA. The path has 28 characters and three
    // backslashes, which give level 3. The extension starts at the last dot, so .final stays in
    // the name. No time was set and the cache holds no MD5, so both texts are empty.
    TObject file(L"C:\\Data\\Sub\\report.final.txt", 0x21, 1234);
    const struct {
        TViewType viewType;
        const wchar_t* text;
    } cases[] = {
        {TViewType::vt_Name, L"report.final.txt"},
        {TViewType::vt_FullPath, L"C:\\Data\\Sub\\report.final.txt"},
        {TViewType::vt_Extension, L".txt"},
        {TViewType::vt_PathWithoutName, L"C:\\Data\\Sub"},
        {TViewType::vt_Attributes, L"RA"},
        {TViewType::vt_DirLevel, L"3"},
        {TViewType::vt_PathLength, L"28"},
        {TViewType::vt_LastChange, L""},
        {TViewType::vt_MD5, L""},
    };
    for (const auto& [viewType, text] : cases)
        EXPECT_EQ(file.GetFormattedString(viewType), text) << static_cast<int>(viewType);
    EXPECT_EQ(TObject(L"C:\\Data", 0x10).GetFormattedString(TViewType::vt_FileType), L"Folder");
    // The text in the brackets is left open; the test fixes only the extension in front of it.
    EXPECT_TRUE(file.GetFormattedString(TViewType::vt_FileType).starts_with(L".txt ("));
    EXPECT_EQ(file.GetFormattedValue(TViewType::vt_Size, TSizeFormat::Plain()), 1234);

    TObject unknown(L"C:\\gone.txt");
    // An object marked invalid shows an empty size instead of a number, with or without an
    // explicit format. The valid file below shows that the last argument alone does not empty the
    // text.
    unknown.SetValid(false);
    EXPECT_EQ(unknown.GetFormattedString(TViewType::vt_Size, TSizeFormat::Default(), 0), L"");
    EXPECT_EQ(unknown.GetFormattedString(TViewType::vt_Size), L"");
    EXPECT_NE(file.GetFormattedString(TViewType::vt_Size, TSizeFormat::Plain(), 0), L"");
}

TEST(HierarchicalObjectTest, LongHintAlignsValuesAndSpreadsMultipleValues)
{
    // A name without a value stands alone, with no colon. Otherwise values start in one common
    // column, and a run of spaces inside the value begins a new line under the first; the trailing
    // space after b adds no further line.
    EXPECT_EQ(TBaseHierarchicalObjectData::FormatHintLine(L"Owner", L""), L"Owner\r\n");
    EXPECT_EQ(TBaseHierarchicalObjectData::FormatHintLine(L"Owner", L"me"), L"Owner :                       me\r\n");
    EXPECT_EQ(TBaseHierarchicalObjectData::FormatHintLine(L"Permissions", L"a   b "),
              L"Permissions :                 a\r\n"
              L"                              b\r\n");

    TObject file(L"C:\\Data\\x.txt", 0x20, 10);
    const std::wstring hint = file.GetLongHint();
    // FormatHintLine ends its lines with a break, but the finished hint must not end with one.
    EXPECT_FALSE(hint.ends_with(L"\r\n"));
    EXPECT_NE(hint.find(L"C:\\Data\\x.txt"), std::wstring::npos);
}

TEST(HierarchicalObjectTest, TakesTheEnumeratorsFullPathAndInvalidatesItsCache)
{
    // An enumerator standing on one file reports the file itself as its enumerated path.
    TSingleFile enumerator;
    ASSERT_TRUE(enumerator.Next());
    TObject object(L"");
    object.AssignFromEnumerator(enumerator);
    // The object's full path has to come from GetFullPath. Joining the enumerated path and the
    // name would give C:\a\b.txt\b.txt here.
    EXPECT_EQ(object.GetFullPath(), L"C:\\a\\b.txt");
    EXPECT_EQ(object.GetName(), L"b.txt");
    // After an assignment the folder keeps its trailing backslash, unlike the folder derived from
    // a full path in the first test.
    EXPECT_EQ(object.GetPath(), L"C:\\a\\");

    // Invalidate must reach the cache handed out by GetMetaDataCache, so an entry is put there
    // first; otherwise the check for an empty map would prove nothing.
    object.fCache.AddToCache(TViewType::vt_MD5, L"x");
    object.Invalidate();
    EXPECT_TRUE(object.fCache.fValues.empty());

    TObject copy(L"");
    copy.Assign(object);
    EXPECT_TRUE(copy.Equals(object));
}

} // namespace
} // namespace zub
