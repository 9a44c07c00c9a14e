/*
 * Tests a tree whose rows live in a model and are shown by a list view that asks for texts only
 * when it needs them. The tests work in both directions: changes made through the model are looked
 * up in the control, and mouse, key and header messages sent to the control are looked up in the
 * model. A shared fixture builds the rows, shows the window and counts the requests for text,
 * which lets the bulk tests prove that no row was asked without need. Time limits for selecting
 * are set against a bare list view measured in the same run. Tests that change the thread's key
 * state put Ctrl and Shift back up before they go on.
 */
#include "platform/widgets/VirtualStringTree.h"

#include "support/ControlHost.h"
#include "support/DesktopLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zub {
namespace {

using test::TControlHost;
using namespace std::chrono_literals;

/// A tree in a shown window whose rows are named by their node slot, with three columns.
struct TShownTree {
    // Declared before the tree and so destroyed after it: the parent window outlives the control
    // inside it.
    TControlHost host;
    TVirtualStringTree tree;
    int textRequests = 0;

    // The rows are added before the window exists, so the control gets its count when it is
    // created. Slots begin at 1, with 0 standing for no node, so in a fresh tree row 16 is the
    // node with slot 17.
    explicit TShownTree(uint32_t pRows, bool pCheckSupport = false)
    {
        tree.SetColumns({{L"Name", 200}, {L"Size", 80}, {L"Type", 90}});
        tree.SetCheckSupport(pCheckSupport);
        tree.SetEditable(true);
        // The handler keeps a pointer to this object, so the fixture must stay where it was built
        // and not be copied or moved.
        tree.OnGetText = [this](TVirtualNode pNode, int pColumn, std::wstring& pText) {
            ++textRequests;
            pText = (pColumn == 0 ? L"row " : L"cell ") + std::to_wstring(pNode.Slot());
        };
        auto& model = tree.Model();
        model.BeginUpdate();
        for (uint32_t i = 0; i < pRows; ++i)
            model.AddChild({});
        model.EndUpdate();
        tree.SetBounds(0, 0, 600, 400);
        tree.SetParentWindow(host.Handle());
        host.Show();
    }
    HWND List() const { return tree.HandleIfAllocated(); }
    bool RowSelectedInControl(uint32_t pRow) const
    {
        return ListView_GetItemState(List(), static_cast<int>(pRow), LVIS_SELECTED) != 0;
    }
    POINT Center(const RECT& pRect) const { return {(pRect.left + pRect.right) / 2, (pRect.top + pRect.bottom) / 2}; }
    // The messages are sent, not posted, so both are handled when the calls return; Pump then runs
    // whatever they left in the queue. For a right click pass both messages, as the button flag is
    // derived from pDown alone.
    void Click(POINT pPoint, UINT pDown = WM_LBUTTONDOWN, UINT pUp = WM_LBUTTONUP)
    {
        SendMessageW(List(), pDown, pDown == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, MAKELPARAM(pPoint.x, pPoint.y));
        SendMessageW(List(), pUp, 0, MAKELPARAM(pPoint.x, pPoint.y));
        TControlHost::Pump();
    }
};

// Uses the steady clock, which a change of the system time can't shift. The result is cut to whole
// milliseconds, so a quick step can give 0.
template <class TStep>
long long Milliseconds(TStep&& pStep)
{
    const auto start = std::chrono::steady_clock::now();
    pStep();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

/// What the list view itself takes to select and then deselect pRows rows at once, as a bare owner-data control in
/// the same kind of window: the floor under the tree's own figures, measured beside them so that a busy machine
/// slows both alike.
std::pair<long long, long long> BareListViewSelection(uint32_t pRows)
{
    TControlHost host;
    const HWND list =
        CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0,
                        0, 600, 400, host.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    LVCOLUMNW column{LVCF_WIDTH, 0, 200};
    ListView_InsertColumn(list, 0, &column);
    ListView_SetItemCountEx(list, static_cast<int>(pRows), LVSICF_NOSCROLL);
    host.Show();
    // With redrawing off, the figures hold the selection work and no painting.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    // Index -1 addresses all rows in one message, the quickest way the control offers.
    const long long select = Milliseconds([&] { ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED); });
    const long long deselect = Milliseconds([&] { ListView_SetItemState(list, -1, 0, LVIS_SELECTED); });
    DestroyWindow(list);
    return {select, deselect};
}

TEST(VirtualStringTreeTest, AMillionRowsAskOnlyForTheVisibleTextsAndSelectInBulk)
{
    constexpr uint32_t cRows = 1'000'000;
    TShownTree shown(cRows);
    auto& model = shown.tree.Model();
    EXPECT_EQ(ListView_GetItemCount(shown.List()), static_cast<int>(cRows));
    const int perPage = ListView_GetCountPerPage(shown.List());
    EXPECT_GT(shown.textRequests, 0);
    // Allows for the full rows of a page and two more cut off at the edges, times three columns,
    // times two passes: with 18 rows per page that is 20 * 3 * 2 = 120 requests, whatever the
    // number of rows in the tree.
    EXPECT_LE(shown.textRequests, (perPage + 2) * 3 * 2) << "only the rows on screen are asked, at most twice";

    const long long selectAll = Milliseconds([&] { model.SelectAll(); });
    EXPECT_EQ(ListView_GetSelectedCount(shown.List()), cRows);
    // With everything selected, inverting clears all rows, which makes it comparable to the bare
    // control's deselecting.
    const long long invert = Milliseconds([&] { model.InvertSelection(); });
    EXPECT_EQ(ListView_GetSelectedCount(shown.List()), 0u);
    const auto [bareSelect, bareDeselect] = BareListViewSelection(cRows);
    std::printf("control: select all %lld ms, invert %lld ms; the bare list view %lld and %lld ms\n", selectAll, invert,
                bareSelect, bareDeselect);
    // The counter has been running since the fixture was built, so the limit is double the earlier
    // one and leaves room for the repaints in between.
    EXPECT_LE(shown.textRequests, (perPage + 2) * 3 * 4) << "selecting asks no row for its text";
    // Nearly all of it is the list view's own bookkeeping per row (alone about 0.45 s under Wine; beside the whole
    // suite up to 2.3 s): the tree may add little to what the bare control takes in the same run. A tree that set
    // the rows one by one, or asked them for texts, would take many times as long.
    EXPECT_LT(selectAll, 2 * bareSelect + 300);
    // The fixed 300 ms keep the limit usable when the bare control is very quick: 100 ms there
    // allow 500 ms here, and 0 ms still allow 300.
    EXPECT_LT(invert, 2 * bareDeselect + 300);

    // A selection spread over the rows, then a sort that reverses them: the control's selection follows the nodes.
    model.BeginUpdate();
    // Picks rows 0, 1000 and so on up to 999,000, which makes 1,000 rows. Row 0 is among them and
    // the last row, 999,999, is not, so the two ends tell whether the sort carried the selection
    // along.
    for (uint32_t row = 0; row < cRows; row += 1000)
        model.SetSelected(model.NodeAtRow(row), true);
    model.EndUpdate();
    EXPECT_TRUE(shown.RowSelectedInControl(0));
    EXPECT_FALSE(shown.RowSelectedInControl(cRows - 1));
    // Puts higher slots first, which reverses the rows: the node from row 0 goes to row 999,999,
    // and the one from row 999,000 to row 999.
    model.OnCompareNodes = [](TVirtualNode a, TVirtualNode b, int) { return a.Slot() < b.Slot() ? 1 : -1; };
    shown.tree.SetSortColumn(0);
    shown.tree.SortTree();
    EXPECT_TRUE(shown.RowSelectedInControl(cRows - 1));
    EXPECT_FALSE(shown.RowSelectedInControl(0));
    // The count must not change either: a selection left behind on old rows would show up here as
    // a surplus.
    EXPECT_EQ(ListView_GetSelectedCount(shown.List()), cRows / 1000);

    const long long clear = Milliseconds([&] { model.Clear(); });
    std::printf("control: clear %lld ms\n", clear);
    EXPECT_LT(clear, 1000);
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 0);

    // Adding to a tree whose window is shown: the control learns the new count once, at the end.
    const long long add = Milliseconds([&] {
        // Without the bracket around the loop, the control could be told of a new count for each
        // of the million rows.
        model.BeginUpdate();
        for (uint32_t i = 0; i < cRows; ++i)
            model.AddChild({});
        model.EndUpdate();
    });
    std::printf("control: add %lld ms\n", add);
    EXPECT_LT(add, 2000);
    EXPECT_EQ(ListView_GetItemCount(shown.List()), static_cast<int>(cRows));
}

TEST(VirtualStringTreeTest, AClickThatDropsALargeSelectionStaysQuick)
{
    constexpr uint32_t cRows = 200'000;
    TShownTree shown(cRows);
    auto& model = shown.tree.Model();
    model.SelectAll();
    // Column 1 is chosen because the expander and the check box sit in column 0; a click here can
    // only select.
    const RECT cell = shown.tree.GetDisplayRect(model.NodeAtRow(3), 1);
    // Set back to zero so that the limit below counts only what the click causes.
    shown.textRequests = 0;
    const long long click = Milliseconds([&] { shown.Click(shown.Center(cell)); });
    std::printf("control: a click dropping %u selected rows: %lld ms\n", cRows, click);
    EXPECT_EQ(model.SelectedCount(), 1u);
    EXPECT_TRUE(model.Selected(model.NodeAtRow(3)));
    EXPECT_EQ(ListView_GetSelectedCount(shown.List()), 1u);
    // Repainting the visible rows takes some requests, but 1,000 is far below the 200,000 rows
    // that lose their selection.
    EXPECT_LT(shown.textRequests, 1000) << "the dropped rows are not asked for their texts";
    EXPECT_LT(click, 3000);
}

TEST(VirtualStringTreeTest, AnEmptyTreeShowsItsMessageInTheMiddle)
{
    TShownTree shown(0);
    shown.tree.SetEmptyListMessage(L"Nothing found.\r\nType a name above.");
    // Paints at once; the test reads pixels and would otherwise look at a window not drawn yet.
    UpdateWindow(shown.List());
    RECT client{};
    GetClientRect(shown.List(), &client);
    const HDC dc = GetDC(shown.List());
    // The lower right corner serves as the background sample, as the message is expected around
    // the middle.
    const COLORREF background = GetPixel(dc, client.right - 3, client.bottom - 3);
    // Counts the pixels that differ from the background in a band, looking at every second one in
    // the middle half of the width: in a client area 600 wide, x runs from 150 to 448.
    const auto inked = [&](int pTop, int pBottom) {
        int count = 0;
        for (int y = pTop; y < pBottom; y += 1)
            for (int x = client.right / 4; x < client.right * 3 / 4; x += 2)
                count += GetPixel(dc, x, y) != background ? 1 : 0;
        return count;
    };
    const int middle = client.bottom / 2;
    const int centre = inked(middle - 25, middle + 25);
    // A band near the lower edge must stay blank. Together with the one about the middle it shows
    // that the text is centred and not merely present somewhere.
    const int bottom = inked(client.bottom - 40, client.bottom - 5);
    ReleaseDC(shown.List(), dc);
    EXPECT_GT(centre, 20) << "two lines of text about the middle";
    EXPECT_EQ(bottom, 0);

    shown.tree.Model().AddChild({});
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 1);
}

TEST(VirtualStringTreeTest, AListClearedForRowsToComeKeepsItsCountUntilTheyCome)
{
    TShownTree shown(200);
    auto& model = shown.tree.Model();
    // Selection, focus and scroll position are all put on row 150, so that any of them surviving
    // the clearing would show up later.
    model.SetSelected(model.NodeAtRow(150), true);
    model.SetFocusedNode(model.NodeAtRow(150));
    shown.tree.ScrollIntoView(model.NodeAtRow(150), false);
    ASSERT_GT(ListView_GetTopIndex(shown.List()), 0);

    // From here on the model has no rows while the control still believes in 200. Whatever the
    // control asks about a row must be answered without a node behind it.
    shown.tree.ClearKeepingRowCount();
    EXPECT_EQ(model.RowCount(), 0u);
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 200) << "the control keeps its count";
    EXPECT_EQ(ListView_GetNextItem(shown.List(), -1, LVNI_FOCUSED), -1);
    const int asked = shown.textRequests;
    UpdateWindow(shown.List());
    // Filled beforehand so that the empty result can only come from the control's answer.
    wchar_t text[32] = L"stale";
    ListView_GetItemText(shown.List(), 3, 0, text, 32);
    EXPECT_STREQ(text, L"");
    EXPECT_EQ(shown.textRequests, asked) << "a kept row has no text to ask for";

    // The next rows set the count once and show from the top.
    model.BeginUpdate();
    // Fewer rows than were kept, so the count has to shrink from 200 to 50, and the old scroll
    // position would now lie past the end.
    for (int i = 0; i < 50; ++i)
        model.AddChild({});
    model.EndUpdate();
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 50);
    EXPECT_EQ(ListView_GetTopIndex(shown.List()), 0);
    EXPECT_EQ(ListView_GetSelectedCount(shown.List()), 0u) << "the kept rows' selection went with them";
    ListView_GetItemText(shown.List(), 3, 0, text, 32);
    // The text must come from the new node in row 3, which proves that kept rows turn into
    // ordinary ones.
    EXPECT_STREQ(text, (L"row " + std::to_wstring(model.NodeAtRow(3).Slot())).c_str());

    // No rows came: the release, or a plain clear after the kept one, empties the control too.
    shown.tree.ClearKeepingRowCount();
    // Gives up the kept count, and the control falls back to what the model has, here nothing.
    shown.tree.ReleaseRowCount();
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 0);
    model.AddChild({});
    shown.tree.ClearKeepingRowCount();
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 1);
    // The model is already empty, yet this path must end at zero as well: the kept row may not
    // outlast a plain clear followed by a release.
    model.Clear();
    shown.tree.ReleaseRowCount();
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 0);
}

TEST(VirtualStringTreeTest, RowsAreTwentyPixelsAndHitTestsFindTheirCells)
{
    TShownTree shown(50);
    auto& model = shown.tree.Model();
    const TVirtualNode third = model.NodeAtRow(2);
    // With cNoColumn the rectangle is that of the whole row, with a column index that of one cell.
    const RECT row = shown.tree.GetDisplayRect(third, cNoColumn);
    EXPECT_EQ(row.bottom - row.top, TVirtualStringTree::cDefaultNodeHeight);
    const RECT size = shown.tree.GetDisplayRect(third, 1);
    EXPECT_EQ(size.right - size.left, 80);
    const THitInfo hit = shown.tree.GetHitTestInfoAt(shown.Center(size).x, shown.Center(size).y);
    EXPECT_EQ(hit.HitNode, third);
    EXPECT_EQ(hit.HitColumn, 1);
    // 2000 lies far below a control 400 pixels high. The answer is a node with slot 0, which means
    // none.
    EXPECT_EQ(shown.tree.GetNodeAt(5, 2000).Slot(), 0u);
}

TEST(VirtualStringTreeTest, ClicksOnExpanderAndCheckBoxActOnTheNodeOnly)
{
    TShownTree shown(3, true);
    auto& model = shown.tree.Model();
    const TVirtualNode parent = model.NodeAtRow(0);
    model.AddChild(parent);
    model.AddChild(parent);
    model.SetCheckType(parent, TCheckType::ctCheckBox);
    // The row's parts follow each other in steps of the indent: the expander fills the first step,
    // the check box the second. With an indent of 18 the two points would lie 9 and 27 pixels from
    // the left edge.
    const RECT button = shown.tree.GetDisplayRect(parent, 0);
    // The expander sits left of the check box at the start of the row.
    const int step = shown.tree.Indent();
    const POINT expander{button.left + step / 2, (button.top + button.bottom) / 2};
    const POINT check{button.left + step + step / 2, expander.y};
    EXPECT_EQ(shown.tree.GetHitTestInfoAt(expander.x, expander.y).HitPosition, THitPosition::hiOnItemButton);
    EXPECT_EQ(shown.tree.GetHitTestInfoAt(check.x, check.y).HitPosition, THitPosition::hiOnItemCheckbox);

    shown.Click(expander);
    EXPECT_TRUE(model.Expanded(parent));
    // Three top rows and the two children that expanding brought into view.
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 5);
    shown.Click(check);
    EXPECT_EQ(model.CheckState(parent), TCheckState::csCheckedNormal);
    EXPECT_EQ(model.SelectedCount(), 0u) << "neither click selects";

    // A child is indented by one step.
    const RECT child = shown.tree.GetDisplayRect(model.NodeAtRow(1), 0, true);
    const RECT top = shown.tree.GetDisplayRect(parent, 0, true);
    EXPECT_EQ(child.left - top.left, step);
    EXPECT_EQ(shown.tree.GetTextOffset(model.NodeAtRow(1)) - shown.tree.GetTextOffset(parent), step);

    // Row 3 is now the second top node, as the parent's two children took rows 1 and 2.
    shown.Click(shown.Center(shown.tree.GetDisplayRect(model.NodeAtRow(3), 1)));
    EXPECT_TRUE(model.Selected(model.NodeAtRow(3))) << "a click on a cell selects through the control";
    EXPECT_EQ(model.FocusedNode(), model.NodeAtRow(3));
}

TEST(VirtualStringTreeTest, ClicksAndKeysSelectAsTheListDoes)
{
    TShownTree shown(40);
    auto& model = shown.tree.Model();
    // Always one selected: the control drops the old row before it selects the new one, and the tree must not put
    // the old one back meanwhile.
    model.SetAlwaysSelectNode(true);
    // The control's own mouse and key messages, as the system gives them to it: Ctrl and Shift travel with the
    // click and are down in the thread's key state meanwhile.
    const auto clickRow = [&](uint32_t pRow, WPARAM pKeys = 0) {
        // A point in column 1 keeps clear of the expander in column 0.
        const POINT point = shown.Center(shown.tree.GetDisplayRect(model.NodeAtRow(pRow), 1));
        // Ctrl and Shift are set in the thread's key table as well as in the message, so that code
        // reading either source sees the same keys. The high bit, 0x80, marks a key as down.
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = (pKeys & MK_SHIFT) ? 0x80 : 0;
        keys[VK_CONTROL] = (pKeys & MK_CONTROL) ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageW(shown.List(), WM_LBUTTONDOWN, MK_LBUTTON | pKeys, MAKELPARAM(point.x, point.y));
        SendMessageW(shown.List(), WM_LBUTTONUP, pKeys, MAKELPARAM(point.x, point.y));
        // The keys are released again, or the next plain click would still count as a Ctrl or
        // Shift click.
        keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        TControlHost::Pump();
    };
    const auto pressKey = [&](WPARAM pKey) {
        SendMessageW(shown.List(), WM_KEYDOWN, pKey, 1);
        SendMessageW(shown.List(), WM_KEYUP, pKey, 0xC0000001);
        TControlHost::Pump();
    };
    // Model and control agree on every row, and these are the rows selected.
    const auto expectSelected = [&](const std::vector<uint32_t>& pRows, const char* pStep) {
        std::vector<uint32_t> inModel;
        // Goes through all 40 rows of the fixture and not just the expected ones, so a stray
        // selection on either side is found too.
        for (uint32_t row = 0; row < 40; ++row) {
            EXPECT_EQ(model.Selected(model.NodeAtRow(row)), shown.RowSelectedInControl(row))
                << pStep << ", row " << row;
            if (model.Selected(model.NodeAtRow(row)))
                inModel.push_back(row);
        }
        EXPECT_EQ(inModel, pRows) << pStep;
        EXPECT_EQ(model.SelectedCount(), pRows.size()) << pStep;
        EXPECT_EQ(ListView_GetSelectedCount(shown.List()), pRows.size()) << pStep;
    };

    clickRow(3);
    expectSelected({3}, "a first click");
    clickRow(7);
    expectSelected({7}, "a second plain click");
    EXPECT_EQ(model.FocusedNode(), model.NodeAtRow(7));
    clickRow(7);
    expectSelected({7}, "a click on the selected row");
    clickRow(10, MK_CONTROL);
    expectSelected({7, 10}, "a Ctrl+click");
    // Takes row 7 out of the selection but still makes it the last clicked row, the anchor for the
    // range that follows.
    clickRow(7, MK_CONTROL);
    expectSelected({10}, "a Ctrl+click on a selected row");
    // The range runs from the anchor 7 to 13 and replaces the old selection; row 10 is in the
    // result because it lies in between.
    clickRow(13, MK_SHIFT);
    expectSelected({7, 8, 9, 10, 11, 12, 13}, "a Shift+click from the last clicked row");
    clickRow(5);
    expectSelected({5}, "a plain click after a range");
    // Goes on from the row clicked last, 5, so focus and selection both move to 6.
    pressKey(VK_DOWN);
    expectSelected({6}, "the Down key");
    EXPECT_EQ(model.FocusedNode(), model.NodeAtRow(6));
    clickRow(2);
    expectSelected({2}, "a click after the key");
}

TEST(VirtualStringTreeTest, TypingSearchesByItselfAndControlKeysWork)
{
    TShownTree shown(30);
    auto& model = shown.tree.Model();
    std::vector<std::wstring> searched;
    // A result of 0 means a match. Only slot 17 with the text "ab" gives one, so the search for
    // "a" ends without a hit and the second letter must extend the text to find the row.
    shown.tree.OnIncrementalSearch = [&](TVirtualNode pNode, const std::wstring& pText, int& pResult) {
        searched.push_back(pText);
        pResult = pNode.Slot() == 17 && pText == L"ab" ? 0 : 1;
    };
    std::wstring pressed;
    shown.tree.SetOnKeyPress([&](TWidget&, wchar_t& pKey) {
        pressed += pKey;
        if (pKey == L'z')
            pKey = 0; // taken by the handler: no search
    });
    SetFocus(shown.List());
    // The handler sets this key to 0, so it never becomes part of the search; otherwise the text
    // would grow to "zab" and nothing would match.
    SendMessageW(shown.List(), WM_CHAR, L'z', 0);
    SendMessageW(shown.List(), WM_CHAR, L'a', 0);
    SendMessageW(shown.List(), WM_CHAR, L'b', 0);
    EXPECT_EQ(pressed, L"zab") << "the key event comes first";
    EXPECT_EQ(searched.front(), L"a");
    EXPECT_EQ(model.FocusedNode().Slot(), 17u);
    EXPECT_TRUE(model.Selected(model.FocusedNode()));
    // Slot 17 is row 16, because slots are counted from 1.
    EXPECT_TRUE(shown.RowSelectedInControl(16));
    // The control would send this notification to ask for its own type-ahead search. None may
    // arrive, or two searches would run for one key.
    EXPECT_EQ(shown.host.Count(LVN_ODFINDITEMW), 0);

    // Ctrl+A through the key state that the tree reads.
    BYTE keys[256]{};
    // The whole key table is read first and only Ctrl is changed, so the state of the other keys
    // is kept.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(shown.List(), WM_KEYDOWN, 'A', 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(model.SelectedCount(), 30u);
    EXPECT_EQ(ListView_GetSelectedCount(shown.List()), 30u);

    WORD seen = 0;
    // Setting the key to 0 swallows it. Had it gone on to the control, Down would have reduced the
    // 30 selected rows to one.
    shown.tree.SetOnKeyDown([&](TWidget&, WORD& pKey, TShiftState) {
        seen = pKey;
        pKey = 0;
    });
    SendMessageW(shown.List(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(seen, VK_DOWN);
    EXPECT_EQ(model.SelectedCount(), 30u) << "a swallowed key does nothing";
}

TEST(VirtualStringTreeTest, ContextMenuComesByMouseAndByKey)
{
    TShownTree shown(10);
    std::vector<POINT> asked;
    shown.tree.OnContextPopup = [&](POINT pPosition, bool& pHandled) {
        asked.push_back(pPosition);
        pHandled = true;
    };
    // The message carries screen coordinates and the handler is given client ones, so the point is
    // converted here and must come back as 30, 60.
    POINT screen{30, 60};
    ClientToScreen(shown.List(), &screen);
    SendMessageW(shown.List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(shown.List()), MAKELPARAM(screen.x, screen.y));
    // Opening the menu by key has no mouse position. The platform marks this with -1 for both
    // coordinates, and the tree must hand that on unconverted.
    SendMessageW(shown.List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(shown.List()), -1);
    // The system's own message for Shift+F10 carries the coordinates as two words, not a 64-bit -1.
    SendMessageW(shown.List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(shown.List()), MAKELPARAM(-1, -1));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].x, 30);
    EXPECT_EQ(asked[0].y, 60);
    EXPECT_EQ(asked[1].x, -1) << "from the keyboard";
    EXPECT_EQ(asked[2].x, -1) << "from the keyboard";
}

TEST(VirtualStringTreeTest, EditingAsksFirstAndReportsTheNewText)
{
    TShownTree shown(5);
    auto& model = shown.tree.Model();
    bool allow = false;
    std::wstring newText;
    // The handler reads allow when it is called, so changing the variable below turns the refusal
    // into consent without a new handler.
    shown.tree.OnEditing = [&](TVirtualNode, int, bool& pAllowed) { pAllowed = allow; };
    shown.tree.OnNewText = [&](TVirtualNode pNode, int, const std::wstring& pText) {
        newText = std::to_wstring(pNode.Slot()) + L":" + pText;
    };
    const TVirtualNode node = model.NodeAtRow(1);
    // A refused edit must leave nothing behind: the call returns false and no editor is open.
    EXPECT_FALSE(shown.tree.EditNode(node));
    EXPECT_FALSE(shown.tree.IsEditing());
    allow = true;
    ASSERT_TRUE(shown.tree.EditNode(node));
    const HWND edit = ListView_GetEditControl(shown.List());
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"renamed");
    // Return ends the edit and accepts the text; only then does OnNewText run, with the node that
    // was being edited.
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    TControlHost::Pump();
    EXPECT_EQ(newText, std::to_wstring(node.Slot()) + L":renamed");
    EXPECT_FALSE(shown.tree.IsEditing());
}

TEST(VirtualStringTreeTest, AnEditedRowThatGoesEndsItsEditAndRenamesNothing)
{
    // The slots start anew after a clearing: the edit must not carry over to the row that takes its slot.
    const std::function<void(TShownTree&)> clears[] = {
        [](TShownTree& pShown) { pShown.tree.Model().Clear(); },
        [](TShownTree& pShown) { pShown.tree.ClearKeepingRowCount(); },
        [](TShownTree& pShown) { pShown.tree.Model().DeleteNode(pShown.tree.Model().NodeAtRow(1)); },
    };
    // Each way of losing the row gets a fresh tree, so that one round can't affect the next.
    for (size_t road = 0; road < std::size(clears); ++road) {
        TShownTree shown(5);
        auto& model = shown.tree.Model();
        int renames = 0;
        shown.tree.OnNewText = [&](TVirtualNode, int, const std::wstring&) { ++renames; };
        ASSERT_TRUE(shown.tree.EditNode(model.NodeAtRow(1))) << road;
        const HWND edit = ListView_GetEditControl(shown.List());
        ASSERT_NE(edit, nullptr);
        SetWindowTextW(edit, L"renamed");
        // The row goes while its editor is still open and holds a changed text, the moment at
        // which a late commit could reach the wrong node.
        clears[road](shown);
        // New rows are added at once, so that a slot freed by the clearing is in use again when
        // Return arrives.
        model.BeginUpdate();
        for (int i = 0; i < 5; ++i)
            model.AddChild({});
        model.EndUpdate();
        // The editor may already be destroyed, and then there is no window to send to. If it is
        // still there, Return must rename nothing.
        if (IsWindow(edit))
            SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        TControlHost::Pump();
        EXPECT_EQ(renames, 0) << road;
        EXPECT_FALSE(shown.tree.IsEditing()) << road;
    }
}

TEST(VirtualStringTreeTest, ColumnsShowHideReorderAndCarrySortGlyphs)
{
    TShownTree shown(5);
    auto& tree = shown.tree;
    std::vector<int> resized;
    tree.OnColumnResize = [&](int pColumn) { resized.push_back(pColumn); };
    const HWND header = tree.HeaderHandle();
    tree.SetColumnVisible(1, false);
    // A hidden column is taken out of the control altogether and not just set to width 0, so the
    // control's column numbers can differ from the tree's.
    EXPECT_EQ(Header_GetItemCount(header), 2);
    EXPECT_EQ(tree.GetDisplayRect(tree.Model().NodeAtRow(0), 1).right, 0) << "a hidden column has no cell";
    // Hiding column 0 is refused without an error; the call simply has no effect.
    tree.SetColumnVisible(0, false);
    EXPECT_TRUE(tree.Columns()[0].Visible) << "column 0 holds the tree";
    tree.SetColumnVisible(1, true);
    tree.SetColumnOrder({2, 0, 1});
    EXPECT_EQ(tree.VisibleColumnsInOrder(), (std::vector<int>{2, 0, 1}));
    int order[3]{};
    ListView_GetColumnOrderArray(tree.HandleIfAllocated(), 3, order);
    EXPECT_EQ(order[0], 2);
    // Position must be the same after reading the columns back from the control, where column 2
    // now stands first.
    tree.ReadColumns();
    EXPECT_EQ(tree.Columns()[2].Position, 0u);
    EXPECT_TRUE(resized.empty()) << "showing, hiding and moving columns resizes none";

    tree.SetSortColumn(1);
    tree.SetSortDirection(TSortDirection::sdDescending);
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, 1, &item);
    EXPECT_TRUE(item.fmt & HDF_SORTDOWN);
    Header_GetItem(header, 0, &item);
    // The arrow belongs to the sort column alone; the others carry neither direction.
    EXPECT_FALSE(item.fmt & (HDF_SORTDOWN | HDF_SORTUP));
    tree.SetColumnWidth(2, 33);
    EXPECT_EQ(ListView_GetColumnWidth(tree.HandleIfAllocated(), 2), 33);
}

TEST(VirtualStringTreeTest, ANewWindowShowsTheSameRowsSelectionAndColumns)
{
    TShownTree shown(40);
    auto& tree = shown.tree;
    auto& model = tree.Model();
    model.SetSelected(model.NodeAtRow(5), true);
    model.SetSelected(model.NodeAtRow(6), true);
    // Rows 5 and 6 are selected but only 6 has the focus, so the new window must restore the two
    // separately.
    model.SetFocusedNode(model.NodeAtRow(6));
    tree.SetColumnWidth(2, 44);
    tree.SetColumnVisible(1, false);
    // Replaces the control by a new one, which knows nothing of the old one's rows, selection or
    // widths. All of it has to come from the tree and its model.
    tree.RecreateWindow();
    ASSERT_NE(shown.List(), nullptr);
    EXPECT_EQ(ListView_GetItemCount(shown.List()), 40);
    EXPECT_EQ(ListView_GetSelectedCount(shown.List()), 2u);
    EXPECT_TRUE(shown.RowSelectedInControl(6));
    EXPECT_EQ(ListView_GetNextItem(shown.List(), -1, LVNI_FOCUSED), 6);
    EXPECT_EQ(Header_GetItemCount(tree.HeaderHandle()), 2);
    // Column 1 is hidden, so the control's column 1 is the tree's column 2, the one set to 44.
    EXPECT_EQ(ListView_GetColumnWidth(shown.List(), 1), 44);
}

TEST(VirtualStringTreeTest, ItsWindowGoesWithoutTakingTheImageListsOrItsHandle)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
    ASSERT_NE(images, nullptr);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    ImageList_Add(images, bitmap, nullptr);
    // The image list made its own copy when the bitmap was added, so the bitmap can go.
    DeleteObject(bitmap);
    {
        TShownTree shown(3);
        shown.tree.SetImages(images);
        const HWND first = shown.List();
        shown.tree.RecreateWindow();
        ASSERT_NE(shown.List(), nullptr);
        EXPECT_NE(shown.List(), first);
        EXPECT_EQ(ListView_GetImageList(shown.List(), LVSIL_SMALL), images);
        // Taking the parent away takes the window with it, and the header handle must be cleared
        // rather than point to a destroyed window.
        shown.tree.SetParentWindow(nullptr);
        EXPECT_EQ(shown.tree.HeaderHandle(), nullptr);
        // Without a window the tree must not talk to the old one.
        shown.tree.SetColumnWidth(0, 50);
        // Both settings are stored without a window; this step passes if neither of them reaches
        // for a handle.
        shown.tree.SetDefaultNodeHeight(24);
    }
    // The control would destroy every list given to it if it owned them.
    EXPECT_EQ(ImageList_GetImageCount(images), 1);
    // The list belongs to the test from start to end; the tree only borrowed it, so it is freed
    // here.
    ImageList_Destroy(images);
}

TEST(VirtualStringTreeTest, TheHeaderReportsClicksAndTheMasterCheckBox)
{
    // Held until the test ends, as the clicks below move the real cursor, which other tests use as
    // well.
    const test::TDesktopLock mouse(test::TDesktopPart::Mouse);
    TShownTree shown(5);
    auto& tree = shown.tree;
    tree.SetShowMasterCheckbox(true);
    std::vector<THeaderHitInfo> clicks;
    tree.OnHeaderClick = [&](const THeaderHitInfo& pInfo) { clicks.push_back(pInfo); };
    const HWND header = tree.HeaderHandle();
    RECT first{};
    Header_GetItemRect(header, 0, &first);
    RECT second{};
    Header_GetItemRect(header, 1, &second);
    // Real clicks: the tree reads the position from the message, as it does for the user's.
    const auto click = [&](POINT pPoint) {
        POINT screen = pPoint;
        ClientToScreen(header, &screen);
        // The cursor is put where the messages say the click is, so that the two positions agree
        // for whatever the header asks.
        SetCursorPos(screen.x, screen.y);
        PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pPoint.x, pPoint.y));
        PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(pPoint.x, pPoint.y));
        TControlHost::Pump();
    };
    // The check box is drawn as the header item's image and begins after the header's bitmap
    // margin. Four pixels further lands inside it.
    const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    click({first.left + margin + 4, (first.top + first.bottom) / 2});
    // The middle of the second column's header is far from any check box, so this click reports
    // the column alone.
    click({(second.left + second.right) / 2, (second.top + second.bottom) / 2});
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].Column, 0);
    EXPECT_TRUE(clicks[0].OnCheckBox);
    EXPECT_EQ(clicks[1].Column, 1);
    EXPECT_FALSE(clicks[1].OnCheckBox);

    tree.SetMasterCheckState(TCheckState::csMixedNormal);
    HDITEMW item{};
    item.mask = HDI_IMAGE | HDI_FORMAT;
    Header_GetItem(header, 0, &item);
    EXPECT_TRUE(item.fmt & HDF_IMAGE);
    // The state's numeric value is used as the image index, so the header's images have to stand
    // in the order of TCheckState.
    EXPECT_EQ(item.iImage, static_cast<int>(TCheckState::csMixedNormal));
}

TEST(VirtualStringTreeTest, HeaderOptionsReachTheHeaderAndItsNotifications)
{
    TShownTree shown(3);
    auto& tree = shown.tree;
    const HWND header = tree.HeaderHandle();
    // Plays the header's part: it sends the list view the notification that the header would send
    // to its parent, and returns the answer. The structure lives on the stack, which is enough
    // because SendMessageW returns only after the message is handled.
    const auto notify = [&](UINT pCode, int pItem) {
        NMHEADERW item{{header, static_cast<UINT_PTR>(GetDlgCtrlID(header)), pCode}, pItem, 0, nullptr};
        return SendMessageW(shown.List(), WM_NOTIFY, item.hdr.idFrom, reinterpret_cast<LPARAM>(&item));
    };
    const auto extended = [&] { return ListView_GetExtendedListViewStyle(shown.List()); };
    EXPECT_TRUE(extended() & LVS_EX_HEADERDRAGDROP);
    EXPECT_FALSE(GetWindowLongPtrW(header, GWL_STYLE) & HDS_HOTTRACK);
    // For this notification TRUE forbids the drag of a divider and FALSE lets it go on.
    EXPECT_EQ(notify(HDN_BEGINTRACKW, 1), FALSE) << "columns may be resized";

    // The call replaces the whole set and doesn't add to it, so dragging, resizing and sort arrows
    // are off after this.
    tree.SetHeaderOptions(THeaderOption::hoHotTrack | THeaderOption::hoVisible);
    EXPECT_TRUE(GetWindowLongPtrW(header, GWL_STYLE) & HDS_HOTTRACK);
    EXPECT_FALSE(extended() & LVS_EX_HEADERDRAGDROP);
    EXPECT_EQ(notify(HDN_BEGINTRACKW, 1), TRUE) << "resizing refused";
    int resized = 0;
    tree.OnColumnResize = [&](int) { ++resized; };
    notify(HDN_DIVIDERDBLCLICKW, 1);
    EXPECT_EQ(resized, 0) << "no fitting without hoDblClickResize";
    // The sort column is remembered even though no arrow may be shown; the arrow appears below
    // once the options allow it.
    tree.SetSortColumn(1);
    HDITEMW item{HDI_FORMAT};
    Header_GetItem(header, 1, &item);
    EXPECT_FALSE(item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) << "no glyphs without hoShowSortGlyphs";

    tree.SetHeaderOptions(cDefaultHeaderOptions | THeaderOption::hoDblClickResize | THeaderOption::hoHotTrack);
    notify(HDN_DIVIDERDBLCLICKW, 1);
    EXPECT_EQ(resized, 1) << "fitted, and told once";
    // Nothing has set the sort again since, so the change of options alone must have brought the
    // arrow back.
    Header_GetItem(header, 1, &item);
    EXPECT_TRUE(item.fmt & HDF_SORTUP);
    tree.RecreateWindow();
    EXPECT_TRUE(GetWindowLongPtrW(tree.HeaderHandle(), GWL_STYLE) & HDS_HOTTRACK) << "a new window keeps it";
    // Only the visible flag is taken out. The list view then hides its header through a window
    // style of its own, which is what gets checked.
    tree.SetHeaderOptions(cDefaultHeaderOptions & ~static_cast<THeaderOptions>(THeaderOption::hoVisible));
    EXPECT_TRUE(GetWindowLongPtrW(shown.List(), GWL_STYLE) & LVS_NOCOLUMNHEADER);
}

} // namespace
} // namespace zub
