#include "ControlsFixture.h"
#include "platform/runtime/Exception.h"

#include <gtest/gtest.h>

#include <set>

namespace zub {
namespace {

/// Four rows of real files in a list shown in report view with name, size, type and date.
struct TColumnsTest : TFileListTest {
    TShown<TTestFileList> shown{scratch.Path()};
    TTestFileList& list = shown.list;
    TColumnsTest()
    {
        for (const wchar_t* name : {L"file10.txt", L"b.log", L"file2.txt"})
            list.Add(Path(name), false);
    }
    std::vector<int> NativeOrder() const
    {
        std::vector<int> order(static_cast<size_t>(Header_GetItemCount(list.HeaderHandle())));
        ListView_GetColumnOrderArray(shown.Window(), static_cast<int>(order.size()), order.data());
        return order;
    }
    std::vector<std::wstring> ShownCaptions() const
    {
        std::vector<std::wstring> captions;
        for (const int native : NativeOrder())
            captions.push_back(list.ShellColumns().Item(native).Caption());
        return captions;
    }
};

TEST(ColumnOrderTest, KeptColumnsKeepTheirPlacesAndANewOneFollowsItsPredecessor)
{
    const auto id = [](DWORD pNumber) { return TShellColumns::CreateCustomId(pNumber); };
    const SHCOLUMNID a = id(1), b = id(2), c = id(3), x = id(9);
    const struct {
        const char* name;
        std::vector<SHCOLUMNID> shown, next;
        std::vector<int> order;
    } cases[] = {
        {"natural order stays natural", {a, b, c}, {a, b, c}, {}},
        {"a moved column stays moved", {a, c, b}, {a, b, c}, {0, 2, 1}},
        {"a column added in between", {a, c, b}, {a, x, b, c}, {0, 1, 3, 2}},
        {"a column added first", {c, a, b}, {x, a, b, c}, {0, 3, 1, 2}},
        {"a column removed", {c, b, a}, {a, c}, {1, 0}},
        {"nothing shown before", {}, {a, b}, {}},
    };
    for (const auto& [name, shown, next, order] : cases)
        EXPECT_EQ(TZubBaseShellListView::CarriedColumnOrder(shown, next), order) << name;
}

TEST_F(TColumnsTest, AColumnAddedLaterKeepsTheOrderTheUserGaveTheHeaders)
{
    // The user drags the date before the size; a read of the order caches it.
    int dragged[] = {0, 3, 1, 2};
    ASSERT_TRUE(ListView_SetColumnOrderArray(shown.Window(), 4, dragged));
    ASSERT_EQ(list.ColumnOrderCached(), (TColumnOrderArray{0, 3, 1, 2}));
    const std::vector<std::wstring> before = ShownCaptions();

    const SHCOLUMNID added = list.BrowserColumns().GetShColumnIdFromColumnNumber(4);
    ASSERT_EQ(list.ShowColumn(added), 4) << "the folder has a fifth column";
    EXPECT_EQ(NativeOrder(), (std::vector<int>{0, 3, 4, 1, 2})) << "the new column follows the date";
    std::vector<std::wstring> after = ShownCaptions();
    after.erase(after.begin() + 2);
    EXPECT_EQ(after, before);
    EXPECT_EQ(list.ColumnOrderCached(), NativeOrder()) << "the cached order follows the push";

    // A header dragged again is read again.
    NMHEADERW drag{};
    drag.hdr = {list.HeaderHandle(), 0, static_cast<UINT>(HDN_ENDDRAG)};
    drag.iItem = 1;
    SendMessageW(shown.Window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&drag));
    int again[] = {0, 1, 2, 3, 4};
    ASSERT_TRUE(ListView_SetColumnOrderArray(shown.Window(), 5, again));
    EXPECT_EQ(list.ColumnOrderCached(), (TColumnOrderArray{0, 1, 2, 3, 4}));

    // Clearing the columns ends the user's order.
    list.ResetColumns();
    EXPECT_EQ(NativeOrder(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.ColumnOrderCached(), NativeOrder());
}

TEST_F(TColumnsTest, AColumnShownInBetweenLeavesTheOthersTheirWidths)
{
    // The type column was never shown; size and date have widths the user gave them.
    list.ClearColumns(false);
    list.SetColumnWidthEntry(2, TZubBaseShellListView::cHiddenWidth);
    list.CreateColumns();
    ASSERT_EQ(list.ShellColumns().Count(), 3);
    ListView_SetColumnWidth(shown.Window(), 1, 61);
    ListView_SetColumnWidth(shown.Window(), 2, 63);

    const SHCOLUMNID type = list.BrowserColumns().GetShColumnIdFromColumnNumber(2);
    ASSERT_EQ(list.ShowColumn(type), 2) << "between size and date";
    ASSERT_EQ(list.ShellColumns().Item(3).ShellIndex(), 3);
    EXPECT_EQ(ListView_GetColumnWidth(shown.Window(), 1), 61);
    EXPECT_EQ(ListView_GetColumnWidth(shown.Window(), 3), 63);
    EXPECT_EQ(list.ShellColumns().Item(3).Width(), 63);
}

TEST_F(TColumnsTest, AHiddenCustomColumnIsCopiedHiddenAndComesBackAtItsWidth)
{
    TZubShellListColumn& notes = list.ShellColumns().Add();
    notes.SetCaption(L"Notes");
    notes.SetWidth(120);
    ASSERT_EQ(list.HideColumn(notes.SHColumnId()), -1);

    TShown<TTestFileList> other(scratch.Path());
    other.list.SetShellColumns(list.ShellColumns());
    TZubShellListColumn* copy = other.list.ShellColumns().GetColumnBySHColumnId(notes.SHColumnId());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->Visible());
    EXPECT_FALSE(other.list.IsColumnVisible(notes.SHColumnId()));
    EXPECT_EQ(ListView_GetColumnWidth(other.Window(), copy->Index()), 0);
    EXPECT_EQ(other.list.ShowColumn(notes.SHColumnId()), copy->Index());
    EXPECT_EQ(ListView_GetColumnWidth(other.Window(), copy->Index()), 120);
}

/// A row whose shell cannot compare it, as happens for objects the desktop folder does not know.
class TUncomparableRow : public TZubFileListItem {
public:
    using TZubFileListItem::Compare;
    int Compare(const TItemIdListRef&) override { throw EOSError(static_cast<DWORD>(E_FAIL), L"CompareIDs"); }
};

TEST_F(TFileListTest, WhenTheShellCannotCompareTheSortColumnsShownTextsDecide)
{
    TShown<TTestFileList> shown(scratch.Path());
    TTestFileList& list = shown.list;
    list.OnCreateItemClass = [] { return std::make_unique<TUncomparableRow>(); };
    TZubFileListItem& first = *list.Add(Path(L"file10.txt"), false);
    TZubFileListItem& second = *list.Add(Path(L"b.log"), false);
    // The column at index 1 shows the sub-item at position 2, as after a column was moved in before it.
    list.ShellColumns().Item(1).SetSubItemIndex(2);
    list.SetSortColumnSilently(1);
    first.SubItems() = {L"a", L"-", L"zeta"};
    second.SubItems() = {L"b", L"-", L"Alpha"};
    EXPECT_GT(first.Compare(second), 0) << "zeta after Alpha, not a before b";
    EXPECT_LT(second.Compare(first), 0);

    second.SubItems() = {L"b"};
    EXPECT_GT(first.Compare(second), 0) << "a row without that text: the captions, file10.txt after b.log";
}

TEST_F(TColumnsTest, TheComparisonHearsTheSortColumnAndMayTurnTheOrder)
{
    std::set<LPARAM> data;
    list.OnCompare = [&](TListItem&, TListItem&, LPARAM pData, int& pResult) {
        data.insert(pData);
        pResult = -pResult;
    };
    list.SetSortColumnSilently(0);
    ASSERT_FALSE(list.ReverseSortOrder());
    list.SortItems(0);
    EXPECT_EQ(data, std::set<LPARAM>{0});
    EXPECT_EQ(list.Items()[0].Path(), Path(L"file10.txt")) << "turned: file10.txt, file2.txt, b.log";
    EXPECT_EQ(list.Items()[2].Path(), Path(L"b.log"));
    data.clear();
    list.SetSortColumnSilently(2);
    list.SortItems(0);
    EXPECT_EQ(data, std::set<LPARAM>{2});
}

TEST_F(TColumnsTest, TheRowsAreFileRowsByIndexAndAWrongIndexIsAnError)
{
    ASSERT_EQ(list.Items().Count(), 3);
    EXPECT_EQ(list.Items()[1].Path(), Path(L"b.log"));
    EXPECT_THROW(list.Items()[3], EListError);
    EXPECT_THROW(list.Items()[-1], EListError);
    TZubFileListItem& added = list.Items().Add();
    EXPECT_EQ(&list.Items()[3], &added);
    EXPECT_EQ(added.Index(), 3);
}

TEST_F(TColumnsTest, IconViewsFlowTheRowsAgainWhenTheListNarrows)
{
    list.SetViewStyle(TViewStyle::vsIcon);
    const auto position = [&](int pRow) {
        POINT point{};
        ListView_GetItemPosition(shown.Window(), pRow, &point);
        return point;
    };
    ASSERT_EQ(position(1).y, position(0).y) << "side by side in a wide list";
    list.SetBounds(0, 0, 90, 300);
    EXPECT_GT(position(1).y, position(0).y) << "one below the other in a narrow one";
    EXPECT_EQ(position(1).x, position(0).x);
}

} // namespace
} // namespace zub
