/*
 * Checks the functions that carry column settings between a TViewTypeColumns table and the
 * controls showing them: a tree header, a list view, a chooser with check boxes and a plain column
 * list. Apply and assign calls fill a control from the table for one medium, and extract calls
 * bring the user's changes back into it. Several tests then send the table through an options
 * store and apply the copy to a second control, so a setting must survive the whole round. Order
 * is the link between both sides, which is why the tests depend on orders without gaps or
 * duplicates.
 */
#include <gtest/gtest.h>

#include "foundation/files/FileFixture.h"
#include "options/XmlOptionsStore.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/FileBytes.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/VirtualStringTree.h"
#include "support/ControlHost.h"
#include "support/MemoryOptionsStore.h"
#include "ui/ViewTypeColumnsControls.h"

namespace zub {

namespace {

using enum TViewType;
using enum TMediaType;
using test::TControlHost;

// Builds the nine-column table the tests start from. The sequence of adding does not decide the
// order: the full path is added last, yet it has order 1, and the checksum has order 8.
TViewTypeColumns Table()
{
    TViewTypeColumns table;
    for (const TViewType viewType :
         {vt_Name, vt_Size, vt_Alloc, vt_Percent, vt_Files, vt_LastChange, vt_Owner, vt_MD5, vt_FullPath})
        table.Add(viewType);
    // Orders 0 to 8, as a stored table has them after reading.
    for (int media = 0; media < cMediaTypeCount; ++media)
        table.NormalizeOrders(static_cast<TMediaType>(media));
    return TViewTypeColumns(table);
}

std::vector<std::wstring> TreeTexts(const TVirtualStringTree& pTree)
{
    std::vector<std::wstring> texts;
    // VisibleColumnsInOrder yields indexes into Columns(), in the sequence seen on the screen, so
    // hidden columns are missing from the result.
    for (const int column : pTree.VisibleColumnsInOrder())
        texts.push_back(pTree.Columns()[static_cast<size_t>(column)].Text);
    return texts;
}

} // namespace

TEST(ViewTypeColumnsControlsTest, ATreeHeaderTakesTheTableAndGivesBackWhatTheUserDid)
{
    TControlHost host;
    const TFileScratch scratch;
    const std::wstring settings = scratch / L"Settings.xml";
    TViewTypeColumns table = Table();
    int clicks = 0;
    {
        TVirtualStringTree tree;
        tree.SetBounds(0, 0, 600, 300);
        tree.SetParentWindow(host.Handle());
        // The columns have to exist before a sort column can be chosen. The click handler is
        // attached only afterwards, so this call cannot add to the count.
        ApplyColumnSettings(table, tree, true);
        tree.SetSortColumn(4);
        tree.OnHeaderClick = [&](const THeaderHitInfo& pHit) {
            ++clicks;
            EXPECT_EQ(pHit.Column, 4);
        };
        ApplyColumnSettings(table, tree);
        EXPECT_EQ(clicks, 1) << "the tree sorts as after a click on its sort column";
        EXPECT_EQ(tree.SortColumn(), 4);
        // Tree column n is the column of order n.
        ASSERT_EQ(tree.Columns().size(), 9u);
        EXPECT_EQ(TreeTexts(tree), (std::vector<std::wstring>{L"Name", L"Size", L"Allocated", L"% of Parent", L"Files",
                                                              L"Last Change", L"Owner"}));
        EXPECT_EQ(tree.Columns()[2].Alignment, TColumnAlignment::taRightJustify);
        EXPECT_EQ(tree.Columns()[4].Alignment, TColumnAlignment::taCenter);
        EXPECT_FALSE(tree.Columns()[1].Visible) << "no full path on the screen";
        EXPECT_FALSE(tree.Columns()[8].Visible) << "nor the checksum";

        // What a user does: widen a column in the control itself, drag one to the front, hide one, show one.
        ListView_SetColumnWidth(tree.HandleIfAllocated(), 1, 123);
        // The numbers are tree columns, listed from left to right. Column 5, Files, goes to the
        // front; 1 and 8 are hidden at this point and are left out.
        tree.SetColumnOrder({5, 0, 2, 3, 4, 6, 7});
        tree.SetColumnVisible(7, false);
        tree.SetColumnVisible(8, true);
        // Extraction also applies the table to the tree again. The column numbers used before this
        // call therefore no longer fit: Files was column 5 and is column 0 now.
        ExtractColumnSettings(table, tree);
        // The width was set on column 1 of the native control, which counts visible columns only.
        // With the full path hidden that is Size, although Size is tree column 2.
        EXPECT_EQ(table.Column(vt_Size).Media(cmScreen).Width(), 123);
        EXPECT_EQ(table.GetColumnPosition(cmScreen, 0), vt_Files);
        EXPECT_FALSE(table.Column(vt_Owner).Media(cmScreen).Visible());
        EXPECT_TRUE(table.Column(vt_MD5).Media(cmScreen).Visible());
        // Applied again at once: tree column n is the column of order n.
        EXPECT_EQ(tree.Columns()[0].Text, L"Files");
        TXmlOptionsReaderWriter store(settings, L"Brisklocate", false, true, 0, true);
        table.WriteProperties(store, L"ResultColumns");
        // The settings must be in the file before this block ends, because what follows reads the
        // file itself.
        store.EnsureWriteSettings(false);
    }

    const std::vector<std::byte> bytes = ReadFileBytes(settings);
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_NE(text.find("<Items28"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("TColumnInfoCollection"), std::string::npos);
    // A new store reads the file from disk.
    TXmlOptionsReaderWriter store(settings, L"Brisklocate", false, true, 0, true);
    // This starts from the default table, so the moved, hidden and widened columns found below can
    // only come from the file.
    TViewTypeColumns read = Table();
    read.ReadProperties(store, L"ResultColumns");
    TVirtualStringTree tree;
    tree.SetBounds(0, 0, 600, 300);
    tree.SetParentWindow(host.Handle());
    ApplyColumnSettings(read, tree);
    tree.ReadColumns();
    EXPECT_EQ(TreeTexts(tree), (std::vector<std::wstring>{L"Files", L"Name", L"Size", L"Allocated", L"% of Parent",
                                                          L"Last Change", L"MD5 Checksum"}));
    // Files and Name stand before Size and the hidden full path is not counted, so the native
    // index is 2.
    EXPECT_EQ(ListView_GetColumnWidth(tree.HandleIfAllocated(), 2), 123) << "Size is the third column";
    for (const TViewType viewType : read.ViewTypes()) {
        const TColumnInfo& mine = read.Column(viewType).Media(cmScreen);
        const TColumnInfo& theirs = table.Column(viewType).Media(cmScreen);
        EXPECT_EQ(mine.Order(), theirs.Order()) << std::wstring(EnumName(viewType));
        EXPECT_EQ(mine.Visible(), theirs.Visible()) << std::wstring(EnumName(viewType));
        EXPECT_EQ(mine.Width(), theirs.Width()) << std::wstring(EnumName(viewType));
    }
}

TEST(ViewTypeColumnsControlsTest, DamagedStoredOrdersStillFitTheTree)
{
    TMemoryOptionsStore store;
    TViewTypeColumns damaged = Table();
    // The values go to the columns in the sequence of ViewTypes(): Name -4, Full Path 40, Size 40,
    // Allocated 2, % of Parent 1000, Files 0, Last Change 7, Owner 3, checksum 3. They cover a
    // negative order, duplicates, gaps and numbers past the last column.
    const std::vector<int> orders{-4, 40, 40, 2, 1000, 0, 7, 3, 3};
    const std::vector<TViewType> viewTypes = damaged.ViewTypes();
    for (size_t i = 0; i < viewTypes.size(); ++i)
        damaged.Column(viewTypes[i]).Media(cmScreen).SetOrder(orders[i]);
    TVirtualStringTree tree;
    // Applying does not repair orders. It refuses them before it touches the tree, so a failure
    // leaves no half-built header.
    EXPECT_THROW(ApplyColumnSettings(damaged, tree, true), EListError) << "an order outside the tree";
    EXPECT_TRUE(tree.Columns().empty()) << "and the tree is left as it was";

    damaged.WriteProperties(store, L"C");
    TViewTypeColumns read = Table();
    // Reading is the step that repairs the orders, and after it the same table can be applied.
    read.ReadProperties(store, L"C");
    ApplyColumnSettings(read, tree, true);
    ASSERT_EQ(tree.Columns().size(), 9u);
    // Name -4 counts as 0 and keeps it against files; the gaps up to 7, 40 and 1000 close.
    EXPECT_EQ(tree.Columns()[0].Text, L"Name");
    EXPECT_EQ(tree.Columns()[1].Text, L"Files");
    // Sorted, the orders are Name 0, Files 0, Allocated 2, Owner and checksum 3, Last Change 7,
    // Full Path and Size 40, % of Parent 1000. Counted through from 0, Last Change lands on 5 and
    // % of Parent on 8.
    EXPECT_EQ(tree.Columns()[5].Text, L"Last Change");
    EXPECT_EQ(tree.Columns()[8].Text, L"% of Parent");
}

TEST(ViewTypeColumnsControlsTest, AListViewGetsTheVisibleColumnsAndGivesBackWidths)
{
    TControlHost host;
    TViewTypeColumns table = Table();
    TListView list;
    list.SetViewStyle(TViewStyle::vsReport);
    list.SetBounds(0, 0, 600, 300);
    list.SetParentWindow(host.Handle());
    ApplyColumnSettings(table, list);
    const std::vector<TListColumn>& columns = list.Columns();
    // Unlike the tree, the list view has no hidden columns: of the nine, the full path and the
    // checksum are left out. Files is therefore column 4 here and column 5 in the tree.
    ASSERT_EQ(columns.size(), 7u);
    EXPECT_EQ(columns[0].Caption, L"Name");
    EXPECT_EQ(columns[0].Width, 150);
    EXPECT_EQ(columns[4].Caption, L"Files");
    // The same column is centred in the tree header and right-aligned in the list.
    EXPECT_EQ(columns[4].Alignment, TColumnAlignment::taRightJustify);

    ListView_SetColumnWidth(list.HandleIfAllocated(), 4, 77);
    // The new width is known only to the native control until this call. List column 4 has to be
    // traced back to Files past the full path, which the list does not contain.
    ExtractColumnSettings(table, list);
    EXPECT_EQ(table.Column(vt_Files).Media(cmScreen).Width(), 77);
    EXPECT_EQ(table.Column(vt_Name).Media(cmScreen).Width(), 150);

    TMemoryOptionsStore store;
    table.WriteProperties(store, L"");
    TViewTypeColumns read = Table();
    read.ReadProperties(store, L"");
    TListView again;
    again.SetViewStyle(TViewStyle::vsReport);
    again.SetParentWindow(host.Handle());
    ApplyColumnSettings(read, again);
    EXPECT_EQ(ListView_GetColumnWidth(again.HandleIfAllocated(), 4), 77);
}

TEST(ViewTypeColumnsControlsTest, ColumnChooserAndColumnList)
{
    TControlHost host;
    TViewTypeColumns table = Table();
    TListView chooser;
    chooser.SetViewStyle(TViewStyle::vsReport);
    chooser.SetCheckboxes(true);
    chooser.SetColumns({{L"Column", 200}});
    chooser.SetParentWindow(host.Handle());
    // The chooser gets a row for each of the nine columns, hidden ones too, and the tick tells
    // whether the column is visible in the chosen medium.
    ApplyColumnSettingsToChooser(table, chooser, cmCSV);
    ASSERT_EQ(chooser.ItemCount(), 9);
    EXPECT_EQ(chooser.Item(0).GetCaption(), L"Name");
    EXPECT_FALSE(chooser.Item(0).Checked()) << "no name in CSV";
    EXPECT_TRUE(chooser.Item(1).Checked()) << "the full path is";
    EXPECT_EQ(chooser.Item(8).GetCaption(), L"MD5 Checksum");

    // The user moves the checksum to the top, ticks it and unticks the size.
    chooser.DeleteItem(8);
    TListItem& checksum = chooser.InsertItem(0, L"MD5 Checksum");
    // A row is tied to its column by the address in its data, not by its caption. A row inserted
    // by hand must therefore carry it, and the table must stay in place while the chooser uses it.
    checksum.SetData(reinterpret_cast<std::intptr_t>(&table.Column(vt_MD5)));
    checksum.SetChecked(true);
    // With the checksum on top the rows run checksum, Name, Full Path, Size, so the size is row 3.
    chooser.Item(3).SetChecked(false);
    ExtractColumnSettingsFromChooser(table, chooser, cmCSV);
    EXPECT_EQ(table.GetColumnPosition(cmCSV, 0), vt_MD5);
    // Name stands between the two in the chooser but is not ticked, so it does not take position
    // 1.
    EXPECT_EQ(table.GetColumnPosition(cmCSV, 1), vt_FullPath);
    EXPECT_FALSE(table.Column(vt_Size).Media(cmCSV).Visible());
    EXPECT_TRUE(table.Column(vt_Size).Media(cmScreen).Visible()) << "other media keep theirs";

    AssignToChooser(table, chooser, cmCSV);
    EXPECT_EQ(chooser.Item(0).GetCaption(), L"MD5 Checksum");
    // AssignToChooser fills in the captions without the column addresses, so such a chooser can be
    // shown but not extracted.
    EXPECT_EQ(chooser.Item(0).Data(), 0);
    EXPECT_THROW(ExtractColumnSettingsFromChooser(table, chooser, cmCSV), EListError) << "rows without their columns";

    TListView list;
    list.SetViewStyle(TViewStyle::vsReport);
    list.SetParentWindow(host.Handle());
    int wholeListChanges = 0;
    list.OnChange = [&](TListItem* pItem, TItemChange pChange) {
        // A state change without an item stands for the list as a whole; changes of single rows
        // are not counted.
        wholeListChanges += !pItem && pChange == TItemChange::ctState ? 1 : 0;
    };
    // Name is hidden on purpose here, to show below that an XML list keeps it regardless.
    table.Column(vt_Name).Media(cmXML).SetVisible(false);
    AssignTo(table, list, cmXML);
    std::vector<std::wstring> captions;
    for (int i = 0; i < list.ItemCount(); ++i)
        captions.push_back(list.Item(i).GetCaption());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Name", L"Full Path", L"Real Size", L"Allocated Space",
                                                   L"% of Parent", L"Files", L"Last Change Date", L"Owner"}))
        << "no checksum in XML";
    EXPECT_EQ(list.Item(0).StateIndex(), 4) << "the name is always in an XML report";
    EXPECT_EQ(list.Item(4).StateIndex(), 2);
    // In this list the data holds the view type itself, not the address of a column as in the
    // chooser.
    EXPECT_EQ(static_cast<TViewType>(list.Item(4).Data()), vt_Percent);
    // Eight rows were added, but the handler hears of the new list once.
    EXPECT_EQ(wholeListChanges, 1);
    AssignTo(table, list, cmPrinter);
    // The full path is the second row for XML but the last one for the printer.
    EXPECT_EQ(list.Item(list.ItemCount() - 1).StateIndex(), 3) << "the full path is hidden on paper";
    // An empty table still tells the handler, once, that the list is new.
    wholeListChanges = 0;
    AssignTo(TViewTypeColumns(), list, cmScreen);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(wholeListChanges, 1);
}

} // namespace zub
