// The selection and focus of a virtual tree model, and the delivery of changes to its observer after updates.
#include "platform/widgets/VirtualTreeModel.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/VirtualTreeNode.h"

namespace zub {

// ----- Selection -----

bool TVirtualTreeModel::Selected(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) && Node(pNode.Slot()).Has(fSelected);
}

// Keeps fSelectedCount in step with the flags and notes the node for the observer. It neither
// looks at the lock nor delivers anything: callers test fSelectionLocked first and call
// SelectionDone once after their last change.
void TVirtualTreeModel::SetSelectedFlag(uint32_t pSlot, bool pValue)
{
    TNode& node = Node(pSlot);
    if (node.Has(fSelected) == pValue)
        return;
    node.Set(fSelected, pValue);
    pValue ? ++fSelectedCount : --fSelectedCount;
    SelectionDirty(pSlot);
}

void TVirtualTreeModel::SelectionDirty(uint32_t pSlot)
{
    if (fPendingAllSelection)
        return;
    // The first 64 changes are listed one by one; the 65th drops the list and asks for a full
    // re-read, so a huge change costs no long list. A node that changes twice is listed twice.
    if (fPendingSelection.size() >= cMaxPendingSelection) {
        fPendingAllSelection = true;
        fPendingSelection.clear();
    } else {
        fPendingSelection.emplace_back(pSlot);
    }
}

void TVirtualTreeModel::SetSelected(TVirtualNode pNode, bool pValue)
{
    At(pNode);
    if (fSelectionLocked || Selected(pNode) == pValue)
        return;
    // In single selection the old selection goes first. The scan starts at 1 to skip the root and
    // stops as soon as the count reaches 0.
    if (pValue && !fMultiSelect)
        for (uint32_t slot = 1; slot < fNodes.size() && fSelectedCount > 0; ++slot)
            if (Node(slot).Has(fSelected))
                SetSelectedFlag(slot, false);
    SetSelectedFlag(pNode.Slot(), pValue);
    SelectionDone(pNode);
}

void TVirtualTreeModel::ClearSelection()
{
    if (fSelectionLocked || fSelectedCount == 0)
        return;
    for (uint32_t slot = 1; slot < fNodes.size() && fSelectedCount > 0; ++slot)
        if (Node(slot).Has(fSelected))
            SetSelectedFlag(slot, false);
    SelectionDone({});
}

void TVirtualTreeModel::SelectAll(bool pVisibleOnly)
{
    if (fSelectionLocked || !fMultiSelect)
        return;
    if (pVisibleOnly) {
        EnsureRows();
        for (const uint32_t slot : fRows)
            SetSelectedFlag(slot, true);
    } else {
        // Set up front because the flags are written directly here, past SetSelectedFlag; the
        // observer would otherwise not hear of them, and the count must be set by hand below.
        fPendingAllSelection = true;
        for (TNode& node : fNodes)
            if (node.Has(fUsed) && !node.Has(fSelected))
                node.Set(fSelected, true);
        // The loop covers slot 0 as well. The root is no node of the tree, so it must not stay
        // selected when the count is set to fTotalCount.
        Node(0).Set(fSelected, false);
        fSelectedCount = fTotalCount;
    }
    SelectionDone({});
}

void TVirtualTreeModel::InvertSelection(bool pVisibleOnly)
{
    if (fSelectionLocked || !fMultiSelect)
        return;
    if (pVisibleOnly) {
        EnsureRows();
        for (const uint32_t slot : fRows)
            SetSelectedFlag(slot, !Node(slot).Has(fSelected));
    } else {
        fPendingAllSelection = true;
        for (uint32_t slot = 1; slot < fNodes.size(); ++slot)
            if (TNode& node = Node(slot); node.Has(fUsed))
                node.fFlags ^= fSelected;
        // Every used node was flipped, so the counts swap: of 10 nodes with 3 selected, 7 are
        // selected now.
        fSelectedCount = fTotalCount - fSelectedCount;
    }
    SelectionDone({});
}

void TVirtualTreeModel::SetRowRangeSelected(uint32_t pFirst, uint32_t pLast, bool pValue)
{
    if (fSelectionLocked)
        return;
    EnsureRows();
    if (fRows.empty() || pFirst > pLast)
        return;
    // With 10 rows, a range of 8 to 20 becomes 8 to 9, and one that starts at 10 or later selects
    // nothing. The test for empty rows must come first, as size() - 1 would wrap. Rows outside the
    // range keep their state.
    pLast = std::min<uint32_t>(pLast, static_cast<uint32_t>(fRows.size() - 1));
    for (uint32_t row = pFirst; row <= pLast; ++row)
        SetSelectedFlag(fRows[row], pValue);
    SelectionDone({});
}

void TVirtualTreeModel::SetMultiSelect(bool pValue)
{
    fMultiSelect = pValue;
    if (!pValue && fSelectedCount > 1) {
        // One node survives: the focused one if it is selected, else the first selected in tree
        // order.
        const TVirtualNode keep = Selected(fFocused) ? fFocused : GetFirstSelected();
        for (uint32_t slot = 1; slot < fNodes.size(); ++slot)
            if (slot != keep.Slot() && Node(slot).Has(fSelected))
                SetSelectedFlag(slot, false);
        SelectionDone({});
    }
}

void TVirtualTreeModel::SetAlwaysSelectNode(bool pValue)
{
    fAlwaysSelectNode = pValue;
    // The node is not chosen here; Deliver does that, at once or at the outermost EndUpdate.
    if (pValue && fSelectedCount == 0)
        SelectionDone({});
}

void TVirtualTreeModel::SetFocusedNode(TVirtualNode pNode)
{
    if (pNode)
        At(pNode);
    if (fFocused == pNode)
        return;
    fFocused = pNode;
    // Deliver passes on fFocused as it is then, so several moves inside one update reach the
    // observer as one call with the last node.
    fPendingFocus = true;
    Deliver();
}

void TVirtualTreeModel::SelectionDone(TVirtualNode pChanged)
{
    // Merges changes until OnChange can be raised: A and A again stay A, while A and then B become
    // an empty handle, which stays empty whatever follows.
    if (!fPendingChange)
        fPendingChangeNode = pChanged;
    else if (fPendingChangeNode != pChanged)
        fPendingChangeNode = {};
    fPendingChange = true;
    Deliver();
}

// ----- Updates and delivery -----

void TVirtualTreeModel::BeginUpdate()
{
    ++fUpdateCount;
    if (OnUpdating)
        OnUpdating(fUpdateCount == 1 ? TUpdateState::usBegin : TUpdateState::usUpdate);
}

void TVirtualTreeModel::EndUpdate()
{
    // A surplus call is ignored, as the unsigned count would wrap and block every later delivery.
    if (fUpdateCount == 0)
        return;
    --fUpdateCount;
    if (fUpdateCount > 0) {
        if (OnUpdating)
            OnUpdating(TUpdateState::usUpdate);
        return;
    }
    // The count is already 0 here, so this delivers everything collected, and the observer is up
    // to date before OnUpdating hears usEnd.
    Deliver();
    if (OnUpdating)
        OnUpdating(TUpdateState::usEnd);
}

void TVirtualTreeModel::NodeChanged(TVirtualNode pNode)
{
    if (fUpdateCount > 0 || !fObserver) {
        // Inside an update single nodes are not remembered: any number of them becomes one repaint
        // of every row.
        fPendingRepaint = fPendingRepaint || fUpdateCount > 0;
        return;
    }
    fObserver->NodeChanged(pNode);
}

void TVirtualTreeModel::Deliver()
{
    // The flag keeps a handler called from below from starting a nested delivery. What such a
    // handler changes is only marked as pending; steps further down still pick it up, the rest
    // waits for the next Deliver.
    if (fUpdateCount > 0 || fInSelectionDone)
        return;
    fInSelectionDone = true;
    TScopeGuard done([this] { fInSelectionDone = false; });
    // A change that left nothing selected selects the focused node, or the first row.
    if (fAlwaysSelectNode && fSelectedCount == 0 && !fSelectionLocked && fTotalCount > 0) {
        // A focused node without a row is passed over for row 0. If every node is hidden there is
        // no row either, and nothing is selected. This comes before the observer calls so that
        // they already report the new selection.
        TVirtualNode node = fFocused && RowOf(fFocused) != cNoRow ? fFocused : NodeAtRow(0);
        if (node) {
            SetSelectedFlag(node.Slot(), true);
            if (!fFocused) {
                fFocused = node;
                fPendingFocus = true;
            }
            fPendingChange = true;
            fPendingChangeNode = node;
        }
    }
    if (fObserver) {
        if (fPendingRows) {
            EnsureRows();
            // RowsChanged makes the observer re-read rows and selection, so the smaller notices
            // are dropped. They are cleared before the call, or changes made during it would be
            // lost.
            fPendingRows = fPendingAppend = false;
            fPendingRepaint = false;
            fPendingAllSelection = false;
            fPendingSelection.clear();
            fObserver->RowsChanged(false);
        } else if (fPendingAppend) {
            fPendingAppend = false;
            fObserver->RowsChanged(true);
        }
        if (fPendingAllSelection || !fPendingSelection.empty()) {
            const bool all = fPendingAllSelection;
            // Moved into a local, because the observer gets a span over it and may change the
            // selection meanwhile, which appends to fPendingSelection.
            const std::vector<TVirtualNode> nodes = std::move(fPendingSelection);
            fPendingAllSelection = false;
            fPendingSelection.clear();
            fObserver->SelectionChanged(nodes, all);
        }
        if (fPendingRepaint) {
            fPendingRepaint = false;
            fObserver->NodeChanged({});
        }
        if (fPendingFocus) {
            fPendingFocus = false;
            fObserver->FocusChanged(fFocused);
        }
    } else {
        // With nobody to tell, the notices are dropped, but fRowsValid is untouched, so stale rows
        // are still rebuilt on demand.
        fPendingRows = fPendingAppend = fPendingRepaint = fPendingFocus = fPendingAllSelection = false;
        fPendingSelection.clear();
    }
    if (fPendingChange) {
        fPendingChange = false;
        const TVirtualNode node = std::exchange(fPendingChangeNode, {});
        // The node may have been deleted since it was noted, for instance within the same update;
        // OnChange then gets an empty handle.
        if (OnChange)
            OnChange(IsValid(node) ? node : TVirtualNode());
    }
}

} // namespace zub
