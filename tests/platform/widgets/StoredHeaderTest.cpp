/*
 * Carries the column state of tree and list view headers through a plain map and back, to show
 * that widths, order, visibility and sorting survive the trip. Save and Load walk the same
 * property lists and build the same paths, so a key written by one is found by the other. In the
 * round trips the saving control goes out of scope before a new one with the same columns loads,
 * which leaves the map as the only carrier. The remaining tests feed a header values that don't
 * fit its columns and check the function that moves one entry within an order.
 */
#include "platform/runtime/PropertyAccess.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/VirtualStringTree.h"

#include "support/ControlHost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace zub {
namespace {

using test::TControlHost;

/// What an options store keeps of an object: the stored properties by path ("Columns.1.Width").
using TStored = std::map<std::wstring, TValue>;

// Works by recursion: an object property is entered as a collection, a plain one is written under
// prefix plus name. Item 1 of Columns gets the prefix "Columns.1.", so its width lands under
// "Columns.1.Width". emplace leaves an existing key as it is, so saving again into the same map
// refreshes nothing.
void Save(TPersistent& pObject, TStored& pStore, const std::wstring& pPrefix = {})
{
    for (const TPropertyInfo* property : PropertiesOf(pObject.ClassType())) {
        const std::wstring name = pPrefix + std::wstring(property->Name());
        if (property->HoldsObject()) {
            // The cast is to a reference, so an object property that is no collection throws
            // std::bad_cast instead of being skipped.
            auto& columns = dynamic_cast<TCollection&>(*property->GetObject(pObject));
            // The number in the path is the item's index in the collection, not its place on
            // screen, so dragging a column doesn't change its key.
            for (int i = 0; i < columns.Count(); ++i)
                Save(columns.Item(i), pStore, name + L"." + std::to_wstring(i) + L".");
        } else if (property->IsStored(pObject))
            pStore.emplace(name, property->GetValue(pObject));
    }
}

// Visits only the items that the collection already has, so the control's columns must be set
// first: with a single column, "Columns.1.Width" is never looked up. A property whose key is
// missing from the store keeps its present value.
void Load(TPersistent& pObject, const TStored& pStore, const std::wstring& pPrefix = {})
{
    for (const TPropertyInfo* property : PropertiesOf(pObject.ClassType())) {
        const std::wstring name = pPrefix + std::wstring(property->Name());
        if (property->HoldsObject()) {
            auto& columns = dynamic_cast<TCollection&>(*property->GetObject(pObject));
            for (int i = 0; i < columns.Count(); ++i)
                Load(columns.Item(i), pStore, name + L"." + std::to_wstring(i) + L".");
        } else if (const auto found = pStore.find(name); found != pStore.end())
            property->SetValue(pObject, found->second);
    }
}

std::vector<TVirtualTreeColumn> TreeColumns()
{
    return {{L"Name", 200}, {L"Size", 80}, {L"Type", 90}, {L"Path", 150}};
}

} // namespace

TEST(StoredHeaderTest, ATreesHeaderComesBackAsTheUserLeftIt)
{
    TControlHost host;
    TStored store;
    {
        TVirtualStringTree tree;
        tree.SetColumns(TreeColumns());
        tree.SetBounds(0, 0, 600, 300);
        // The window has to exist before the next step, because that width is sent to the list
        // view itself and not to the tree.
        tree.SetParentWindow(host.Handle());
        // What a user does: widen a column in the control itself, drag one to the front, hide one, sort.
        ListView_SetColumnWidth(tree.HandleIfAllocated(), 1, 123);
        // The list names columns from left to right: {2, 0, 1, 3} puts column 2 at position 0,
        // which is what "Columns.2.Position" must hold.
        tree.SetColumnOrder({2, 0, 1, 3});
        tree.SetColumnVisible(3, false);
        tree.SetSortColumn(2);
        tree.SetSortDirection(TSortDirection::sdDescending);
        // The test hasn't told the tree about the new width, so the 123 found in the store shows
        // that the header picks up what was changed in the control.
        Save(tree.Header(), store);
    }
    EXPECT_EQ(store.at(L"Columns.1.Width").AsInteger(), 123);
    EXPECT_EQ(store.at(L"Columns.2.Position").AsInteger(), 0);
    EXPECT_FALSE(store.at(L"Columns.3.Visible").As<bool>());
    EXPECT_EQ(store.at(L"SortColumn").AsInteger(), 2);

    // Loading must work on both sides of the window's creation: without a window the values have
    // to wait in the tree until the control is made, with one they have to reach it at once.
    for (const bool withWindow : {false, true}) {
        TVirtualStringTree tree;
        tree.SetColumns(TreeColumns());
        tree.SetBounds(0, 0, 600, 300);
        if (withWindow)
            tree.SetParentWindow(host.Handle());
        Load(tree.Header(), store);
        if (!withWindow)
            tree.SetParentWindow(host.Handle());
        tree.ReadColumns();
        EXPECT_EQ(tree.Columns()[1].Width, 123) << withWindow;
        EXPECT_EQ(ListView_GetColumnWidth(tree.HandleIfAllocated(), 1), 123) << withWindow;
        // Column 3 is hidden and drops out of the stored order {2, 0, 1, 3}, which leaves {2, 0,
        // 1}.
        EXPECT_EQ(tree.VisibleColumnsInOrder(), (std::vector<int>{2, 0, 1})) << withWindow;
        EXPECT_FALSE(tree.Columns()[3].Visible);
        EXPECT_EQ(tree.SortColumn(), 2);
        EXPECT_EQ(tree.SortDirection(), TSortDirection::sdDescending);
    }
}

TEST(StoredHeaderTest, ValuesOutsideTheColumnsAreKeptButChangeNothing)
{
    TVirtualStringTree tree;
    tree.SetColumns(TreeColumns());
    TStoredHeader& header = tree.Header();
    ASSERT_EQ(header.Columns().Count(), 4);
    // The tree has columns 0 to 3, so 9 names none of them.
    SetPropertyValue(header, L"SortColumn", TValue::From(9));
    EXPECT_EQ(tree.SortColumn(), cNoColumn) << "a column the tree lacks is no sort column";
    // A store that knows more columns than the tree: the extra item holds its values for later.
    auto& extra = header.Columns().Add();
    // Item 4 has no column behind it: its width lives in the item alone, and the tree still counts
    // four columns.
    extra.SetWidth(77);
    EXPECT_EQ(extra.Width(), 77);
    EXPECT_EQ(tree.Columns().size(), 4u);
    SetPropertyValue(header.Columns().Item(0), L"Visible", TValue::From(false));
    EXPECT_TRUE(tree.Columns()[0].Visible) << "column 0 holds the tree and stays";
    // A negative width is raised to 0 and not ignored; if it were ignored, the column would still
    // be 80 wide.
    SetPropertyValue(header.Columns().Item(1), L"Width", TValue::From(-5));
    EXPECT_EQ(tree.Columns()[1].Width, 0);
    // Fewer columns later: the collection follows.
    tree.SetColumns({{L"Name", 100}});
    // The tree's columns set the length: of the five items, four matched and one extra, a single
    // one is left.
    EXPECT_EQ(header.Columns().Count(), 1);
}

TEST(StoredHeaderTest, AListViewStoresWidthsOrderAndSortButNoVisibility)
{
    TControlHost host;
    TStored store;
    const std::vector<TListColumn> columns{{L"Drive", 80}, {L"Label", 120}, {L"Size", 60}};
    {
        TListView list;
        list.SetViewStyle(TViewStyle::vsReport);
        list.SetColumns(columns);
        list.SetBounds(0, 0, 400, 200);
        list.SetParentWindow(host.Handle());
        ListView_SetColumnWidth(list.HandleIfAllocated(), 2, 99);
        list.SetColumnOrder({1, 2, 0});
        // Here false means descending, as the loaded list's sort direction and its HDF_SORTDOWN
        // arrow show below.
        list.SetSortArrow(1, false);
        Save(list.Header(), store);
    }
    // Save writes only properties that the item offers and reports as stored, so a missing key
    // means the list view's columns give no visibility away.
    EXPECT_FALSE(store.contains(L"Columns.0.Visible"));
    TListView list;
    list.SetViewStyle(TViewStyle::vsReport);
    list.SetColumns(columns);
    list.SetBounds(0, 0, 400, 200);
    // Loaded before the window exists, so width, order and arrow all have to be held back and
    // applied when the control is made.
    Load(list.Header(), store);
    list.SetParentWindow(host.Handle());
    EXPECT_EQ(list.ColumnOrder(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(ListView_GetColumnWidth(list.HandleIfAllocated(), 2), 99);
    EXPECT_EQ(list.SortColumn(), 1);
    EXPECT_EQ(list.SortDirection(), TSortDirection::sdDescending);
    HDITEMW item{HDI_FORMAT};
    Header_GetItem(list.HeaderHandle(), 1, &item);
    EXPECT_TRUE(item.fmt & HDF_SORTDOWN) << "the arrow set before the window is there";
}

// The item is taken out first and the position counts in what is left: 0 out of {0, 1, 2, 3}
// leaves {1, 2, 3}, and index 2 there gives {1, 2, 0, 3}. Positions past either end are clamped,
// so 9 means last and -4 means first. An item that isn't in the order, such as 7, leaves it
// unchanged.
TEST(StoredHeaderTest, MovingAnItemKeepsTheOthersInOrder)
{
    const struct {
        std::vector<int> order;
        int item, position;
        std::vector<int> expected;
    } cases[] = {
        {{0, 1, 2, 3}, 0, 2, {1, 2, 0, 3}}, {{0, 1, 2, 3}, 3, 0, {3, 0, 1, 2}}, {{0, 1, 2}, 1, 9, {0, 2, 1}},
        {{0, 1, 2}, 1, -4, {1, 0, 2}},      {{0, 1, 2}, 7, 0, {0, 1, 2}},
    };
    for (const auto& [order, item, position, expected] : cases)
        EXPECT_EQ(MoveInOrder(order, item, position), expected) << item << " to " << position;
}

TEST(StoredHeaderTest, WidthsAreStoredAt96DpiSoThatTheyFitAtAnotherResolution)
{
    TStored store;
    {
        TForm form;
        auto& tree = form.Add<TVirtualStringTree>();
        tree.SetColumns(TreeColumns());
        auto& list = form.Add<TListView>();
        list.SetViewStyle(TViewStyle::vsReport);
        list.SetColumns({{L"Drive", 80}});
        // Scaling comes before the widths are set, so 120 and 150 are pixels at 144 dpi, one and a
        // half times the stored unit.
        form.ScaleToPpi(144);
        tree.SetColumnWidth(1, 120);
        list.SetColumnWidth(0, 150);
        // Both headers have a "Columns.0.Width". Without separate prefixes emplace would keep the
        // tree's value and drop the list's.
        Save(tree.Header(), store, L"tree.");
        Save(list.Header(), store, L"list.");
    }
    // 120 * 96 / 144 = 80, and for the list 150 * 96 / 144 = 100.
    EXPECT_EQ(store.at(L"tree.Columns.1.Width").AsInteger(), 80);
    EXPECT_EQ(store.at(L"list.Columns.0.Width").AsInteger(), 100);
    // At 96 dpi the stored values come back as they are, at 144 they grow to 80 * 1.5 = 120 and
    // 100 * 1.5 = 150. The tree's 80 equals its starting width, so at 96 dpi it is the list, going
    // from 80 to 100, that proves the load.
    for (const auto& [ppi, treeWidth, listWidth] : {std::tuple{96, 80, 100}, std::tuple{144, 120, 150}}) {
        TForm form;
        auto& tree = form.Add<TVirtualStringTree>();
        tree.SetColumns(TreeColumns());
        auto& list = form.Add<TListView>();
        list.SetViewStyle(TViewStyle::vsReport);
        list.SetColumns({{L"Drive", 80}});
        form.ScaleToPpi(ppi);
        Load(tree.Header(), store, L"tree.");
        Load(list.Header(), store, L"list.");
        EXPECT_EQ(tree.Columns()[1].Width, treeWidth) << ppi;
        EXPECT_EQ(list.Columns()[0].Width, listWidth) << ppi;
    }
}

} // namespace zub
