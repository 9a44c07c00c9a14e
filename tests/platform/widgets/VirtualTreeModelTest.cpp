/*
 * Exercises the tree model without a view: structure, visible rows, selection, sorting, deletion,
 * updates in batches and speed. The tests mostly hang a name on each node as its data, change the
 * model, and compare a walk written out as text. Two orders matter throughout: the structure,
 * which GetFirst and GetNext follow through collapsed nodes too, and the rows, which leave out
 * what is collapsed or hidden. Handlers set on the model and a recording observer count what it
 * reports. The timed tests check elapsed time against fixed limits, so a slow machine can fail
 * them.
 */
#include "platform/widgets/VirtualTreeModel.h"

#include "platform/runtime/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <stdexcept>
#include <string>

namespace zub {
namespace {

/// Records what the model tells its view.
struct TRecordingObserver : IVirtualTreeObserver {
    int rowsChanged = 0;
    int appended = 0;
    int selectionChanged = 0;
    int repaints = 0;
    // A call raises one counter or the other, so rows added at the end do not show up in
    // rowsChanged.
    void RowsChanged(bool pAppendedOnly) override { pAppendedOnly ? ++appended : ++rowsChanged; }
    void SelectionChanged(std::span<const TVirtualNode>, bool) override { ++selectionChanged; }
    void NodeChanged(TVirtualNode) override { ++repaints; }
    void FocusChanged(TVirtualNode) override {}
};

/// Names are stored as node data, so a walk can be written down as text.
struct TNamedTree {
    TVirtualTreeModel model;
    // The model holds raw pointers to these strings. Each string has its own allocation, so its
    // address stays put when the vector grows. Being declared after the model, the vector is
    // destroyed before it, so a handler that runs while the model is being destroyed must not read
    // names.
    std::vector<std::unique_ptr<std::string>> names;

    TVirtualNode Add(TVirtualNode pParent, const char* pName)
    {
        names.push_back(std::make_unique<std::string>(pName));
        return model.AddChild(pParent, names.back().get());
    }
    // An empty node gives "-", so a failed lookup shows up in a comparison instead of reading
    // through a null pointer.
    std::string Name(TVirtualNode pNode) const { return pNode ? *model.Data<std::string>(pNode) : "-"; }
    std::string Rows() const
    {
        std::string text;
        for (uint32_t row = 0; row < model.RowCount(); ++row)
            text += Name(model.NodeAtRow(row)) + " ";
        return text;
    }
    std::string TreeOrder() const
    {
        std::string text;
        for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
            text += Name(node) + " ";
        return text;
    }
};

/// a (b (c) d) e
struct TSmallTree : TNamedTree {
    // Members are initialized in the order they are declared, so each parent has to stand before
    // its children here. That order also makes "a b c d e" the order of adding.
    TVirtualNode a = Add({}, "a"), b = Add(a, "b"), c = Add(b, "c"), d = Add(a, "d"), e = Add({}, "e");
};

TEST(VirtualTreeModelTest, WalksAndCountsFollowTheStructure)
{
    TSmallTree tree;
    auto& m = tree.model;
    EXPECT_EQ(tree.TreeOrder(), "a b c d e ");
    std::string backwards;
    for (TVirtualNode node = m.GetLast(); node; node = m.GetPrevious(node))
        backwards += tree.Name(node) + " ";
    EXPECT_EQ(backwards, "e d c b a ");
    EXPECT_EQ(tree.Name(m.GetParent(tree.c)), "b");
    EXPECT_FALSE(m.GetParent(tree.a));
    EXPECT_EQ(tree.Name(m.GetNextSibling(tree.b)), "d");
    EXPECT_EQ(tree.Name(m.GetPreviousSibling(tree.d)), "b");
    // The step from b passes over its child c. From d, which has no sibling after it, the walk
    // climbs to a and takes a's next sibling, e.
    EXPECT_EQ(tree.Name(m.GetNextNoChild(tree.b)), "d");
    EXPECT_EQ(tree.Name(m.GetNextNoChild(tree.d)), "e");
    EXPECT_EQ(tree.Name(m.GetLastChild(tree.a)), "d");
    // Levels and indexes count from zero: a is at level 0 and b at 1, so c is at 2; d is the
    // second child of a, so its index is 1.
    EXPECT_EQ(m.GetNodeLevel(tree.c), 2u);
    EXPECT_EQ(m.GetIndex(tree.d), 1u);
    EXPECT_EQ(m.TotalCount(), 5u);
    EXPECT_EQ(m.RootNodeCount(), 2u);
    EXPECT_EQ(m.ChildCount(tree.a), 2u);
    EXPECT_TRUE(m.HasChildren(tree.b));
    EXPECT_FALSE(m.HasChildren(tree.e));
}

TEST(VirtualTreeModelTest, RowsShowOnlyExpandedAndVisibleNodes)
{
    TSmallTree tree;
    auto& m = tree.model;
    // Nodes start collapsed, so just the two top-level nodes have rows at first.
    EXPECT_EQ(tree.Rows(), "a e ");
    EXPECT_EQ(m.RowOf(tree.b), TVirtualTreeModel::cNoRow);
    m.SetExpanded(tree.a, true);
    EXPECT_EQ(tree.Rows(), "a b d e ");
    m.FullExpand();
    EXPECT_EQ(tree.Rows(), "a b c d e ");
    EXPECT_EQ(m.RowOf(tree.d), 3u);
    // Hiding b takes its child c out of the rows as well, although b stays expanded: d moves up
    // from row 3 to row 1.
    m.SetVisible(tree.b, false);
    EXPECT_EQ(tree.Rows(), "a d e ");
    m.SetVisible(tree.b, true);
    m.SetExpanded(tree.a, false);
    EXPECT_EQ(tree.Rows(), "a e ");
    EXPECT_EQ(m.RowOf(tree.c), TVirtualTreeModel::cNoRow) << "an old row number must not be answered";
    EXPECT_FALSE(m.SetExpanded(tree.e, true)) << "a node without children cannot expand";
}

TEST(VirtualTreeModelTest, ExpandingAsksFirstAndMayAddChildrenOnDemand)
{
    TNamedTree tree;
    auto& m = tree.model;
    const TVirtualNode lazy = tree.Add({}, "lazy");
    const TVirtualNode empty = tree.Add({}, "empty");
    // Both nodes claim children before having one. The claim lets SetExpanded go ahead and ask
    // OnExpanding, which can then supply them.
    m.SetHasChildren(lazy, true);
    m.SetHasChildren(empty, true);
    m.OnExpanding = [&](TVirtualNode pNode, bool& pAllowed) {
        // The count check keeps a second expansion from adding the child again. The node is added
        // while SetExpanded is still running, so the model has to look at the children anew after
        // the handler returns.
        if (pNode == lazy && m.ChildCount(lazy) == 0)
            tree.Add(lazy, "child");
        pAllowed = true;
    };
    EXPECT_TRUE(m.SetExpanded(lazy, true));
    EXPECT_EQ(tree.Rows(), "lazy child empty ");
    // The handler allows it, yet the expansion fails because there is nothing to show, and the
    // claim to have children is withdrawn.
    EXPECT_FALSE(m.SetExpanded(empty, true)) << "no child came";
    EXPECT_FALSE(m.HasChildren(empty));

    m.OnCollapsing = [](TVirtualNode, bool& pAllowed) { pAllowed = false; };
    EXPECT_FALSE(m.SetExpanded(lazy, false));
    EXPECT_TRUE(m.Expanded(lazy));
}

TEST(VirtualTreeModelTest, SelectionRulesAndRuns)
{
    TNamedTree tree;
    auto& m = tree.model;
    std::vector<TVirtualNode> nodes;
    for (const char* name : {"0", "1", "2", "3", "4", "5"})
        nodes.push_back(tree.Add({}, name));
    int changes = 0;
    m.OnChange = [&](TVirtualNode) { ++changes; };

    m.SetSelected(nodes[1], true);
    m.SetSelected(nodes[2], true);
    m.SetSelected(nodes[4], true);
    // A run is a first row and a length: rows 1 and 2 form {1, 2}, and row 4 alone forms {4, 1}.
    EXPECT_EQ(m.SelectedRuns(), (std::vector<TRowRun>{{1, 2}, {4, 1}}));
    EXPECT_EQ(tree.Name(m.GetFirstSelected()), "1");
    EXPECT_EQ(tree.Name(m.GetNextSelected(nodes[2])), "4");
    EXPECT_EQ(changes, 3);

    // Of the rows 0 to 5, those not selected were 0, 3 and 5. No two of them touch, so each
    // becomes a run of its own.
    m.InvertSelection();
    EXPECT_EQ(m.SelectedRuns(), (std::vector<TRowRun>{{0, 1}, {3, 1}, {5, 1}}));
    EXPECT_EQ(m.SelectedCount(), 3u);

    m.SetSelectionLocked(true);
    m.ClearSelection();
    m.SelectAll();
    EXPECT_EQ(m.SelectedCount(), 3u) << "a locked selection does not change";
    m.SetSelectionLocked(false);

    // Rows 1 to 4 join 0, 3 and 5. Rows already selected are not counted twice, and touching runs
    // merge into one of six rows.
    m.SetRowRangeSelected(1, 4, true);
    EXPECT_EQ(m.SelectedRuns(), (std::vector<TRowRun>{{0, 6}}));

    // Leaving multi-select cuts the six selected nodes down to one. From then on selecting a node
    // replaces the previous one.
    m.SetMultiSelect(false);
    EXPECT_EQ(m.SelectedCount(), 1u);
    m.SetSelected(nodes[3], true);
    EXPECT_EQ(m.GetSelectedNodes(), std::vector<TVirtualNode>{nodes[3]});
    m.SelectAll();
    EXPECT_EQ(m.SelectedCount(), 1u) << "select all needs multi-select";
}

TEST(VirtualTreeModelTest, AlwaysSelectNodeKeepsOneSelected)
{
    TNamedTree tree;
    auto& m = tree.model;
    const TVirtualNode first = tree.Add({}, "first");
    const TVirtualNode second = tree.Add({}, "second");
    // Turning the rule on takes effect at once: nothing is selected or focused yet, so the first
    // row is chosen.
    m.SetAlwaysSelectNode(true);
    EXPECT_TRUE(m.Selected(first)) << "the first row when nothing is focused";
    m.SetFocusedNode(second);
    m.SetSelected(second, true);
    // Clearing cannot leave the selection empty under this rule; it falls back to the focused
    // node, here the second.
    m.ClearSelection();
    EXPECT_EQ(m.GetSelectedNodes(), std::vector<TVirtualNode>{second});
    m.DeleteNode(second);
    EXPECT_TRUE(m.Selected(first)) << "deleting the selected node selects another";
}

TEST(VirtualTreeModelTest, SortKeepsSelectionAndSortsPerNodeOrWhole)
{
    TNamedTree tree;
    auto& m = tree.model;
    const TVirtualNode c = tree.Add({}, "c");
    tree.Add({}, "a");
    const TVirtualNode b = tree.Add({}, "b");
    tree.Add(b, "z");
    tree.Add(b, "y");
    // The children z and y need rows of their own, or Rows could not show whether a sort reached
    // them.
    m.SetExpanded(b, true);
    m.SetSelected(c, true);
    m.OnCompareNodes = [&](TVirtualNode x, TVirtualNode y, int) { return tree.Name(x).compare(tree.Name(y)); };

    // The rows were "c a b z y". Sorting the top level moves c from row 0 to row 4 past b and its
    // children, and the selected run has to move with it, though the selected node is the same.
    m.Sort({}, 0, TSortDirection::sdAscending);
    EXPECT_EQ(tree.Rows(), "a b z y c ") << "only the top level";
    EXPECT_EQ(m.SelectedRuns(), (std::vector<TRowRun>{{4, 1}}));
    EXPECT_EQ(tree.Name(m.NodeAtRow(4)), "c");

    m.Sort(b, 0, TSortDirection::sdAscending);
    EXPECT_EQ(tree.Rows(), "a b y z c ");

    // SortTree goes through every level, so the children of b turn around too, while they stay
    // under b.
    m.SortTree(0, TSortDirection::sdDescending);
    EXPECT_EQ(tree.Rows(), "c b z y a ");
    EXPECT_EQ(m.SelectedRuns(), (std::vector<TRowRun>{{0, 1}}));
}

TEST(VirtualTreeModelTest, KeysOrderAsTheComparisonDoesAndStepAsideWhereANodeHasNone)
{
    // "name number": by the number, then by the name; equal keys keep their order in both directions.
    TNamedTree tree;
    auto& m = tree.model;
    for (const char* name : {"b 2", "a 1", "c 2", "b 2", "a 2", "x 0"})
        tree.Add({}, name);
    // A key carries a bare pointer to its text, so the texts must outlive the sort. Each has its
    // own allocation because a short string stored directly in the vector would move when the
    // vector grows.
    std::vector<std::unique_ptr<std::wstring>> texts;
    int compared = 0;
    m.OnCompareNodes = [&](TVirtualNode x, TVirtualNode y, int) {
        ++compared;
        return tree.Name(x).compare(tree.Name(y));
    };
    bool withoutKey = false;
    m.OnGetSortKey = [&](TVirtualNode pNode, int, TVirtualTreeModel::TSortKey& pKey) {
        const std::string name = tree.Name(pNode);
        // One node without a key is enough for the whole sort to use OnCompareNodes; keys and
        // comparisons are not mixed within a group of siblings.
        if (withoutKey && name == "x 0")
            return false;
        texts.push_back(std::make_unique<std::wstring>(name.begin(), name.begin() + 1));
        // For "b 2" the key is the number 2 and the text "b": the letter stands at index 0 and the
        // digit at index 2.
        pKey = {name[2] - '0', texts.back()->c_str()};
        return true;
    };
    m.OnCompareSortTexts = [](const wchar_t* pFirst, const wchar_t* pSecond) { return std::wcscmp(pFirst, pSecond); };
    const auto namesInOrder = [&] {
        std::string text;
        for (TVirtualNode node = m.GetFirst(); node; node = m.GetNext(node))
            text += tree.Name(node) + ",";
        return text;
    };
    // Two nodes are called "b 2", so their names cannot show which comes first. The handle of the
    // one added first can.
    const TVirtualNode firstB = m.GetFirst();
    m.SortTree(0, TSortDirection::sdAscending);
    EXPECT_EQ(namesInOrder(), "x 0,a 1,a 2,b 2,b 2,c 2,");
    EXPECT_EQ(m.GetNext(m.GetNext(m.GetNext(m.GetFirst()))), firstB) << "equal keys keep their order";
    m.SortTree(0, TSortDirection::sdDescending);
    EXPECT_EQ(namesInOrder(), "c 2,b 2,b 2,a 2,a 1,x 0,");
    // Descending is not the ascending order read backwards: after "c 2" the first "b 2" still
    // precedes the second.
    EXPECT_EQ(m.GetNext(m.GetFirst()), firstB);
    EXPECT_EQ(compared, 0);

    withoutKey = true;
    m.SortTree(0, TSortDirection::sdAscending);
    // By whole name "x 0" comes last, whereas by number it came first. The changed order shows
    // that the comparison was used.
    EXPECT_EQ(namesInOrder(), "a 1,a 2,b 2,b 2,c 2,x 0,") << "the comparison orders them all";
    EXPECT_GT(compared, 0);
}

TEST(VirtualTreeModelTest, ManyKeysSortedInPartsKeepTheOrderOfEqualOnes)
{
    // Enough siblings to be sorted in parts on several threads and merged: equal keys, in either direction, keep
    // the order they had, and the texts decide between equal numbers.
    constexpr uint32_t cCount = 70001;
    TVirtualTreeModel m;
    // Sized in advance, because the nodes keep pointers to its elements and a growing vector would
    // move them.
    std::vector<uint32_t> order(cCount);
    std::vector<std::wstring> texts = {L"b", L"a"};
    for (uint32_t i = 0; i < cCount; ++i) {
        order[i] = i;
        m.AddChild({}, &order[i]);
    }
    m.OnGetSortKey = [&](TVirtualNode pNode, int, TVirtualTreeModel::TSortKey& pKey) {
        const uint32_t index = *m.Data<uint32_t>(pNode);
        // Index 7 gets the number 2 and the text "a", index 8 the number 3 and the text "b".
        pKey = {index % 5, texts[index % 2].c_str()};
        return true;
    };
    m.OnCompareSortTexts = [](const wchar_t* pFirst, const wchar_t* pSecond) { return std::wcscmp(pFirst, pSecond); };
    m.OnCompareNodes = [](TVirtualNode, TVirtualNode, int) -> int { throw std::logic_error("every node has a key"); };
    for (const TSortDirection direction : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
        m.SortTree(0, direction);
        const bool descending = direction == TSortDirection::sdDescending;
        // Folds number and text into one figure that orders as the key does: index 7 gives 2 * 2 +
        // 0 = 4 and index 2 gives 2 * 2 + 1 = 5, as "a" comes before "b".
        const auto rank = [&](uint32_t pIndex) { return (pIndex % 5) * 2 + (pIndex % 2 ? 0 : 1); };
        // Starts at one for the first node, which the loop takes as previous. Reaching cCount
        // shows that merging lost no node and linked none twice.
        uint32_t count = 1;
        TVirtualNode previous = m.GetFirst();
        for (TVirtualNode node = m.GetNext(previous); node; previous = node, node = m.GetNext(node), ++count) {
            const uint32_t before = *m.Data<uint32_t>(previous);
            const uint32_t after = *m.Data<uint32_t>(node);
            const uint32_t rankBefore = rank(before), rankAfter = rank(after);
            ASSERT_TRUE(descending ? rankBefore >= rankAfter : rankBefore <= rankAfter) << before << " " << after;
            // The first sort starts from the order of adding; the second from the first's, which it reverses by
            // rank while equal keys keep theirs.
            if (rankBefore == rankAfter) {
                // Equal ranks must keep rising indexes in both passes.
                ASSERT_LT(before, after) << (descending ? "descending" : "ascending");
            }
        }
        EXPECT_EQ(count, cCount);
    }
}

TEST(VirtualTreeModelTest, DeletingFreesEveryNodeOnceAndWalksStayUsable)
{
    TSmallTree tree;
    auto& m = tree.model;
    m.FullExpand();
    std::string freed;
    // Like an iteration that keeps its next node valid while nodes go.
    TVirtualNode next = tree.d;
    // The handler runs while the node is still linked, so GetNext can step away from it. When d
    // goes, next moves on to e; when e goes, next becomes empty.
    m.OnFreeNode = [&](TVirtualNode pNode) {
        freed += tree.Name(pNode) + " ";
        if (pNode == next)
            next = m.GetNext(pNode);
    };
    m.SetSelected(tree.b, true);
    m.SetSelected(tree.d, true);
    m.SetSelected(tree.e, true);
    // Three nodes are selected but four are freed: c goes with its parent b, and before it.
    m.DeleteSelectedNodes();
    EXPECT_EQ(freed, "c b d e ") << "children before their parent";
    EXPECT_FALSE(next);
    EXPECT_EQ(tree.Rows(), "a ");
    EXPECT_EQ(m.TotalCount(), 1u);
    EXPECT_EQ(m.SelectedCount(), 0u);
    EXPECT_FALSE(m.IsValid(tree.b));
    EXPECT_FALSE(m.HasChildren(tree.a));

    const TVirtualNode reused = tree.Add({}, "new");
    EXPECT_TRUE(m.IsValid(reused));
    EXPECT_EQ(tree.Rows(), "a new ");
    freed.clear();
    // Clear frees from the last node back to the first, so "new" goes before "a".
    m.Clear();
    EXPECT_EQ(freed, "new a ");
    EXPECT_EQ(m.TotalCount(), 0u);
    EXPECT_EQ(m.RowCount(), 0u);
    // A handle kept past the deletion of its node is refused with an exception.
    EXPECT_THROW(m.GetNodeData(reused), EListError);
}

TEST(VirtualTreeModelTest, ATreeThatGoesFreesItsNodesData)
{
    int freed = 0;
    {
        TSmallTree tree;
        // Counts and nothing more, since the names are already gone when the model frees its
        // nodes. The counter stands outside the block so that it outlives the tree.
        tree.model.OnFreeNode = [&](TVirtualNode) { ++freed; };
    }
    EXPECT_EQ(freed, 5);
}

TEST(VirtualTreeModelTest, NestedUpdatesTellTheViewOnceAtTheEnd)
{
    TNamedTree tree;
    auto& m = tree.model;
    TRecordingObserver observer;
    m.SetObserver(&observer);
    std::vector<TUpdateState> states;
    m.OnUpdating = [&](TUpdateState pState) { states.push_back(pState); };
    int changes = 0;
    m.OnChange = [&](TVirtualNode) { ++changes; };

    m.BeginUpdate();
    m.BeginUpdate();
    const TVirtualNode parent = tree.Add({}, "p");
    tree.Add(parent, "c");
    m.SetExpanded(parent, true);
    m.SetSelected(parent, true);
    m.SetCheckState(parent, TCheckState::csCheckedNormal);
    m.EndUpdate();
    // The inner EndUpdate reports nothing; the nesting count has to fall back to zero first.
    EXPECT_EQ(observer.rowsChanged + observer.appended + observer.selectionChanged + observer.repaints, 0);
    m.EndUpdate();
    // Two added nodes, an expansion, a selection and a check state come out as one report of
    // changed rows.
    EXPECT_EQ(observer.rowsChanged, 1);
    EXPECT_EQ(observer.appended, 0);
    EXPECT_EQ(changes, 1);
    // Four calls give four states: begin and end for the outer pair, update for the inner one.
    EXPECT_EQ(states, (std::vector{TUpdateState::usBegin, TUpdateState::usUpdate, TUpdateState::usUpdate,
                                   TUpdateState::usEnd}));

    tree.Add({}, "appended");
    EXPECT_EQ(observer.appended, 1) << "a row at the end needs no re-reading of the selection";
}

TEST(VirtualTreeModelTest, AddingManyAtOnceIsAddingThemOneByOne)
{
    // At the end of the rows, under a middle node, under a collapsed one, and into slots that a deletion freed.
    TSmallTree t;
    auto& m = t.model;
    m.SetExpanded(t.a, true);
    m.SetExpanded(t.b, true);
    EXPECT_EQ(t.Rows(), "a b c d e ");
    TRecordingObserver observer;
    m.SetObserver(&observer);
    std::string names[] = {"x", "y", "z"};
    // The nodes get pointers to these local strings. Reusing the array below gives several nodes
    // the same name, so they differ by handle and place, not by text.
    void* const data[] = {&names[0], &names[1], &names[2]};
    TVirtualNode nodes[3];
    m.AddChildren({}, data, nodes);
    EXPECT_EQ(t.Rows(), "a b c d e x y z ");
    EXPECT_EQ(observer.appended, 1) << "rows at the end are appended, told once";
    EXPECT_EQ(observer.rowsChanged, 0);
    EXPECT_EQ(t.Name(nodes[0]) + t.Name(nodes[2]), "xz");
    // The old rows fill 0 to 4, so x takes row 5 and y row 6.
    EXPECT_EQ(m.RowOf(nodes[1]), 6u);

    // Without a third argument the new handles are not returned. The nodes go after c, the last
    // child of b, and push d and e down by two rows.
    m.AddChildren(t.b, std::span(data, 2));
    EXPECT_EQ(t.Rows(), "a b c x y d e x y z ");
    EXPECT_EQ(m.ChildCount(t.b), 3u);
    m.SetExpanded(t.b, false);
    // Under a collapsed parent the new x joins the structure but gets no row, which is why Rows
    // and TreeOrder differ here.
    m.AddChildren(t.b, std::span(data, 1));
    EXPECT_EQ(t.Rows(), "a b d e x y z ");
    EXPECT_EQ(t.TreeOrder(), "a b c x y x d e x y z ");

    m.DeleteNode(t.e);
    // Ten nodes are left: five at the start plus 3, 2 and 1 added, less e. The next call makes it
    // 13.
    const uint32_t total = m.TotalCount();
    m.AddChildren({}, data, nodes);
    EXPECT_EQ(m.TotalCount(), total + 3);
    // Which of the three takes the slot is left open; the test asks just that one of them does.
    EXPECT_TRUE(nodes[0].Slot() == t.e.Slot() || nodes[1].Slot() == t.e.Slot() || nodes[2].Slot() == t.e.Slot())
        << "a freed slot is taken again";
    EXPECT_EQ(t.Rows(), "a b d x y z x y z ");

    // A wrong number of places for the nodes, or a parent that is gone: refused before anything changes.
    TVirtualNode two[2];
    EXPECT_THROW(m.AddChildren({}, data, two), EListError);
    EXPECT_THROW(m.AddChildren(TVirtualNode(9999), data), EListError);
    EXPECT_EQ(m.TotalCount(), total + 3);
    // Adding an empty list is allowed and changes nothing, not even at the top level.
    m.AddChildren({}, {});
    EXPECT_EQ(m.TotalCount(), total + 3);
}

TEST(VirtualTreeModelTest, ATreeThatKeepsItsMemoryIsStillEmptiedByClear)
{
    TNamedTree t;
    auto& m = t.model;
    m.SetKeepsMemory(true);
    // Reserved room does not count as nodes: after Clear the total is zero although space for 1000
    // was asked for.
    m.Reserve(1000);
    for (int i = 0; i < 10; ++i)
        t.Add({}, "n");
    int freed = 0;
    m.OnFreeNode = [&](TVirtualNode) { ++freed; };
    m.Clear();
    EXPECT_EQ(freed, 10);
    EXPECT_EQ(m.TotalCount(), 0u);
    EXPECT_EQ(m.RowCount(), 0u);
    EXPECT_FALSE(m.GetFirst());
    const TVirtualNode again = t.Add({}, "again");
    EXPECT_EQ(again.Slot(), 1u) << "the slots start over";
    EXPECT_EQ(t.Rows(), "again ");
}

TEST(VirtualTreeModelTest, CheckStateRaisesOnlyOnChange)
{
    TNamedTree tree;
    auto& m = tree.model;
    const TVirtualNode node = tree.Add({}, "n");
    int checked = 0;
    m.OnChecked = [&](TVirtualNode) { ++checked; };
    m.SetCheckType(node, TCheckType::ctTriStateCheckBox);
    m.SetCheckState(node, TCheckState::csMixedNormal);
    // Setting the state it already has raises nothing, so the counter stays at one.
    m.SetCheckState(node, TCheckState::csMixedNormal);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(m.CheckType(node), TCheckType::ctTriStateCheckBox);
    EXPECT_EQ(m.CheckState(node), TCheckState::csMixedNormal);
}

/// Times one step and checks it against the limit; the figure goes to the test's log.
template <class TStep>
void ExpectWithin(const char* pWhat, std::chrono::milliseconds pLimit, TStep&& pStep)
{
    // The steady clock does not jump when the system time is changed, so the difference cannot
    // turn negative.
    const auto start = std::chrono::steady_clock::now();
    pStep();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    testing::Test::RecordProperty(pWhat, std::to_string(spent.count()));
    std::printf("%s: %lld ms\n", pWhat, static_cast<long long>(spent.count()));
    // The time was cut to whole milliseconds and the limit is exclusive: 999.9 ms counts as 999
    // and passes a limit of 1000, while 1000.0 ms fails it.
    EXPECT_LT(spent, pLimit) << pWhat;
}

TEST(VirtualTreeModelTest, AMillionRowsStaySmallAndFast)
{
    constexpr uint32_t cRows = 1'000'000;
    EXPECT_LE(TVirtualTreeModel::BytesPerNode(), 64u);
    TVirtualTreeModel m;
    TRecordingObserver observer;
    m.SetObserver(&observer);
    // Every node shares this one pointer as its data; nothing in the test reads it.
    static int payload[1];
    uint32_t freed = 0;
    m.OnFreeNode = [&](TVirtualNode) { ++freed; };
    m.OnCompareNodes = [&](TVirtualNode a, TVirtualNode b, int) {
        // Reverses the order of adding, like a sort that moves every row.
        return a.Slot() < b.Slot() ? 1 : a.Slot() > b.Slot() ? -1 : 0;
    };
    using namespace std::chrono_literals;
    ExpectWithin("add", 1000ms, [&] {
        m.BeginUpdate();
        for (uint32_t i = 0; i < cRows; ++i)
            m.AddChild({}, payload);
        m.EndUpdate();
    });
    EXPECT_EQ(m.RowCount(), cRows);
    ExpectWithin("select all", 1000ms, [&] { m.SelectAll(); });
    EXPECT_EQ(m.SelectedCount(), cRows);
    ExpectWithin("invert", 1000ms, [&] { m.InvertSelection(); });
    EXPECT_EQ(m.SelectedCount(), 0u);
    // Every third row, then a sort: the selection must move with its rows.
    for (uint32_t row = 0; row < cRows; row += 3)
        m.SetSelected(m.NodeAtRow(row), true);
    const TVirtualNode firstSelected = m.NodeAtRow(0);
    ExpectWithin("sort", 2000ms, [&] { m.SortTree(0, TSortDirection::sdAscending); });
    // The sort turns the rows around, so the node from row 0 must end in the last one and still be
    // selected there.
    EXPECT_EQ(m.NodeAtRow(cRows - 1), firstSelected);
    EXPECT_TRUE(m.Selected(m.NodeAtRow(cRows - 1)));
    EXPECT_EQ(m.SelectedRuns().size(), (cRows + 2) / 3);
    ExpectWithin("clear", 1000ms, [&] { m.Clear(); });
    EXPECT_EQ(freed, cRows);
    EXPECT_EQ(m.TotalCount(), 0u);
}

TEST(VirtualTreeModelTest, DeletingManyNodesOneByOneStaysLinear)
{
    // Every delete used to rebuild all rows: 50,000 deletes took many seconds.
    constexpr uint32_t cRows = 50'000;
    TNamedTree t;
    const TVirtualNode folded = t.Add({}, "folded");
    t.Add(folded, "inside");
    std::vector<TVirtualNode> nodes;
    t.model.BeginUpdate();
    for (uint32_t i = 0; i < cRows; ++i)
        nodes.push_back(t.model.AddChild({}));
    t.model.EndUpdate();
    // The node "inside" has no row because its parent is collapsed: 50,000 rows plus the one for
    // "folded".
    ASSERT_EQ(t.model.RowCount(), cRows + 1);
    using namespace std::chrono_literals;
    ExpectWithin("delete one by one", 1000ms, [&] {
        t.model.BeginUpdate();
        // Removes the even indexes, 25,000 nodes, so that gaps appear all along the rows instead
        // of in one block.
        for (uint32_t i = 0; i < cRows; i += 2)
            t.model.DeleteNode(nodes[i]);
        // Mixes in a node that has no row. Its deletion must alter the child count of "folded"
        // without taking a row away.
        t.model.DeleteNode(t.model.GetFirstChild(folded));
        t.model.EndUpdate();
    });
    EXPECT_EQ(t.model.RowCount(), cRows / 2 + 1);
    EXPECT_EQ(t.model.NodeAtRow(1), nodes[1]);
    // Row 0 is "folded" and nodes 1, 3, 5 follow from row 1, so node 49,999 ends at row 25,000.
    EXPECT_EQ(t.model.RowOf(nodes[cRows - 1]), cRows / 2);
    EXPECT_EQ(t.model.ChildCount(folded), 0u);
}

} // namespace
} // namespace zub
