// The rows of a virtual tree model: the visible nodes in tree order, and the flags that decide them (expansion,
// visibility, children on demand) with the check states.
#include "platform/widgets/VirtualTreeModel.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/VirtualTreeNode.h"

namespace zub {

// ----- Rows -----

bool TVirtualTreeModel::ShownUnder(uint32_t pParent) const noexcept
{
    // The children of pParent have rows when pParent and all its ancestors are expanded and none is hidden.
    for (uint32_t slot = pParent; slot != cNone; slot = Node(slot).fParent)
        if (!Node(slot).Has(fExpanded) || Node(slot).Has(fHidden))
            return false;
    // The walk stops before slot 0, so the invisible root's own flags never count: for a top-level
    // node pParent is 0, the loop does not run and the answer is true.
    return true;
}

// Only marks the rows as stale; they are rebuilt when somebody asks for them. Outside an update
// Deliver calls the observer from here, so a caller must have finished its own flag changes before
// calling this.
void TVirtualTreeModel::RowsDirty()
{
    fRowsValid = false;
    fPendingRows = true;
    Deliver();
}

// Rebuilds fRows by a depth-first walk along the sibling and parent links, without recursion, so a
// deep tree needs no extra stack. It is const because fRows and the fRow of each node are a cache
// of what the links and flags already say.
void TVirtualTreeModel::EnsureRows() const
{
    if (fRowsValid)
        return;
    fRows.clear();
    auto& nodes = const_cast<std::vector<TNode>&>(fNodes);
    uint32_t slot = nodes[0].fFirstChild;
    while (slot != cNone) {
        TNode& node = nodes[slot];
        bool descend = false;
        if (!node.Has(fHidden)) {
            node.fRow = static_cast<uint32_t>(fRows.size());
            fRows.push_back(slot);
            descend = node.Has(fExpanded) && node.fFirstChild != cNone;
        } else {
            // Only the hidden node itself is marked. Its descendants are not visited and keep
            // whatever fRow they had, which RowOf has to allow for.
            node.fRow = cNoRow;
        }
        if (descend) {
            slot = node.fFirstChild;
            continue;
        }
        // Climbs to the nearest ancestor that has a next sibling. With top-level nodes A and C,
        // and B the only child of A, the walk goes from B up to A and then on to C. Reaching slot
        // 0 means the tree is done.
        while (slot != cNone && nodes[slot].fNext == cNone)
            slot = nodes[slot].fParent;
        if (slot != cNone)
            slot = nodes[slot].fNext;
    }
    fRowsValid = true;
}

uint32_t TVirtualTreeModel::RowCount() const
{
    EnsureRows();
    return static_cast<uint32_t>(fRows.size());
}

TVirtualNode TVirtualTreeModel::NodeAtRow(uint32_t pRow) const
{
    EnsureRows();
    return pRow < fRows.size() ? TVirtualNode(fRows[pRow]) : TVirtualNode();
}

uint32_t TVirtualTreeModel::RowOf(TVirtualNode pNode) const
{
    if (!IsValid(pNode))
        return cNoRow;
    EnsureRows();
    // Nodes under a collapsed parent keep an old row number; the check against the rows tells.
    const uint32_t row = Node(pNode.Slot()).fRow;
    // With rows holding slots {5, 7} and slot 9 still carrying an old fRow of 1, fRows[1] is 7 and
    // not 9, so the answer is cNoRow. A stored cNoRow fails the size test already.
    return row < fRows.size() && fRows[row] == pNode.Slot() ? row : cNoRow;
}

std::vector<TRowRun> TVirtualTreeModel::SelectedRuns() const
{
    std::vector<TRowRun> runs;
    if (fSelectedCount == 0)
        return runs;
    EnsureRows();
    const auto count = static_cast<uint32_t>(fRows.size());
    // The walk ends with the last selected node: the one row that a new list selects costs nothing more.
    uint32_t found = 0;
    // Selected rows 1, 2 and 4 give the runs {1, 2} and {4, 1}. Selected nodes without a row are
    // in fSelectedCount but never in found, so with any of those the walk goes on to the last row.
    for (uint32_t row = 0; row < count && found < fSelectedCount;) {
        if (!Node(fRows[row]).Has(fSelected)) {
            ++row;
            continue;
        }
        const uint32_t first = row;
        while (row < count && Node(fRows[row]).Has(fSelected))
            ++row;
        runs.push_back({first, row - first});
        found += row - first;
    }
    return runs;
}

// ----- Flags -----

bool TVirtualTreeModel::Expanded(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) && Node(pNode.Slot()).Has(fExpanded);
}

bool TVirtualTreeModel::SetExpanded(TVirtualNode pNode, bool pExpanded)
{
    TNode& node = At(pNode);
    if (node.Has(fExpanded) == pExpanded)
        return true;
    if (pExpanded && node.fChildCount == 0 && !node.Has(fHasChildren))
        return false;
    bool allowed = true;
    // With no handler set, allowed stays true. An OnExpanding handler may add the children here,
    // on demand, which can grow fNodes and leave the reference node dangling; from here on only
    // after may be used.
    if (const auto& veto = pExpanded ? OnExpanding : OnCollapsing)
        veto(pNode, allowed);
    if (!allowed)
        return false;
    TNode& after = At(pNode); // the handler may have added children
    if (pExpanded && after.fChildCount == 0) {
        // Said to have children, but none came.
        after.Set(fHasChildren, false);
        // Nothing was expanded, so no rows change; HasChildren now answers false and the view only
        // has to redraw this node.
        NodeChanged(pNode);
        return false;
    }
    after.Set(fExpanded, pExpanded);
    // Rows change only when the node has a row itself. Under a collapsed or hidden ancestor the
    // flag is just stored, and takes effect when that ancestor is shown again and the rows are
    // rebuilt.
    if (ShownUnder(after.fParent) && !after.Has(fHidden))
        RowsDirty();
    if (const auto& done = pExpanded ? OnExpanded : OnCollapsed)
        done(pNode);
    return true;
}

void TVirtualTreeModel::FullExpand(TVirtualNode pNode)
{
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    // The end is fixed before anything expands. Children that OnExpanding adds lie inside the
    // subtree, ahead of stop, so GetNext reaches them and they are expanded too. Where nothing
    // follows the subtree, stop is empty and the walk runs to the end of the tree.
    const TVirtualNode stop = pNode ? GetNextNoChild(pNode) : TVirtualNode();
    for (TVirtualNode node = pNode ? pNode : GetFirst(); node && node != stop; node = GetNext(node))
        if (!Expanded(node) && HasChildren(node))
            SetExpanded(node, true);
}

void TVirtualTreeModel::FullCollapse(TVirtualNode pNode)
{
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    const TVirtualNode stop = pNode ? GetNextNoChild(pNode) : TVirtualNode();
    for (TVirtualNode node = pNode ? pNode : GetFirst(); node && node != stop; node = GetNext(node))
        if (Expanded(node))
            SetExpanded(node, false);
}

bool TVirtualTreeModel::HasChildren(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) && (Node(pNode.Slot()).fChildCount > 0 || Node(pNode.Slot()).Has(fHasChildren));
}

void TVirtualTreeModel::SetHasChildren(TVirtualNode pNode, bool pValue)
{
    TNode& node = At(pNode);
    if (node.Has(fHasChildren) == pValue)
        return;
    node.Set(fHasChildren, pValue);
    NodeChanged(pNode);
}

bool TVirtualTreeModel::IsVisible(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) && !Node(pNode.Slot()).Has(fHidden);
}

void TVirtualTreeModel::SetVisible(TVirtualNode pNode, bool pValue)
{
    TNode& node = At(pNode);
    // The flag stores the opposite of pValue, so equality with !pValue means that nothing changes.
    if (node.Has(fHidden) == !pValue)
        return;
    node.Set(fHidden, !pValue);
    // Only the ancestors are asked: the node's own flag has just changed, and its row appears or
    // goes in either direction.
    if (ShownUnder(node.fParent))
        RowsDirty();
}

TCheckType TVirtualTreeModel::CheckType(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) ? static_cast<TCheckType>(Node(pNode.Slot()).Bits(cCheckTypeShift)) : TCheckType::ctNone;
}

void TVirtualTreeModel::SetCheckType(TVirtualNode pNode, TCheckType pValue)
{
    TNode& node = At(pNode);
    if (node.Bits(cCheckTypeShift) == static_cast<unsigned>(pValue))
        return;
    node.SetBits(cCheckTypeShift, static_cast<unsigned>(pValue));
    NodeChanged(pNode);
}

TCheckState TVirtualTreeModel::CheckState(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) ? static_cast<TCheckState>(Node(pNode.Slot()).Bits(cCheckStateShift))
                          : TCheckState::csUncheckedNormal;
}

void TVirtualTreeModel::SetCheckState(TVirtualNode pNode, TCheckState pValue)
{
    TNode& node = At(pNode);
    if (node.Bits(cCheckStateShift) == static_cast<unsigned>(pValue))
        return;
    // Type and state share fFlags, two bits each. csMixedNormal is 2 and is written as 2 << 7 =
    // 256, which leaves the check type in bits 5 and 6 alone.
    node.SetBits(cCheckStateShift, static_cast<unsigned>(pValue));
    NodeChanged(pNode);
    // Raised at once even inside an update, where the repaint waits for EndUpdate. A handler that
    // sets the same state again ends at the test above, so it does not recurse.
    if (OnChecked)
        OnChecked(pNode);
}

} // namespace zub
