/*
 * Drives a TListView on top of the real Windows list view control and compares two answers: what
 * the wrapper says and what the control returns to direct messages. The first three tests share a
 * fixture that configures a report list, gives it a parent and shows it. The last test builds its
 * list by hand, because its picture and message hook must be in place before a window exists.
 * Several checks recreate the window to see which state the wrapper carries over, so the handle is
 * fetched afresh for each question.
 */
#include "platform/widgets/ListView.h"

#include "platform/runtime/Exception.h"
#include "support/ControlHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace zub {
namespace {

using test::TControlHost;

/// A row that computes its caption, as the drive rows do, and counts how often it is asked.
class TCountingItem : public TListItem {
public:
    // Static because the list makes its rows itself through the factory, so the test needs one
    // count over all of them.
    static inline int sAsked = 0;
    std::wstring GetCaption() override
    {
        ++sAsked;
        // Built from the row's present index at each call and stored nowhere, so a row that moves
        // answers with its new number.
        return L"computed " + std::to_wstring(Index());
    }
};

/// A checkable report list of drives in a shown window.
struct TShownList {
    TControlHost host;
    TListView list;
    // Style, columns and bounds are set before the parent, so the list has to remember them and
    // apply them once it has a window.
    explicit TShownList(bool pCheckboxes = true)
    {
        list.SetViewStyle(TViewStyle::vsReport);
        list.SetCheckboxes(pCheckboxes);
        list.SetRowSelect(true);
        list.SetMultiSelect(true);
        // The fourth value is the column's Tag; the second test reads this 7 back after the window
        // was made anew.
        list.SetColumns({{L"Drive", 120}, {L"Free", 60, TColumnAlignment::taRightJustify, 7}});
        list.SetBounds(0, 0, 400, 300);
        list.SetParentWindow(host.Handle());
        host.Show();
    }
    // Not cached: after RecreateWindow the next call gives the new window.
    HWND Window() const { return list.HandleIfAllocated(); }
    std::wstring TextOf(int pRow, int pColumn) const
    {
        // Asks the control, not the TListItem, so a text computed on demand takes the control's
        // own way to the list. Column 0 is the caption and column n is sub-item n - 1: sub-item 0
        // of a row is read here as column 1.
        wchar_t text[100]{};
        ListView_GetItemText(Window(), pRow, pColumn, text, 100);
        return text;
    }
};

TEST(ListViewTest, RowsAnswerLazilyAndDerivedRowsComputeTheirTexts)
{
    TShownList shown(false);
    auto& list = shown.list;
    // Must come before the first AddItem, since the factory decides the class of the rows made.
    list.SetItemFactory([] { return std::make_unique<TCountingItem>(); });
    list.BeginUpdate();
    for (int i = 0; i < 2000; ++i)
        list.AddItem().SetSubItem(0, L"free " + std::to_wstring(i));
    list.EndUpdate();
    // Paints at once, so the captions the visible rows need are already counted in the next check.
    UpdateWindow(shown.Window());
    // A list 300 pixels high shows a few dozen rows at most. The limit leaves room for repeated
    // questions about them, while asking each of the 2000 rows once would break it.
    EXPECT_LT(TCountingItem::sAsked, 200) << "only shown rows are asked";
    EXPECT_EQ(shown.TextOf(1500, 0), L"computed 1500");
    EXPECT_EQ(shown.TextOf(1500, 1), L"free 1500");
    EXPECT_EQ(shown.TextOf(1500, 2), L"");

    int imageAsks = 0;
    list.OnGetImageIndex = [&](TListItem&, int& pIndex) {
        ++imageAsks;
        pIndex = 3;
    };
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 4;
    // No message is pumped after the handler was set, so the single ask counted below comes from
    // this call.
    ListView_GetItem(shown.Window(), &item);
    EXPECT_EQ(item.iImage, 3);
    EXPECT_EQ(imageAsks, 1);

    list.DeleteItem(0);
    // The rows behind the deleted one move up: the former row 1 now answers 0, and 1999 of 2000
    // remain.
    EXPECT_EQ(list.Item(0).Index(), 0);
    EXPECT_EQ(ListView_GetItemCount(shown.Window()), 1999);
    EXPECT_THROW(list.DeleteItem(5000), EListError);
}

TEST(ListViewTest, CheckBoxesReportChangesAndSurviveANewWindow)
{
    TShownList shown;
    auto& list = shown.list;
    std::vector<std::wstring> checked;
    list.OnItemChecked = [&](TListItem& pItem) { checked.push_back(pItem.GetCaption()); };
    // Both references are used after more rows were added and after the window was recreated, so a
    // row object has to stay at its address through both.
    TListItem& c = list.AddItem(L"C:\\");
    TListItem& d = list.AddItem(L"D:\\");
    EXPECT_TRUE(checked.empty()) << "a new row's first state is silent";
    EXPECT_FALSE(c.Checked());
    // A change made from code is reported like a click.
    d.SetChecked(true);
    EXPECT_EQ(checked, std::vector<std::wstring>{L"D:\\"});

    // A click on the check box of C: ticks it.
    const RECT icon = c.DisplayRect(LVIR_ICON);
    const RECT bounds = c.DisplayRect(LVIR_BOUNDS);
    // The check box stands between the row's left edge and its icon. With the row starting at 0
    // and the icon at 20, x would be 10.
    const int x = bounds.left + (icon.left - bounds.left) / 2;
    const int y = (bounds.top + bounds.bottom) / 2;
    SendMessageW(shown.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(shown.Window(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    TControlHost::Pump();
    EXPECT_TRUE(c.Checked());
    EXPECT_EQ(checked.size(), 2u);

    d.SetCut(true);
    d.SetOverlayIndex(2);
    // Differs from the 60 given in the fixture, so the later check tells the changed width from
    // the initial one.
    list.SetColumnWidth(1, 77);
    list.RecreateWindow();
    EXPECT_NE(shown.Window(), nullptr);
    EXPECT_TRUE(c.Checked());
    EXPECT_TRUE(d.Checked());
    EXPECT_TRUE(d.Cut());
    EXPECT_EQ(d.OverlayIndex(), 2);
    EXPECT_EQ(ListView_GetColumnWidth(shown.Window(), 1), 77);
    EXPECT_EQ(list.Columns()[1].Tag, 7) << "a column's own properties stay";
}

TEST(ListViewTest, EditingSortingAndColumnOrder)
{
    TShownList shown(false);
    auto& list = shown.list;
    for (const wchar_t* name : {L"b", L"c", L"a"})
        list.AddItem(name);
    list.Item(1).SetSelected(true); // "c"

    // A negative result puts the first row in front. The rows b, c, a become a, b, c, so the
    // selected "c" goes from index 1 to index 2.
    list.OnCompare = [](TListItem& a, TListItem& b, LPARAM, int& pResult) {
        pResult = a.GetCaption().compare(b.GetCaption());
    };
    list.CustomSort();
    EXPECT_EQ(shown.TextOf(0, 0), L"a");
    EXPECT_EQ(shown.TextOf(2, 0), L"c");
    EXPECT_EQ(list.Item(2).GetCaption(), L"c");
    EXPECT_TRUE(list.Item(2).Selected()) << "the selection travels with its row";
    EXPECT_EQ(list.SelCount(), 1);

    bool allow = false;
    // Captures allow by reference, so the same handler first refuses the edit and then permits it.
    list.OnEditing = [&](TListItem&, bool& pAllowed) { pAllowed = allow; };
    list.OnEdited = [](TListItem&, std::wstring& pText, bool&) { pText += L"!"; };
    EXPECT_FALSE(list.Item(0).EditCaption());
    allow = true;
    ASSERT_TRUE(list.Item(0).EditCaption());
    const HWND edit = ListView_GetEditControl(shown.Window());
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"z");
    // Return ends the edit and accepts "z"; OnEdited then changes the text before it is stored,
    // which gives "z!".
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    TControlHost::Pump();
    EXPECT_EQ(list.Item(0).GetCaption(), L"z!");
    EXPECT_EQ(shown.TextOf(0, 0), L"z!");

    // Lists column indexes in the order shown, so "Free" comes first. An order must name both
    // columns: {0} is refused.
    list.SetColumnOrder({1, 0});
    EXPECT_EQ(list.ColumnOrder(), (std::vector<int>{1, 0}));
    EXPECT_THROW(list.SetColumnOrder({0}), EListError);
    list.SetSortArrow(1, false);
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    // Header items are addressed by column index, not by place, so 1 is still "Free" although it
    // now stands first.
    Header_GetItem(list.HeaderHandle(), 1, &item);
    EXPECT_TRUE(item.fmt & HDF_SORTDOWN);

    int headerMessages = 0;
    list.SetHeaderHook([&](TMessage&) {
        ++headerMessages;
        return false;
    });
    // Invalidating and updating sends the paint message straight to the header, so the hook is
    // reached without pumping.
    InvalidateRect(list.HeaderHandle(), nullptr, TRUE);
    UpdateWindow(list.HeaderHandle());
    EXPECT_GT(headerMessages, 0);

    list.SetViewStyle(TViewStyle::vsList);
    EXPECT_EQ(GetWindowLongPtrW(shown.Window(), GWL_STYLE) & LVS_TYPEMASK, LVS_LIST);
}

} // namespace
TEST(ListViewTest, TheBackgroundPictureIsGivenToTheControlAndToEveryNewWindow)
{
    TControlHost host;
    TListView list;
    struct TSeen {
        ULONG flags;
        std::wstring source;
    };
    std::vector<TSeen> seen;
    list.SetBackgroundImage(L"C:\\Pictures\\paper.png", true);
    list.SetBounds(0, 0, 300, 200);
    // Hooked before the parent is set; otherwise the message sent while the window is made would
    // be missed.
    list.AddMessageHook([&](TMessage& pMessage) {
        if (pMessage.Msg == LVM_SETBKIMAGEW) {
            const auto& image = *reinterpret_cast<const LVBKIMAGEW*>(pMessage.LParam);
            // The text is copied into a std::wstring, because the pointer in the message is the
            // sender's and need not last beyond it.
            seen.push_back({image.ulFlags, image.pszImage ? image.pszImage : L""});
        }
        return false;
    });
    list.SetParentWindow(host.Handle());
    ASSERT_EQ(seen.size(), 1u) << "set before the window, given when it is made";
    EXPECT_EQ(seen[0].flags, static_cast<ULONG>(LVBKIF_SOURCE_URL | LVBKIF_STYLE_TILE));
    EXPECT_EQ(seen[0].source, L"C:\\Pictures\\paper.png");
    list.SetBackgroundImage(L"https://example.example/back.jpg");
    EXPECT_EQ(seen.back().flags, static_cast<ULONG>(LVBKIF_SOURCE_URL | LVBKIF_STYLE_NORMAL));
    list.RecreateWindow();
    EXPECT_EQ(seen.back().source, L"https://example.example/back.jpg") << "a new window shows it again";
    list.SetBackgroundImage({});
    EXPECT_EQ(seen.back().flags, static_cast<ULONG>(LVBKIF_SOURCE_NONE));
    // Taken after the clearing message, so the comparison covers the recreation alone.
    const size_t count = seen.size();
    list.RecreateWindow();
    EXPECT_EQ(seen.size(), count) << "no picture, nothing to give";
}

} // namespace zub
