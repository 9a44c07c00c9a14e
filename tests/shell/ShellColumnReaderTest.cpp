/*
 * Checks how column texts, keys, alignments and widths are read from a shell folder. A fake folder
 * holds scripted columns and values, a fake source presents it together with an object, and the
 * reader under test asks that source. Numbers 255 and 256 belong to columns the program adds
 * itself, beyond those of the shell. The system flags are global and change which parent folder
 * column is used, so the fixture sets them back. The last test runs the reader on a real folder
 * with a real file.
 */
#include "ShellFixture.h"

#include "foundation/core/OsFlags.h"
#include "shell/ItemIdList.h"
#include "shell/ShellColumnReader.h"
#include "shell/ShellColumns.h"
#include "support/FakeShellFolder2.h"

namespace zub {

namespace {

/// A browser stand-in whose object is a dummy child of the fake folder.
class TFakeColumnSource : public IShellColumnSource {
public:
    explicit TFakeColumnSource(IShellFolder* pFolder) : fFolder(pFolder) {}
    IShellFolder* ColumnFolder() override { return fFolder; }
    // Without an object the answer is null, which lets a test ask for cells when nothing is there
    // to describe.
    PCUITEMID_CHILD ColumnObject() override { return fHasObject ? reinterpret_cast<PCUITEMID_CHILD>(fChild) : nullptr; }
    std::wstring ColumnFolderPath() override { return L"C:\\u"; }
    std::wstring ColumnObjectName() override { return L"report"; }
    TZubShellFolder ColumnSpecialFolder() override { return fSpecial; }

    // A plain pointer that is not owned: the folder has to outlive the source, and ColumnFolder
    // hands it out without adding a reference. It may be null, which stands for a source without a
    // folder.
    IShellFolder* fFolder;
    bool fHasObject = true;
    TZubShellFolder fSpecial = TZubShellFolder::SF_FILESYSTEMFOLDER;
    /// One empty item: a size of 2 and the closing zero.
    BYTE fChild[6] = {2, 0, 0, 0, 0, 0};
};

class ShellColumnReaderTest : public testing::Test {
protected:
    // Runs after a failed assertion too, so flags that one test switched off do not reach the
    // next.
    ~ShellColumnReaderTest() override { SetOsFlagsForTests(true, true, true); }

    // The order of these three matters: the source takes the folder's address and the reader takes
    // the source, and members are constructed from top to bottom.
    TFakeShellFolder2 fFolder;
    TFakeColumnSource fSource{&fFolder};
    TShellColumnReader fReader{fSource};
};

// A VT_DATE value counts days, with the time of day as the fraction. It owns no memory, so it can
// be copied freely.
VARIANT DateValue(double pDate)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DATE;
    value.date = pDate;
    return value;
}

} // namespace

TEST_F(ShellColumnReaderTest, ReadsNumberedColumnsAndMapsKeysBothWays)
{
    fFolder.fColumns = {
        {L"Name", L"report.txt", TShellColumns::Name()},
        {L"Size", L"1 KB", TShellColumns::Size(), LVCFMT_RIGHT, 6},
        {L"Type", L"Text", TShellColumns::ElementType()},
    };
    EXPECT_EQ(fReader.GetColumnText(0, false), L"report"); // the in-folder name, not the shell's cell
    EXPECT_EQ(fReader.GetColumnText(0, true), L"Name");
    EXPECT_EQ(fReader.GetColumnText(1, false), L"1 KB");
    // Numbers past the last column and below zero both give an empty text instead of an error.
    EXPECT_EQ(fReader.GetColumnText(7, true), L"");
    EXPECT_EQ(fReader.GetColumnText(-1, true), L"");
    // The key is looked up among the scripted columns, where Size is the second and so has index
    // 1. An unknown key gives -1, while the free percentage has its fixed number even though this
    // folder has no such column.
    EXPECT_EQ(fReader.GetIndexOfShColumnId(TShellColumns::Size()), 1);
    EXPECT_EQ(fReader.GetIndexOfShColumnId(TShellColumns::Invalid()), -1);
    EXPECT_EQ(fReader.GetIndexOfShColumnId(TShellColumns::ZubDriveListFreePercentage()), 256);
    EXPECT_TRUE(
        TShellColumns::IsEqualShellColumnId(fReader.GetShColumnIdFromColumnNumber(2), TShellColumns::ElementType()));
    EXPECT_TRUE(
        TShellColumns::IsEqualShellColumnId(fReader.GetShColumnIdFromColumnNumber(9), TShellColumns::Invalid()));
    EXPECT_EQ(fReader.GetColumnText(TShellColumns::Size(), true), L"Size");
    // The type cell comes from its numbered column and is also handed out as the raw value.
    VARIANT value;
    VariantInit(&value);
    // This overload also fills the caller's variant. The caller then owns the string in it and has
    // to clear the variant before using it again.
    EXPECT_EQ(fReader.GetColumnText(TShellColumns::ElementType(), false, value), L"Text");
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_STREQ(value.bstrVal, L"Text");
    VariantClear(&value);
    // With no object there is no cell text, whether the column is asked for by key or by number.
    fSource.fHasObject = false;
    EXPECT_EQ(fReader.GetColumnText(TShellColumns::ElementType(), false), L"");
    EXPECT_EQ(fReader.GetColumnText(1, false), L"");
}

TEST_F(ShellColumnReaderTest, AColumnWithoutDetailsFallsBackToItsKeyOnceAndEnds)
{
    // GetDetailsOf fails, the number maps to a key, the key leads back to the number: once, then ''.
    fFolder.fColumns = {{L"Name", L"n", TShellColumns::Name()}, {std::nullopt, std::nullopt, TShellColumns::Owner()}};
    EXPECT_EQ(fReader.GetColumnText(1, true), L"");
    // The empty text alone would not show how often the fallback went round; the limit on calls
    // does.
    EXPECT_LE(fFolder.fDetailsOfCalls, 3);
    // A cell goes to GetDetailsEx, whose failure gives '' rather than a made-up value.
    EXPECT_EQ(fReader.GetColumnText(1, false), L"");
    // GetDetailsOf still fails for this column, but its key now has a value, so the same number
    // leads to a text.
    fFolder.fValues.push_back({TShellColumns::Owner(), {}});
    // The variant is filled in place, after the entry is in the list, so the string is not shared
    // with a temporary copy.
    VariantInit(&fFolder.fValues.back().fValue);
    fFolder.fValues.back().fValue.vt = VT_BSTR;
    fFolder.fValues.back().fValue.bstrVal = SysAllocString(L"Alice");
    EXPECT_EQ(fReader.GetColumnText(1, false), L"Alice");
}

TEST_F(ShellColumnReaderTest, TimeColumnsAppearInLocalTime)
{
    fFolder.fColumns = {{L"Name", L"n", TShellColumns::Name()}};
    const double utc = 45000.5; // noon
    // Both keys get the same stored value, so a difference in the results can come only from the
    // key.
    fFolder.fValues.push_back({TShellColumns::WriteTime(), DateValue(utc)});
    fFolder.fValues.push_back({TShellColumns::Photo_DateTaken(), DateValue(utc)});

    SYSTEMTIME utcTime{}, localTime{};
    // The expected value takes the date through the system's own zone conversion and back. In a
    // zone two hours ahead, 45000.5 becomes about 45000.583.
    VariantTimeToSystemTime(utc, &utcTime);
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime));
    double local = 0;
    SystemTimeToVariantTime(&localTime, &local);

    VARIANT value;
    VariantInit(&value);
    EXPECT_FALSE(fReader.GetColumnText(TShellColumns::WriteTime(), false, value).empty());
    EXPECT_DOUBLE_EQ(value.date, local);
    VariantClear(&value);
    fReader.GetColumnText(TShellColumns::Photo_DateTaken(), false, value);
    // The date a photo was taken comes back unchanged, unlike the write time, which is converted.
    EXPECT_DOUBLE_EQ(value.date, utc);
    VariantClear(&value);
}

TEST_F(ShellColumnReaderTest, ProgramColumnsAndComputerFallbacks)
{
    // The last two columns carry no key of their own, yet in the computer folder their keys have
    // to be found at positions 2 and 3.
    fFolder.fColumns = {{L"Name", L"C:", TShellColumns::Name()},
                        {L"Type", L"Local Disk", TShellColumns::ElementType()},
                        {L"Total Size", L"10 GB", std::nullopt},
                        {L"Free Space", L"4 GB", std::nullopt}};
    // Set before the lookups, since the source otherwise reports an ordinary file-system folder.
    fSource.fSpecial = TZubShellFolder::SF_DRIVES;
    EXPECT_EQ(fReader.GetIndexOfShColumnId(TShellColumns::FullCapacity()), 2);
    EXPECT_EQ(fReader.GetIndexOfShColumnId(TShellColumns::FreeSize()), 3);
    EXPECT_EQ(fReader.GetColumnText(TShellColumns::ZubDriveListFreePercentage(), true), L"% Free Space");
    // A folder without "In Folder" gets the program's column: the caption and the folder's path.
    EXPECT_EQ(fReader.GetIndexOfShColumnId(TShellColumns::ParentFolder()), 255);
    EXPECT_EQ(fReader.GetColumnText(255, true), ShellTexts().InFolder);
    EXPECT_EQ(fReader.GetColumnText(TShellColumns::ParentFolder(), false), L"C:\\u");
}

TEST_F(ShellColumnReaderTest, ParentFolderColumnBeforeAndAfterVista)
{
    fFolder.fColumns = {{L"Name", L"n", TShellColumns::Name()},
                        {L"Folder", L"C:\\elsewhere", TShellColumns::ParentFolder()}};
    // This folder has a parent folder column of its own, so the key leads to 1 and the program's
    // number 255 stays empty.
    EXPECT_EQ(fReader.GetIndexOfShColumnId(TShellColumns::ParentFolder()), 1);
    EXPECT_EQ(fReader.GetColumnText(255, false), L"");

    SetOsFlagsForTests(false, false, false);
    // A second reader is built after the flags have changed, as the fixture's reader was built
    // before. It passes over the shell's column: the key gives 255 and the text is the source's
    // path, not the scripted "C:\\elsewhere".
    TShellColumnReader older(fSource);
    EXPECT_EQ(older.GetIndexOfShColumnId(TShellColumns::ParentFolder()), 255);
    EXPECT_EQ(older.GetColumnText(255, false), L"C:\\u");
    EXPECT_TRUE(
        TShellColumns::IsEqualShellColumnId(older.GetShColumnIdFromColumnNumber(255), TShellColumns::ParentFolder()));
}

TEST_F(ShellColumnReaderTest, ColumnInfoGivesAlignmentAndDefaultWidths)
{
    // The fields after the key are the alignment, the width in characters and the state. A width
    // becomes characters times 8, so 10 gives 80 pixels. The extra 0x100 in the third column's
    // state hides it, which makes its width 0 although it is on by default.
    fFolder.fColumns = {{L"Name", L"n", TShellColumns::Name(), LVCFMT_LEFT, 20},
                        {L"Size", L"1", TShellColumns::Size(), LVCFMT_RIGHT, 10},
                        {L"Kind", L"k", TShellColumns::Owner(), LVCFMT_CENTER, 10, SHCOLSTATE_ONBYDEFAULT | 0x100},
                        {L"Off", L"o", TShellColumns::Title(), LVCFMT_RIGHT, 10, 0}};
    const struct {
        int column;
        TColumnAlignment alignment;
        int width;
    } cases[] = {
        {0, TColumnAlignment::taLeftJustify, 260}, // 20 characters x 8 + 100 for the first column
        {1, TColumnAlignment::taRightJustify, 80}, {2, TColumnAlignment::taCenter, 0}, // hidden
        {3, TColumnAlignment::taRightJustify, 0}, // off by default, keeps its alignment
        {9, TColumnAlignment::taLeftJustify, 0},  // no such column
    };
    for (const auto& [column, alignment, width] : cases) {
        // No case expects -5, so a width that the reader failed to write is noticed.
        int actual = -5;
        EXPECT_EQ(fReader.GetColumnInfo(column, actual), alignment) << column;
        EXPECT_EQ(actual, width) << column;
    }
    EXPECT_EQ(fReader.GetDefaultColumnState(3), 0u);
    EXPECT_EQ(fReader.GetDefaultColumnState(1), static_cast<DWORD>(SHCOLSTATE_ONBYDEFAULT));
}

TEST_F(ShellColumnReaderTest, WithoutAFolderEverythingIsEmpty)
{
    TFakeColumnSource none(nullptr);
    TShellColumnReader reader(none);
    int width = 0;
    // The name needs no folder, because its text comes straight from the source.
    EXPECT_EQ(reader.GetColumnText(0, false), L"report");
    EXPECT_EQ(reader.GetColumnText(1, true), L"");
    EXPECT_EQ(reader.GetColumnInfo(1, width), TColumnAlignment::taLeftJustify);
    // With no folder at all the width is 120, whereas a folder that lacks the column gives 0.
    EXPECT_EQ(width, 120);
    EXPECT_EQ(reader.GetIndexOfShColumnId(TShellColumns::Size()), -1);
    EXPECT_FALSE(reader.HasShellFolder2());
}

} // namespace zub

namespace zub {

namespace {

/// A real file-system folder of the shell with one of its files as the object.
class TFolderSource : public IShellColumnSource {
public:
    // Binds to the folder from the desktop and keeps the file's item relative to that folder, the
    // form in which a folder expects its children.
    TFolderSource(const std::wstring& pFolder, const std::wstring& pName) : fPath(pFolder)
    {
        const TPidl folder = PathToPidl(nullptr, pFolder);
        DesktopFolder()->BindToObject(folder.get(), nullptr, IID_IShellFolder, fFolder.PutVoid());
        const TPidl file = PathToPidl(nullptr, pFolder + L"\\" + pName);
        // ILFindLastID points into the full list, which is freed when the constructor ends, so the
        // last item is cloned.
        fChild.reset(ILClone(ILFindLastID(file.get())));
    }
    IShellFolder* ColumnFolder() override { return fFolder.Get(); }
    PCUITEMID_CHILD ColumnObject() override { return reinterpret_cast<PCUITEMID_CHILD>(fChild.get()); }
    std::wstring ColumnFolderPath() override { return fPath; }
    std::wstring ColumnObjectName() override
    {
        return ShellDisplayNameOf(fFolder.Get(), ColumnObject(), SHGDN_INFOLDER);
    }
    TZubShellFolder ColumnSpecialFolder() override { return TZubShellFolder::SF_FILESYSTEMFOLDER; }

private:
    std::wstring fPath;
    TComPtr<IShellFolder> fFolder;
    TPidl fChild;
};

} // namespace

TEST(ShellColumnReaderRealTest, AFileSystemFolderGivesNameSizeAndInFolder)
{
    TFileScratch scratch;
    Touch(scratch / L"Größe.txt", std::wstring(3000, L'x'));
    TFolderSource source(scratch.Path(), L"Größe.txt");
    TShellColumnReader reader(source);
    ASSERT_TRUE(reader.HasShellFolder2());
    // The name is searched for and not compared, because an in-folder name comes with or without
    // its extension depending on the Explorer settings.
    EXPECT_NE(reader.GetColumnText(0, false).find(L"Größe"), std::wstring::npos);
    const int sizeColumn = reader.GetIndexOfShColumnId(TShellColumns::Size());
    ASSERT_GE(sizeColumn, 0);
    EXPECT_FALSE(reader.GetColumnText(sizeColumn, true).empty());
    // The exact wording is up to the shell, so only the digit is looked for: 3000 bytes are 2.93
    // KB, or 3 when rounded up.
    EXPECT_NE(reader.GetColumnText(sizeColumn, false).find(L'3'), std::wstring::npos);
    // Under shells without an "In Folder" column the program's own column gives the folder.
    const int parentColumn = reader.GetIndexOfShColumnId(TShellColumns::ParentFolder());
    ASSERT_GE(parentColumn, 0);
    // The cell is compared only when it comes from the program's column; the text of a shell's own
    // column is left open.
    if (parentColumn == cParentFolderColumn) {
        EXPECT_EQ(reader.GetColumnText(TShellColumns::ParentFolder(), false), scratch.Path());
    }
}

} // namespace zub
