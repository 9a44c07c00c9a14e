/*
 * Tests the tree control that adds a master check box, progress during long expansions, sorting by
 * the header's column and its own drag rules to a plain virtual tree. Most tests work on the model
 * without a window; the ones for mouse and keyboard put the tree into a host window and pump its
 * messages. AddThreeLevels returns its nodes in a fixed order, and tests address them by index.
 * TCountingProgress takes the place of the progress dialog, which the tree does not own, and can
 * cancel after a given number of steps.
 */
#include "app/results/VirtualStringTreeEx.h"

#include "support/ControlHost.h"
#include "support/DesktopLock.h"

#include <gtest/gtest.h>

#include <vector>

namespace zub {
namespace {

using test::TControlHost;
using enum TCheckState;

/// Counts steps and cancels once it has made pCancelAfter of them (never with -1).
class TCountingProgress final : public IZubProgressControl {
public:
    // The default of -1 never cancels, while 0 would already cancel before the first step.
    explicit TCountingProgress(int pCancelAfter = -1) : fCancelAfter(pCancelAfter) {}
    int GetMax() override { return Max; }
    void SetMax(int pMax) override { Max = pMax; }
    void SetCaption(std::wstring_view) override {}
    void StepIt() override { ++Steps; }
    // All three ways to step add to one sum, so a test need not know which of them the tree uses.
    void StepIt(int pDelta, std::wstring_view, std::wstring_view) override { Steps += pDelta; }
    void StepBy(int pDelta) override { Steps += pDelta; }
    void Show() override { ++Shown; }
    void Close() override { ++Closed; }
    bool IsCancelled() override { return fCancelAfter >= 0 && Steps >= fCancelAfter; }

    int Max = 0;
    int Steps = 0;
    int Shown = 0;
    int Closed = 0;

private:
    int fCancelAfter;
};

/// Three top-level nodes with two children each, the second child with one grandchild: 12 nodes.
std::vector<TVirtualNode> AddThreeLevels(TVirtualTreeModel& pModel)
{
    // The nodes are returned in tree order, four for each top-level node: for the third one, 8 is
    // the parent, 9 its leaf, 10 the second child and 11 the grandchild below that.
    std::vector<TVirtualNode> nodes;
    pModel.BeginUpdate();
    for (int top = 0; top < 3; ++top) {
        const TVirtualNode parent = pModel.AddChild({});
        nodes.push_back(parent);
        nodes.push_back(pModel.AddChild(parent));
        const TVirtualNode child = pModel.AddChild(parent);
        nodes.push_back(child);
        nodes.push_back(pModel.AddChild(child));
    }
    pModel.EndUpdate();
    return nodes;
}

// Appends to what is already in the tree, so the nodes of an earlier call stay in front.
void AddFlat(TVirtualTreeModel& pModel, int pCount, TCheckType pType = TCheckType::ctCheckBox)
{
    pModel.BeginUpdate();
    for (int i = 0; i < pCount; ++i)
        pModel.SetCheckType(pModel.AddChild({}), pType);
    pModel.EndUpdate();
}

TEST(VirtualStringTreeExTest, TheMasterCheckBoxFollowsTheNodes)
{
    TVirtualStringTreeEx tree;
    tree.SetShowMasterCheckbox(true);
    auto& model = tree.Model();
    // A tree without nodes counts as unchecked, not as checked for want of an unchecked node.
    EXPECT_EQ(tree.MasterCheckState(), csUncheckedNormal);

    // One node alone: the master takes its state either way.
    AddFlat(model, 1);
    const TVirtualNode only = model.GetFirst();
    model.SetCheckState(only, csCheckedNormal);
    EXPECT_EQ(tree.MasterCheckState(), csCheckedNormal);
    model.SetCheckState(only, csUncheckedNormal);
    EXPECT_EQ(tree.MasterCheckState(), csUncheckedNormal);

    // Several: one change away from a clear master makes it mixed; when all agree again it follows them.
    AddFlat(model, 2);
    // only was left unchecked above, so the three nodes start out in agreement with a clear
    // master.
    const TVirtualNode second = model.GetNext(only);
    const TVirtualNode third = model.GetNext(second);
    model.SetCheckState(second, csCheckedNormal);
    EXPECT_EQ(tree.MasterCheckState(), csMixedNormal);
    // Two of three are checked now, which is still mixed; the third brings agreement.
    model.SetCheckState(only, csCheckedNormal);
    EXPECT_EQ(tree.MasterCheckState(), csMixedNormal);
    model.SetCheckState(third, csCheckedNormal);
    EXPECT_EQ(tree.MasterCheckState(), csCheckedNormal);
    EXPECT_TRUE(HasOption(tree.HeaderOptions(), THeaderOption::hoShowImages));

    // Inside an update nothing is followed until its end, which takes the common state.
    std::vector<TUpdateState> updates;
    tree.OnUpdating = [&](TUpdateState pState) { updates.push_back(pState); };
    tree.BeginUpdate();
    // The master keeps the checked state it had before the update, although one of the three nodes
    // no longer agrees.
    model.SetCheckState(third, csUncheckedNormal);
    EXPECT_EQ(tree.MasterCheckState(), csCheckedNormal);
    tree.EndUpdate();
    EXPECT_EQ(tree.MasterCheckState(), csMixedNormal);
    EXPECT_EQ(updates, (std::vector<TUpdateState>{TUpdateState::usBegin, TUpdateState::usEnd}));
    // The third node, cleared inside the update, is the one counted.
    EXPECT_EQ(tree.UnCheckedCount(), 1u);

    // Emptied, the next update's end leaves the master unchecked.
    tree.BeginUpdate();
    // No node is left to follow, so the end of the update has to reset the master itself;
    // otherwise it would keep the mixed state.
    model.Clear();
    tree.EndUpdate();
    EXPECT_EQ(tree.MasterCheckState(), csUncheckedNormal);
}

TEST(VirtualStringTreeExTest, AClickOnTheMasterCheckBoxSetsEveryNode)
{
    // The test moves the real mouse pointer, which the whole desktop shares. Being declared first,
    // the lock is released last.
    const test::TDesktopLock mouse(test::TDesktopPart::Mouse);
    TControlHost host;
    TVirtualStringTreeEx tree;
    tree.SetColumns({{L"Name", 200}, {L"Size", 80}});
    tree.SetCheckSupport(true);
    AddFlat(tree.Model(), 4);
    // Set before the master check box is shown: switching it on has to read the nodes that are
    // already there, one checked and three not.
    tree.Model().SetCheckState(tree.Model().GetFirst(), csCheckedNormal);
    tree.SetShowMasterCheckbox(true);
    tree.SetBounds(0, 0, 400, 300);
    tree.SetParentWindow(host.Handle());
    host.Show();
    EXPECT_EQ(tree.MasterCheckState(), csMixedNormal);
    std::vector<THeaderHitInfo> clicks;
    tree.OnHeaderClick = [&](const THeaderHitInfo& pInfo) { clicks.push_back(pInfo); };

    const HWND header = tree.HeaderHandle();
    RECT first{};
    Header_GetItemRect(header, 0, &first);
    const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    // Lies 4 pixels to the right of the header's bitmap margin and halfway down, which is inside
    // the check box of the first column.
    const POINT point{first.left + margin + 4, (first.top + first.bottom) / 2};
    const auto click = [&] {
        // The pointer needs screen coordinates while the messages carry the header's own, so the
        // point is converted in a copy.
        POINT screen = point;
        ClientToScreen(header, &screen);
        SetCursorPos(screen.x, screen.y);
        // Press and release are both posted before the queue is pumped, so the release is already
        // waiting when the press is handled.
        PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        PostMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        TControlHost::Pump();
    };
    // From the mixed state the first click checks all four nodes; the second clears them.
    click();
    EXPECT_EQ(tree.MasterCheckState(), csCheckedNormal);
    EXPECT_EQ(tree.UnCheckedCount(), 0u);
    click();
    EXPECT_EQ(tree.MasterCheckState(), csUncheckedNormal);
    EXPECT_EQ(tree.UnCheckedCount(), 4u);
    // Clicks on the check box are still reported as header clicks, marked so that a handler can
    // tell them from a click meant for sorting.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_TRUE(clicks[0].OnCheckBox);
}

TEST(VirtualStringTreeExTest, FullExpandWalksARangeAndStopsWhenCancelled)
{
    TVirtualStringTreeEx tree;
    auto& model = tree.Model();
    EXPECT_FALSE(tree.HasNonExpandedItems());
    tree.FullExpand(); // an empty tree: nothing
    tree.ExpandTo({});
    const std::vector<TVirtualNode> nodes = AddThreeLevels(model);
    EXPECT_TRUE(tree.HasNonExpandedItems());

    // One subtree: its nodes open, the next top-level node stays closed.
    TCountingProgress progress;
    tree.SetProgressDialog(&progress);
    // The range is node 4 and what lies below it, so nodes 4 to 7. The leaves 5 and 7 count as
    // steps too, which makes 4.
    tree.FullExpand(nodes[4]);
    EXPECT_TRUE(model.Expanded(nodes[4]));
    EXPECT_TRUE(model.Expanded(nodes[6]));
    EXPECT_FALSE(model.Expanded(nodes[0]));
    EXPECT_FALSE(model.Expanded(nodes[8]));
    // The maximum is the node count of the whole tree, not the 4 nodes of the range.
    EXPECT_EQ(progress.Max, 12);
    EXPECT_EQ(progress.Steps, 4);
    // The dialog is closed once although nothing was cancelled.
    EXPECT_EQ(progress.Closed, 1);

    // A cancel after the first node leaves that node open and the rest closed; the update has ended.
    TCountingProgress cancelling(1);
    // Reports a cancel as soon as one step has been made, so node 0 is opened and the walk ends
    // there.
    tree.SetProgressDialog(&cancelling);
    tree.SetProgressMax(7);
    tree.FullExpand();
    // A maximum set by the caller takes the place of the node count, which would be 12.
    EXPECT_EQ(cancelling.Max, 7);
    EXPECT_TRUE(model.Expanded(nodes[0]));
    EXPECT_FALSE(model.Expanded(nodes[2]));
    // An update left open by the cancel would keep the tree from following later changes.
    EXPECT_FALSE(model.IsUpdating());
    EXPECT_EQ(cancelling.Closed, 1);

    // Without a dialog the expansion runs through to the end; the pointer also must not outlive
    // the local progress objects.
    tree.SetProgressDialog(nullptr);
    tree.FullExpand();
    EXPECT_FALSE(tree.HasNonExpandedItems());

    model.FullCollapse();
    // Opens the parents of the node, 10 and 8, and leaves the other branches closed.
    tree.ExpandTo(nodes[11]);
    EXPECT_TRUE(model.Expanded(nodes[8]));
    EXPECT_TRUE(model.Expanded(nodes[10]));
    EXPECT_FALSE(model.Expanded(nodes[0]));
    // A node has a row only when all its parents are open, so this checks the whole way up at
    // once.
    EXPECT_NE(model.RowOf(nodes[11]), TVirtualTreeModel::cNoRow);
}

TEST(VirtualStringTreeExTest, ArrowKeysExpandAndCollapseEverySelectedNode)
{
    TControlHost host;
    TVirtualStringTreeEx tree;
    tree.SetColumns({{L"Name", 200}});
    auto& model = tree.Model();
    const std::vector<TVirtualNode> nodes = AddThreeLevels(model);
    tree.SetBounds(0, 0, 400, 300);
    tree.SetParentWindow(host.Handle());
    host.Show();
    TCountingProgress progress;
    tree.SetProgressDialog(&progress);
    model.SetSelected(nodes[0], true);
    model.SetSelected(nodes[8], true);
    // One of the two selected nodes has the focus; the keys must reach the other one as well.
    model.SetFocusedNode(nodes[0]);
    const HWND list = tree.HandleIfAllocated();
    SetFocus(list);
    // The key messages are sent and so handled at once; the pump then works off whatever they
    // posted.
    const auto press = [list](WORD pKey) {
        SendMessageW(list, WM_KEYDOWN, pKey, 0);
        SendMessageW(list, WM_KEYUP, pKey, 0);
        TControlHost::Pump();
    };
    press(VK_RIGHT);
    EXPECT_TRUE(model.Expanded(nodes[0]));
    EXPECT_TRUE(model.Expanded(nodes[8]));
    EXPECT_FALSE(model.Expanded(nodes[4]));
    // The maximum is the number of selected nodes, with one step for each; the children of the
    // opened nodes are not walked.
    EXPECT_EQ(progress.Max, 2);
    EXPECT_EQ(progress.Steps, 2);
    press(VK_LEFT);
    EXPECT_FALSE(model.Expanded(nodes[0]));
    EXPECT_FALSE(model.Expanded(nodes[8]));
}

TEST(VirtualStringTreeExTest, InvertingReachesCollapsedNodesAndSortingFollowsTheHeader)
{
    TVirtualStringTreeEx tree;
    tree.SetColumns({{L"Name", 200}, {L"Size", 80}});
    auto& model = tree.Model();
    const std::vector<TVirtualNode> nodes = AddThreeLevels(model);
    model.SetSelected(nodes[0], true);
    tree.InvertSelection();
    // Twelve nodes less the one that was selected before.
    EXPECT_EQ(model.SelectedCount(), 11u);
    EXPECT_TRUE(model.Selected(nodes[11])); // below a collapsed node
    EXPECT_EQ(tree.UnSelectedCount(), 1u);
    EXPECT_TRUE(tree.IsNodeSelected());

    // The order of the slots, reversed by the comparison: the sort column's direction decides.
    model.OnCompareNodes = [](TVirtualNode pFirst, TVirtualNode pSecond, int) {
        // A negative result puts the first node in front, and here that happens when its slot is
        // the higher one. Sorted ascending, the nodes added last therefore come first.
        return static_cast<int>(pSecond.Slot()) - static_cast<int>(pFirst.Slot());
    };
    tree.SortTree(); // no sort column: nothing
    EXPECT_EQ(model.GetFirst(), nodes[0]);
    tree.SetSortColumn(1);
    tree.SortTree();
    EXPECT_EQ(model.GetFirst(), nodes[8]);
    // The sort reaches the children too: 10 was added after 9 and now stands before it.
    EXPECT_EQ(model.GetFirstChild(nodes[8]), nodes[10]);
    tree.SetSortDirection(TSortDirection::sdDescending);
    // Sorts below node 8 alone. Its children turn round with the new direction, while the top
    // level keeps node 8 in front.
    tree.SortTree(nodes[8]);
    EXPECT_EQ(model.GetFirstChild(nodes[8]), nodes[9]);
    EXPECT_EQ(model.GetFirst(), nodes[8]);
}

TEST(VirtualStringTreeExTest, TheSortColumnIsTinted)
{
    TVirtualStringTreeEx tree;
    tree.SetColumns({{L"Name", 200}, {L"Size", 80}, {L"Type", 80}});
    tree.SetSortColumn(1);
    // A column that no longer takes the tree's colour has one of its own, which is how the tint
    // shows.
    EXPECT_FALSE(tree.Columns()[1].ParentColor);
    EXPECT_NE(tree.Columns()[1].Color, GetSysColor(COLOR_WINDOW));
    tree.SetSortColumn(2);
    EXPECT_TRUE(tree.Columns()[1].ParentColor);
    EXPECT_FALSE(tree.Columns()[2].ParentColor);
    // With no sort column the last tinted one goes back to the tree's colour.
    tree.SetSortColumn(cNoColumn);
    EXPECT_TRUE(tree.Columns()[2].ParentColor);

    // With the tint switched off, a new sort column stays as it is.
    tree.SetColorizeSortColumn(false);
    tree.SetSortColumn(0);
    EXPECT_TRUE(tree.Columns()[0].ParentColor);
}

TEST(VirtualStringTreeExTest, TheAccessibleNameComesFromTheComponentName)
{
    // A blank goes in where a capital follows a small letter, and an underscore becomes a blank.
    // "URLList" has no small letter before a capital, so it stays whole.
    const struct {
        const wchar_t *component, *name;
    } cases[] = {
        {L"SearchResultListView", L"Search Result List View"},
        {L"Drive_list", L"Drive list"},
        {L"URLList", L"URLList"},
        {L"", L""},
    };
    for (const auto& [component, name] : cases)
        EXPECT_EQ(TVirtualStringTreeEx::AccessibleNameOf(component), name) << component;
}

TEST(VirtualStringTreeExTest, ARightButtonDragIsToldByItsEnteringStateAndItsDropAllowsEveryEffect)
{
    TVirtualStringTreeEx tree;
    DWORD seenKeys = 0, seenEffect = 0;
    tree.OnDragOver = [&](TDragOverInfo& pInfo) {
        seenKeys = pInfo.KeyState;
        pInfo.Accept = true;
    };
    tree.OnDragDrop = [&](TDragOverInfo& pInfo) {
        seenKeys = pInfo.KeyState;
        seenEffect = pInfo.Effect;
    };
    // The tree's own hooks, as its drop target calls them.
    const auto over = [&](DWORD pKeys, bool pEntering) {
        TDragOverInfo info{.KeyState = pKeys, .Effect = DROPEFFECT_COPY, .Entering = pEntering};
        // The qualified name picks the base class's method; the plain name is the handler assigned
        // above.
        tree.TVirtualStringTree::OnDragOver(info);
        return tree.LastDropEffect();
    };
    const auto drop = [&](DWORD pKeys) {
        TDragOverInfo info{.KeyState = pKeys, .Effect = DROPEFFECT_COPY};
        tree.TVirtualStringTree::OnDragDrop(info);
    };

    // MK_RBUTTON on entering marks the whole drag as one with the right button, and the key state
    // is then passed on unchanged.
    EXPECT_EQ(over(MK_RBUTTON, true), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(seenKeys, static_cast<DWORD>(MK_RBUTTON));
    over(MK_RBUTTON | MK_SHIFT, false);
    EXPECT_EQ(seenKeys, static_cast<DWORD>(MK_RBUTTON | MK_SHIFT)) << "no left button in a right-button drag";
    // The key state is 0 here, so the tree can know the kind of drag only from what it kept when
    // the drag entered.
    drop(0); // the button is up at the drop
    EXPECT_EQ(seenKeys, 0u);
    // The drop came in with a copy alone; after a right-button drag the handler gets copy, move
    // and link to choose from.
    EXPECT_EQ(seenEffect, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));

    // Any other drag: the left button joins the key state, and the drop keeps its effects.
    over(MK_CONTROL, true);
    EXPECT_EQ(seenKeys, static_cast<DWORD>(MK_CONTROL | MK_LBUTTON));
    drop(MK_CONTROL);
    EXPECT_EQ(seenKeys, static_cast<DWORD>(MK_CONTROL | MK_LBUTTON));
    EXPECT_EQ(seenEffect, static_cast<DWORD>(DROPEFFECT_COPY));

    // The drag enters with a copy effect, so the 0 comes from the refusal.
    tree.OnDragOver = [](TDragOverInfo& pInfo) { pInfo.Accept = false; };
    EXPECT_EQ(over(0, true), 0u) << "a refused drag leaves no effect";
}

} // namespace
} // namespace zub
