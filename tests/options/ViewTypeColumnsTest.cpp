/*
 * Checks a table of view columns that keeps a separate layout, with order, width and visibility,
 * for each output medium. Some tests change layouts and ask for the display order, which the table
 * caches until it is invalidated. Others write the table to an in-memory options store, sometimes
 * damage the stored sections, and read them into a second table. Such a table begins with default
 * layouts, so a difference from them must come from the store. The options set on the table class
 * are shared by all tables and have to be reset after use.
 */
#include <gtest/gtest.h>

#include "options/ViewTypeColumns.h"
#include "platform/runtime/Exception.h"
#include "support/MemoryOptionsStore.h"

#include <climits>

namespace zub {

namespace {

using enum TViewType;
using enum TMediaType;

/// A table of a few columns in their default layouts.
TViewTypeColumns SmallTable()
{
    // The result is made by the copy constructor, so tests that start from this table also depend
    // on copying being complete.
    TViewTypeColumns table;
    for (const TViewType viewType :
         {vt_Name, vt_Size, vt_Alloc, vt_Percent, vt_Files, vt_LastChange, vt_SizeChange, vt_SizeChangePercent})
        table.Add(viewType);
    return TViewTypeColumns(table);
}

// The numbers follow the table's own sequence of view types, not the display order: element i
// belongs to the i-th view type. SetOrders uses the same sequence, so its input and this result
// can be compared directly.
std::vector<int> Orders(const TViewTypeColumns& pTable, TMediaType pMedia)
{
    std::vector<int> orders;
    for (const TViewType viewType : pTable.ViewTypes())
        orders.push_back(pTable.Column(viewType).Media(pMedia).Order());
    return orders;
}

// pOrders may be shorter than the table, which leaves the last columns as they are, but not
// longer, as the view types are indexed without a check. The cached display order is not discarded
// here.
void SetOrders(TViewTypeColumns& pTable, TMediaType pMedia, const std::vector<int>& pOrders)
{
    const std::vector<TViewType> viewTypes = pTable.ViewTypes();
    for (size_t i = 0; i < pOrders.size(); ++i)
        pTable.Column(viewTypes[i]).Media(pMedia).SetOrder(pOrders[i]);
}

/// Options of a disk-space program with a percent base.
class TDiskSpaceOptions : public IColumnOptions {
public:
    TMediaType DefaultScreenMediaType() const override { return cmTouchUI; }
    std::optional<TViewType> DefaultViewTypeForPercent() const override { return vt_Alloc; }
};

/// A table of the program's own, stored under its own class name.
class TProgramColumns : public TViewTypeColumns {
public:
    // The name is written as the object type of the table's section.
    std::wstring_view ClassName() const override { return L"TProgramColumns"; }
};

} // namespace

// Whatever is stored, the orders read back must be the numbers 0 to 7, each used once. Gaps close
// up, so in the second row 1, 3, 4 become 0, 1, 2. The fourth row comes out if negatives count as
// 0 and, at each place, the first column of a tie stays while the others move on by one.
TEST(ViewTypeColumnsTest, DamagedOrdersAreRepairedOnReading)
{
    const struct {
        std::vector<int> stored, repaired;
    } cases[] = {
        {{0, 0, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{1, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{5, 5, 5, 5, 5, 5, 5, 5}, {0, 1, 2, 3, 4, 5, 6, 7}},
        // Not a plain sort: a column pushed back by a tie keeps its place before the later ones.
        {{-3, 0, -1, 2, 2, 1, 7, 6}, {0, 1, 2, 3, 4, 5, 7, 6}},
        {{INT_MAX, INT_MAX - 1, 0, 100, 200, 1, 2, 3}, {7, 6, 0, 4, 5, 1, 2, 3}},
        {{INT_MIN, 7, 6, 5, 4, 3, 2, 1}, {0, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const auto& [stored, repaired] : cases) {
        TViewTypeColumns source = SmallTable();
        // The same damage goes into the layouts of each medium, since a medium has orders of its
        // own to repair.
        for (int media = 0; media < cMediaTypeCount; ++media)
            SetOrders(source, static_cast<TMediaType>(media), stored);
        TMemoryOptionsStore store;
        source.WriteProperties(store, L"Columns");

        // Starts with default orders, so the repaired ones must come from the stored numbers.
        TViewTypeColumns read = SmallTable();
        read.ReadProperties(store, L"Columns");
        for (int media = 0; media < cMediaTypeCount; ++media)
            EXPECT_EQ(Orders(read, static_cast<TMediaType>(media)), repaired) << testing::PrintToString(stored);
        // Writing and reading have both returned to the first level.
        EXPECT_EQ(store.Depth(), 0u);
    }
}

TEST(ViewTypeColumnsTest, DisplayOrderOfTheVisibleColumns)
{
    // Positions count visible columns: six columns give positions 0 to 5, and position 6 raises an
    // error.
    TViewTypeColumns table = SmallTable();
    // Default screen layout: name, size, allocated, percent, files, last change visible.
    EXPECT_EQ(table.GetColumnCount(cmScreen), 6);
    EXPECT_EQ(table.GetColumnPosition(cmScreen, 0), vt_Name);
    EXPECT_EQ(table.GetColumnPosition(cmScreen, 5), vt_LastChange);
    EXPECT_THROW((void)table.GetColumnPosition(cmScreen, 6), EListError);
    EXPECT_EQ(table.GetColumnCount(cmText), 5) << "no name on text exports";

    table.Column(vt_Files).Media(cmScreen).SetOrder(0);
    // The cached order stays until it is discarded.
    EXPECT_EQ(table.GetColumnPosition(cmScreen, 0), vt_Name);
    table.InvalidateColumnOrder();
    // Files and name both have 0: the first in the table's order wins.
    EXPECT_EQ(table.GetColumnPosition(cmScreen, 0), vt_Name);
    EXPECT_EQ(table.GetColumnPosition(cmScreen, 1), vt_Files);
    // The layout itself is handed out, not a copy, so changes made through it reach the table.
    EXPECT_EQ(&table.GetColumnInfo(cmScreen, 1), &table.Column(vt_Files).Media(cmScreen));
    // The index is a column's order number, not its place on the display: 33 finds vt_SizeChange
    // in a table of eight columns. A number that no column has gives vt_Name.
    EXPECT_EQ(table.GetViewTypeByColumnIndex(7), vt_Name) << "no column has order 7 any more";
    EXPECT_EQ(table.GetViewTypeByColumnIndex(0), vt_Name);
    EXPECT_EQ(table.GetViewTypeByColumnIndex(33), vt_SizeChange);
    EXPECT_EQ(table.GetViewTypeByColumnIndex(48), vt_Name) << "none has it";

    // The order of vt_Files was changed for the screen alone, so among the printer's visible
    // columns it keeps its place after vt_Percent.
    std::vector<TViewType> enabled, all;
    for (TColumn& column : table.GetEnumerator(cmPrinter, true))
        enabled.push_back(column.ViewType());
    EXPECT_EQ(enabled, (std::vector<TViewType>{vt_Name, vt_Size, vt_Alloc, vt_Percent, vt_Files, vt_LastChange}));
    for (TColumn& column : table.GetEnumerator(cmPrinter, false))
        all.push_back(column.ViewType());
    EXPECT_EQ(all.size(), 8u) << "every column, by the screen orders";

    for (const TViewType viewType : table.ViewTypes())
        table.Column(viewType).Media(cmMail).SetVisible(false);
    // Without this call, an order cached for the medium could still list the columns just hidden.
    table.InvalidateColumnOrder();
    EXPECT_EQ(table.GetColumnCount(cmMail), 0);
    int count = 0;
    for ([[maybe_unused]] TColumn& column : table.GetEnumerator(cmMail, true))
        ++count;
    EXPECT_EQ(count, 0);
    EXPECT_THROW((void)table.Column(vt_MD5), EListError);
}

TEST(ViewTypeColumnsTest, GrowthColumnsAndCachedOrder)
{
    TViewTypeColumns table = SmallTable();
    // This call fills the cache; without it the later count would not show whether a cached order
    // is discarded.
    EXPECT_EQ(table.GetColumnCount(cmScreen), 6);
    table.Column(vt_SizeChange).Media(cmExcel).SetVisible(true);
    // An empty set does not mean no media: screen and mail both gain the growth columns. Excel
    // already shows one of the two, so its layout is left alone.
    table.EnsureSizeGrowthColumns({});
    // The order cached before is discarded: the two growth columns count at once.
    EXPECT_EQ(table.GetColumnCount(cmScreen), 8);
    EXPECT_TRUE(table.Column(vt_SizeChangePercent).Media(cmMail).Visible());
    EXPECT_FALSE(table.Column(vt_SizeChangePercent).Media(cmExcel).Visible()) << "one of them was visible there";

    TViewTypeColumns other = SmallTable();
    // With a medium named, the others stay as they were.
    other.EnsureSizeGrowthColumns({cmPrinter});
    EXPECT_TRUE(other.Column(vt_SizeChange).Media(cmPrinter).Visible());
    EXPECT_FALSE(other.Column(vt_SizeChange).Media(cmScreen).Visible());
    // The call needs the columns in the table; it raises an error instead of adding the one
    // removed here.
    other.Remove(vt_SizeChange);
    EXPECT_THROW(other.EnsureSizeGrowthColumns({}), EListError);
}

TEST(ViewTypeColumnsTest, StoredFormAndReadingBack)
{
    TViewTypeColumns source = SmallTable();
    source.Column(vt_Size).Media(cmScreen).SetWidth(123);
    source.Column(vt_Percent).Media(cmCSV).SetVisible(false);
    source.Column(vt_Alloc).SetAlignment(TAlignment::taCenter);
    TMemoryOptionsStore store;
    // Plants a section that the table will not write. If it were still there afterwards, old
    // columns would survive each save.
    ASSERT_TRUE(store.MoveToChildSection(L"Columns", true));
    ASSERT_TRUE(store.MoveToChildSection(L"Items45", true));
    store.WriteInteger(L"Stale", 1);
    store.MoveToFirstLevelSection();
    source.WriteProperties(store, L"Columns");
    EXPECT_EQ(store.Depth(), 0u);

    ASSERT_TRUE(store.MoveToChildSection(L"Columns", false));
    EXPECT_EQ(store.ReadObjectType(), L"TViewTypeColumns");
    EXPECT_FALSE(store.SectionExists(L"Items45")) << "the section is erased first";
    // The section's number is that of the view type, not the place in the table: vt_Size is the
    // second column added but is stored as Items2 with ViewType 2.
    ASSERT_TRUE(store.MoveToChildSection(L"Items2", false));
    EXPECT_EQ(store.ReadObjectType(), L"TColumn");
    EXPECT_EQ(store.ReadInteger(L"ViewType", -1), 2);
    EXPECT_EQ(store.ReadInteger(L"Alignment", -1), 1);
    ASSERT_TRUE(store.MoveToChildSection(L"Media", false));
    EXPECT_EQ(store.ReadObjectType(), L"TColumnInfoCollection");
    // Item 0 holds the layout for the screen, as the width of 123 set for cmScreen shows.
    ASSERT_TRUE(store.MoveToChildSection(L"CollectionItem0", false));
    EXPECT_EQ(store.ReadObjectType(), L"TColumnInfo");
    EXPECT_EQ(store.ReadInteger(L"Width", 0), 123);
    EXPECT_EQ(store.ReadInteger(L"Order", -1), 2);
    EXPECT_TRUE(store.ReadBool(L"Visible", false));
    store.MoveToFirstLevelSection();

    // This table differs from the stored one on purpose: it lacks vt_Files, has vt_MD5 in addition
    // and hides vt_Size at start-up.
    TViewTypeColumns read = SmallTable();
    read.Remove(vt_Files);
    read.Add(vt_MD5);
    read.SetHiddenAtStartup({vt_Size});
    // Fills the cache before reading. Six visible columns less vt_Files make five; once reading
    // has hidden vt_Size, four remain.
    EXPECT_EQ(read.GetColumnCount(cmScreen), 5);
    read.ReadProperties(store, L"Columns");
    EXPECT_EQ(read.GetColumnCount(cmScreen), 4) << "the order cached before reading is discarded";
    EXPECT_EQ(read.Column(vt_Size).Media(cmScreen).Width(), 123);
    EXPECT_FALSE(read.Column(vt_Size).Media(cmScreen).Visible()) << "hidden at start-up";
    EXPECT_TRUE(read.Column(vt_Size).Media(cmPrinter).Visible()) << "only on the screen";
    EXPECT_FALSE(read.Column(vt_Percent).Media(cmCSV).Visible());
    EXPECT_EQ(read.Column(vt_Alloc).Alignment(), TAlignment::taCenter);
    EXPECT_FALSE(read.Contains(vt_Files)) << "stored columns the table does not hold are ignored";
    // Hidden columns are numbered too. Five columns stand before this one and take the orders 0 to
    // 4.
    EXPECT_EQ(read.Column(vt_MD5).Media(cmScreen).Order(), 5)
        << "a column without a section keeps its layout, moved up to close the gap";
    EXPECT_EQ(read.Column(vt_MD5).Media(cmScreen).Width(), 100);

    TViewTypeColumns unchanged = SmallTable();
    unchanged.Column(vt_Size).Media(cmScreen).SetWidth(7);
    // A section that is absent changes nothing in the table, and asking for it must not create it.
    unchanged.ReadProperties(store, L"Missing");
    EXPECT_EQ(unchanged.Column(vt_Size).Media(cmScreen).Width(), 7);
    EXPECT_FALSE(store.SectionExists(L"Missing"));

    // Without a prefix the table is the current section.
    TMemoryOptionsStore plain;
    source.WriteProperties(plain, L"");
    EXPECT_TRUE(plain.SectionExists(L"Items0"));
    TViewTypeColumns fromPlain = SmallTable();
    fromPlain.ReadProperties(plain, L"");
    EXPECT_EQ(fromPlain.Column(vt_Size).Media(cmScreen).Width(), 123);

    TMemoryOptionsStore derived;
    TProgramColumns().WriteProperties(derived, L"");
    EXPECT_EQ(derived.ReadObjectType(), L"TProgramColumns");
}

TEST(ViewTypeColumnsTest, DamagedSectionsKeepWhatTheyCannotGive)
{
    TMemoryOptionsStore store;
    SmallTable().WriteProperties(store, L"C");
    ASSERT_TRUE(store.MoveToChildSection(L"C", false));
    ASSERT_TRUE(store.MoveToChildSection(L"Items2", false));
    // Two bad values in the section of vt_Size: an alignment that does not exist, and a view type
    // that contradicts the section's own number. The first is ignored, and the second must not
    // turn the column into another one.
    store.WriteInteger(L"Alignment", 9);
    store.WriteInteger(L"ViewType", 12);
    store.MoveToFirstLevelSection();
    // Clearing collections and an empty Media section are combined on purpose: a plain collection
    // would be emptied and get nothing back, yet the column needs a layout for each medium.
    store.SetClearCollectionsOnReading(true);
    ASSERT_TRUE(store.MoveToChildSection(L"C", false));
    ASSERT_TRUE(store.MoveToChildSection(L"Items3", false));
    ASSERT_TRUE(store.MoveToChildSection(L"Media", false));
    store.EraseCurrentSection();
    // The reader looks for C from the current section, so the store must be back on the first
    // level.
    store.MoveToFirstLevelSection();

    TViewTypeColumns read = SmallTable();
    read.ReadProperties(store, L"C");
    EXPECT_EQ(read.Column(vt_Size).Alignment(), TAlignment::taRightJustify) << "no such alignment";
    EXPECT_EQ(read.Column(vt_Size).ViewType(), vt_Size) << "a column stays the column of its key";
    // The count is checked first, because the next line fetches a layout by its medium.
    ASSERT_EQ(read.Column(vt_Alloc).Media().Count(), cMediaTypeCount) << "layouts missing from the store";
    EXPECT_TRUE(read.Column(vt_Alloc).Media(cmScreen).Visible());
}

TEST(ViewTypeColumnsTest, CopiesAndHeaders)
{
    TViewTypeColumns source = SmallTable();
    source.SetHiddenAtStartup({vt_Files});
    source.Column(vt_Size).Media(cmScreen).SetWidth(55);
    // The copy takes over the start-up settings and the layouts but has column objects of its own,
    // so changing one table leaves the other alone.
    const TViewTypeColumns copy(source);
    EXPECT_EQ(copy.HiddenAtStartup(), TViewTypes{vt_Files});
    EXPECT_EQ(copy.ViewTypesWithRelatedValue(), source.ViewTypesWithRelatedValue());
    EXPECT_EQ(copy.Column(vt_Size).Media(cmScreen).Width(), 55);
    EXPECT_NE(&copy.Column(vt_Size), &source.Column(vt_Size));

    EXPECT_EQ(source.GetColumnCount(cmScreen), 6);
    // A table that cleared itself before copying would lose its columns here.
    source.Assign(source);
    EXPECT_EQ(source.Count(), 8) << "assigning a table to itself keeps it";
    EXPECT_EQ(source.GetColumnCount(cmScreen), 6);

    EXPECT_EQ(source.HeaderText(source.Column(vt_Percent)), L"% of Parent");
    const TDiskSpaceOptions options;
    // The options are passed by pointer and apply to all tables. They are a local object, so the
    // pointer has to be set back to null before this test ends, or later tests would meet an
    // object that is gone.
    TViewTypeColumns::SetOptions(&options);
    // The text in brackets comes from the options, which name vt_Alloc as the base of the
    // percentage. Other headers, such as that of vt_Size, stay the same.
    EXPECT_EQ(source.HeaderText(source.Column(vt_Percent)), L"% of Parent (Allocated)");
    EXPECT_EQ(source.HeaderText(source.Column(vt_Size)), L"Size");
    EXPECT_EQ(TViewTypeColumns::DefaultScreenMediaType(), cmTouchUI);
    TViewTypeColumns::SetOptions(nullptr);
    EXPECT_EQ(TViewTypeColumns::DefaultScreenMediaType(), cmScreen);
}

} // namespace zub
