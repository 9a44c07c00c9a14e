/*
 * Checks a tree of result rows on small hand-made lists: which rows a filtered walk visits, how
 * check marks climb to parents, and how rows leave one list for another. TNamedList builds rows
 * from short names, so the tests compare lists of names instead of nodes. Its free callback logs
 * the name of a node as it goes, which shows what was removed and in what order. The last test has
 * a worker thread ask for removals that the main thread's queue carries out later.
 */
#include "app/results/HierachicalObjectResultList.h"

#include "enumerators/FileSystemData.h"
#include "foundation/core/Exceptions.h"
#include "platform/runtime/MainThread.h"
#include "ui/progress/ProgressControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace zub {
namespace {

using enum TMarkState;
using enum TCheckState;

/// A list of named rows whose objects the test owns; the names of freed nodes are recorded.
struct TNamedList {
    // The objects outlive the list, whose end frees its nodes.
    std::vector<std::unique_ptr<TFileSystemData>> objects;
    // Stands before the list for the same reason: the callback still appends here while the list's
    // end frees the remaining nodes.
    std::vector<std::wstring> freed;
    THierachicalObjectResultList list;

    TNamedList()
    {
        list.Model().SetAlwaysSelectNode(false);
        // The callback captures this, so a TNamedList must stay where it was built. It reads the
        // name through the row's object, which must therefore still exist when the node goes.
        list.OnFreeNode = [this](TResultListItem pItem) { freed.push_back(pItem.FileDataFromNode()->GetName()); };
    }
    // Makes an object without a row. The returned pointer stays valid as the vector grows, because
    // growth moves the unique_ptrs and not the objects they hold.
    TFileSystemData* Object(const std::wstring& pName)
    {
        objects.push_back(std::make_unique<TFileSystemData>(L"N:\\" + pName, FILE_ATTRIBUTE_NORMAL));
        return objects.back().get();
    }
    TResultListItem Add(const std::wstring& pName, TResultListItem pParent = {})
    {
        return list.Add(Object(pName), pParent);
    }
    /// a (a1, a2 (a2x)), b (b1), c: seven nodes in three levels.
    void AddThreeLevels()
    {
        const TResultListItem a = Add(L"a");
        Add(L"a1", a);
        // The inner call runs first, since its result is the parent argument, so a2 exists before
        // a2x is hung below it.
        Add(L"a2x", Add(L"a2", a));
        Add(L"b1", Add(L"b"));
        Add(L"c");
    }
    // Searches the tree afresh on each call, so it works after removals too. The first match in
    // tree order wins, so names within a list should differ; an unknown name gives an unassigned
    // item.
    TResultListItem Find(const std::wstring& pName)
    {
        for (TVirtualNode node = list.Model().GetFirst(); node; node = list.Model().GetNext(node))
            if (list.GetHierachicalObject(node)->GetName() == pName)
                return list.GetResultListItem(node);
        return {};
    }
    std::vector<std::wstring> Visit(TMarkState pMarkState, THierachicalState pState = THierachicalState::hsAllNodes)
    {
        std::vector<std::wstring> names;
        list.IterateItems([&](TResultListItem pItem) { names.push_back(pItem.FileDataFromNode()->GetName()); },
                          pMarkState, pState);
        return names;
    }
};

using TNames = std::vector<std::wstring>;

TEST(HierachicalObjectResultListTest, IterateItemsVisitsTheMarkedNodesInTreeOrder)
{
    TNamedList named;
    named.AddThreeLevels();
    auto& model = named.list.Model();
    named.Find(L"a2").SetChecked(true);
    named.Find(L"b1").SetChecked(true);
    model.SetSelected(named.Find(L"a2x"), true);
    model.SetSelected(named.Find(L"c"), true);

    EXPECT_EQ(named.Visit(ms_None), (TNames{L"a", L"a1", L"a2", L"a2x", L"b", L"b1", L"c"}));
    // "b" became checked through its only child.
    EXPECT_EQ(named.Visit(ms_Checked), (TNames{L"a2", L"b", L"b1"}));
    // "a" counts as unchecked although a2 below it is checked: with a1 unchecked, its own state is
    // only mixed. a2x is here too, because checking a2 does not pass down to its child.
    EXPECT_EQ(named.Visit(ms_UnChecked), (TNames{L"a", L"a1", L"a2x", L"c"}));
    EXPECT_EQ(named.Visit(ms_Selected), (TNames{L"a2x", L"c"}));
    EXPECT_EQ(named.Visit(ms_UnSelected), (TNames{L"a", L"a1", L"a2", L"b", L"b1"}));
    EXPECT_EQ(named.Visit(ms_None, THierachicalState::hsLeafsOnly), (TNames{L"a1", L"a2x", L"b1", L"c"}));
    EXPECT_EQ(named.Visit(ms_None, THierachicalState::hsNonLeafsOnly), (TNames{L"a", L"a2", L"b"}));

    // A given display steps once per node walked and reaches the total; for the selection once per selected node.
    TDummyProgressControl progress;
    named.list.IterateItems([](TResultListItem) {}, ms_None, THierachicalState::hsAllNodes, &progress);
    EXPECT_EQ(progress.GetMax(), 7);
    EXPECT_EQ(progress.Position(), 7);
    TDummyProgressControl selected;
    named.list.IterateItems([](TResultListItem) {}, ms_Selected, THierachicalState::hsAllNodes, &selected);
    EXPECT_EQ(selected.GetMax(), 2);
    EXPECT_EQ(selected.Position(), 2);

    // No selection: nothing called, and the fresh display's maximum is the selected count, 0.
    model.ClearSelection();
    TDummyProgressControl none;
    int calls = 0;
    named.list.IterateItems([&](TResultListItem) { ++calls; }, ms_Selected, THierachicalState::hsAllNodes, &none);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(none.GetMax(), 0);
}

TEST(HierachicalObjectResultListTest, IterateItemsSurvivesTheProcedureDeletingNodes)
{
    // Deleting the visited node (with its subtree), then the node that would come next.
    TNamedList named;
    named.AddThreeLevels();
    TNames visited;
    // After a, the visit of a1 removes a2 together with a2x, so the walk must go on at b; b then
    // removes its own child b1, and c comes next. A successor fetched before the call would be a
    // freed node here.
    named.list.IterateItems([&](TResultListItem pItem) {
        const std::wstring name = pItem.FileDataFromNode()->GetName();
        visited.push_back(name);
        if (name == L"a2")
            pItem.Remove();
        if (name == L"a1")
            named.Find(L"a2").Remove();
        if (name == L"b")
            named.Find(L"b1").Remove();
    });
    EXPECT_EQ(visited, (TNames{L"a", L"a1", L"b", L"c"}));
    // Children are freed before their parent: a2x precedes a2.
    EXPECT_EQ(named.freed, (TNames{L"a2x", L"a2", L"b1"}));
    EXPECT_EQ(named.list.Model().TotalCount(), 4u);

    // Deleting every node as it comes.
    TNamedList all;
    all.AddThreeLevels();
    int calls = 0;
    all.list.IterateItems([&](TResultListItem pItem) {
        ++calls;
        pItem.Remove();
    });
    // Three calls for seven nodes, as a, b and c each take their subtree with them.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(all.list.Model().TotalCount(), 0u);
}

TEST(HierachicalObjectResultListTest, NavigationFollowsTheMarkStates)
{
    TNamedList named;
    named.AddThreeLevels();
    auto& model = named.list.Model();
    const TResultListItem a = named.Find(L"a");
    model.SetSelected(named.Find(L"a2"), true);
    named.Find(L"a1").SetChecked(true);

    EXPECT_EQ(a.GetFirstChild(ms_None), named.Find(L"a1"));
    EXPECT_EQ(a.GetFirstChild(ms_Selected), named.Find(L"a2"));
    EXPECT_EQ(a.GetFirstChild(ms_UnChecked), named.Find(L"a2"));
    EXPECT_FALSE(a.GetFirstChild(ms_Selected).GetNextSibling(ms_Selected).Assigned());
    // Direct children only: a2x, one level deeper, is not counted.
    EXPECT_EQ(a.GetChildCount(ms_None), 2u);
    EXPECT_EQ(a.GetChildCount(ms_Checked), 1u);
    EXPECT_EQ(a.Parent(), TResultListItem());
    EXPECT_EQ(named.Find(L"a2x").Parent(), named.Find(L"a2"));
    TNames children;
    for (const TResultListItem child : a)
        children.push_back(child.FileDataFromNode()->GetName());
    EXPECT_EQ(children, (TNames{L"a1", L"a2"}));

    // GetNext walks in tree order for every mark state, children of a non-matching node included.
    model.SetSelected(named.Find(L"a2x"), true);
    model.SetSelected(named.Find(L"b1"), true);
    TNames unselected;
    // The loop starts with a itself, without testing it, and then steps. From a1 it must skip a2
    // and a2x, both selected, to reach b.
    for (TResultListItem item = a; item.Assigned(); item = item.GetNext(ms_UnSelected))
        unselected.push_back(item.FileDataFromNode()->GetName());
    EXPECT_EQ(unselected, (TNames{L"a", L"a1", L"b", L"c"}));
    TNames selected;
    for (TResultListItem item = a.GetNext(ms_Selected); item.Assigned(); item = item.GetNext(ms_Selected))
        selected.push_back(item.FileDataFromNode()->GetName());
    EXPECT_EQ(selected, (TNames{L"a2", L"a2x", L"b1"}));
    named.Find(L"b").SetChecked(true);
    named.Find(L"a2x").SetChecked(false);
    EXPECT_EQ(named.Find(L"a2").GetNext(ms_UnChecked), named.Find(L"a2x"));
    // b was checked directly, which leaves its child b1 unchecked, so the step passes over b and
    // still enters its children.
    EXPECT_EQ(named.Find(L"a2x").GetNext(ms_UnChecked), named.Find(L"b1"));
    EXPECT_EQ(a.GetNext(ms_Checked), named.Find(L"a1"));

    try {
        // The cast yields a value outside the named states; GetNext must refuse it with an
        // exception that carries the number.
        a.GetNext(static_cast<TMarkState>(7));
        FAIL() << "no exception";
    } catch (const EUnknownEnumException& pError) {
        EXPECT_EQ(std::wstring(pError.Message()), L"Unknown Enumerator of type TMarkState: 7");
    }
}

TEST(HierachicalObjectResultListTest, ChildrenDecideTheParentsCheckState)
{
    TNamedList named;
    const TResultListItem parent = named.Add(L"p");
    const TResultListItem first = named.Add(L"1", parent);
    const TResultListItem second = named.Add(L"2", parent);
    auto& model = named.list.Model();

    // One of two children checked gives mixed, both give checked, none gives unchecked. The
    // parent's state is derived after each change; the test does not set it directly.
    first.SetChecked(true);
    EXPECT_EQ(model.CheckType(first), TCheckType::ctCheckBox);
    EXPECT_EQ(model.CheckType(parent), TCheckType::ctTriStateCheckBox);
    EXPECT_EQ(model.CheckState(parent), csMixedNormal);
    second.SetChecked(true);
    EXPECT_EQ(model.CheckState(parent), csCheckedNormal);
    EXPECT_TRUE(parent.Checked());
    first.SetChecked(false);
    EXPECT_EQ(model.CheckState(parent), csMixedNormal);
    second.SetChecked(false);
    EXPECT_EQ(model.CheckState(parent), csUncheckedNormal);
}

TEST(HierachicalObjectResultListTest, AnItemMovesBetweenListsAndLeavesChecked)
{
    TNamedList from;
    TNamedList to;
    const TResultListItem parent = from.Add(L"p");
    TResultListItem item = from.Add(L"moved", parent);
    const TResultListItem sibling = from.Add(L"stays", parent);
    item.SetChecked(true);
    sibling.SetChecked(true);
    TFileSystemData* object = to.Object(L"arrived");
    // The item itself is redirected: afterwards it names the new list's row, while the old node is
    // freed.
    item.AddToResultList(&to.list, object);
    EXPECT_EQ(item.List(), &to.list);
    EXPECT_EQ(item.FileDataFromNode(), object);
    EXPECT_EQ(from.freed, (TNames{L"moved"}));
    EXPECT_EQ(to.list.Model().TotalCount(), 1u);

    // Leaving for no list unchecks it first, so that its parent is updated before the node goes.
    TResultListItem leaving = from.Add(L"leaving", parent);
    leaving.SetChecked(false);
    leaving.SetChecked(true);
    EXPECT_EQ(from.list.Model().CheckState(parent), csCheckedNormal);
    // A copy, because the call resets the item it is made on and sibling is const.
    TResultListItem stays = sibling;
    stays.AddToResultList(nullptr, nullptr);
    EXPECT_FALSE(stays.Assigned());
    EXPECT_EQ(from.list.Model().CheckState(parent), csCheckedNormal);
    EXPECT_EQ(from.freed, (TNames{L"moved", L"stays"}));
}

TEST(HierachicalObjectResultListTest, ARemovalFromAWorkerRunsOnTheMainThreadOnlyForAnExistingNode)
{
    TNamedList named;
    TResultListItem kept = named.Add(L"kept");
    TResultListItem gone = named.Add(L"gone");
    std::thread worker([&] {
        kept.AddToResultList(nullptr, nullptr);
        gone.AddToResultList(nullptr, nullptr);
    });
    worker.join();
    EXPECT_EQ(named.list.Model().TotalCount(), 2u); // queued, not yet run
    // The list is cleared before the main thread gets to the queue, and a new row takes a freed slot.
    named.list.Clear();
    named.Add(L"new");
    TMainThread::RunPending();
    EXPECT_EQ(named.list.Model().TotalCount(), 1u);
    // Sorted because the order in which Clear frees rows is not under test. One entry per name
    // shows that nothing was freed twice and that "new" was left alone.
    std::sort(named.freed.begin(), named.freed.end());
    EXPECT_EQ(named.freed, (TNames{L"gone", L"kept"}));
}

} // namespace
} // namespace zub
