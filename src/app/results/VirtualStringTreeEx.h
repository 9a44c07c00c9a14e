// The result tree's behaviour on top of the virtual tree: a master check box in the header that mirrors and sets the
// check state of all nodes, a tinted sort column, multi-node expanding and collapsing with the arrow keys, full
// expansion with a progress display that can be cancelled, a sort entry point that follows the header, and an
// accessible name derived from the component name.
#pragma once

#include "foundation/files/ProgressControl.h"
#include "platform/widgets/VirtualStringTree.h"

#include <functional>
#include <string>

namespace zub {

/// Main thread only. The tree owns its model's OnChecked, OnChange and OnUpdating events; its users take the
/// tree's events of the same names, which are raised after the tree's own handling.
class TVirtualStringTreeEx : public TVirtualStringTree {
public:
    static constexpr std::wstring_view cClassName = L"TVirtualStringTreeEx";

    TVirtualStringTreeEx();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// Optional display for full and multi-node expansion; not owned.
    IZubProgressControl* ProgressDialog() const noexcept { return fProgressDialog; }
    void SetProgressDialog(IZubProgressControl* pValue) noexcept { fProgressDialog = pValue; }
    /// The total a full expansion shows; 0 means the tree's total node count.
    int ProgressMax() const noexcept { return fProgressMax; }
    void SetProgressMax(int pValue) noexcept { fProgressMax = pValue; }

    bool IsNodeSelected() const noexcept { return Model().SelectedCount() > 0; }
    /// Nodes whose check state is unchecked, over all nodes.
    uint32_t UnCheckedCount() const;
    uint32_t UnSelectedCount() const noexcept { return Model().TotalCount() - Model().SelectedCount(); }

    /// Some node has children and is not expanded.
    bool HasNonExpandedItems() const;
    /// Expands every ancestor of pNode inside one update.
    void ExpandTo(TVirtualNode pNode);
    /// Selects the node (the rest of the selection stays), focuses it and scrolls it into view.
    void SelectNodeSecure(TVirtualNode pNode);
    /// With a node, sorts its children by the header's sort column and direction; without one the whole tree,
    /// except inside an update while the tree sorts itself (AutoSort).
    void SortTree(TVirtualNode pNode, bool pDoInit = true);
    void SortTree() { SortTree({}, true); }
    void SortTree(int pColumn, TSortDirection pDirection) { Model().SortTree(pColumn, pDirection); }
    /// Inverts the selection of all nodes, not only of those shown; nothing while locked or single-select.
    void InvertSelection();
    /// Expands pNode's subtree (the whole tree for an empty handle), showing ProgressDialog when there is one; a
    /// cancel stops the walk and leaves the nodes handled so far expanded.
    void FullExpand(TVirtualNode pNode = {});
    /// Every selected node expanded or collapsed, with the progress display; what the arrow keys do for several.
    void ExpandOrCollapseSelected(bool pExpand);
    /// The tree sorts itself after its updates (the pack's automatic sort): SortTree then leaves the whole tree
    /// alone inside an update.
    bool AutoSort() const noexcept { return fAutoSort; }
    void SetAutoSort(bool pValue) noexcept { fAutoSort = pValue; }
    void BeginUpdate() { Model().BeginUpdate(); }
    /// The model's EndUpdate; the master check box then takes the common check state of all nodes.
    void EndUpdate() { Model().EndUpdate(); }

    void SetShowMasterCheckbox(bool pValue);
    /// Unchecked without a node, else the state of the first node unless another one differs: then mixed.
    TCheckState CommonCheckState() const;
    /// Every node (or every selected node), in tree order, under the hourglass.
    void SetCheckStateForAll(TCheckState pState, bool pSelectedOnly = false);

    /// The sort column is tinted; takes effect at the next change of the sort column.
    bool ColorizeSortColumn() const noexcept { return fColorizeSortColumn; }
    void SetColorizeSortColumn(bool pValue) noexcept { fColorizeSortColumn = pValue; }
    /// Moves the tint from the previous sort column to the new one.
    void SetSortColumn(int pColumn);
    /// The widths fitted under the hourglass.
    void AutoFitColumns(int pColumn = cNoColumn);
    /// The drop effect of the last accepted drag-over answer, 0 after a refused one.
    DWORD LastDropEffect() const noexcept { return fLastDropEffect; }

    /// A component name as screen readers say it: "_" becomes a blank, and a blank goes between a lower-case letter
    /// and a following capital ("SearchResultListView" is "Search Result List View").
    static std::wstring AccessibleNameOf(std::wstring_view pComponentName);

    std::function<void(TVirtualNode)> OnChecked;
    std::function<void(TVirtualNode)> OnChange;
    std::function<void(TUpdateState)> OnUpdating;
    /// Raised after the master check box took a click on it.
    std::function<void(const THeaderHitInfo&)> OnHeaderClick;
    /// A drag over the list and its drop. The drag that entered with the right button down is a right-button drag
    /// (one flag for all lists, kept after the drop). For any other drag the left button is added to the key state;
    /// the drop of a right-button drag allows copy, move and link.
    std::function<void(TDragOverInfo&)> OnDragOver;
    std::function<void(TDragOverInfo&)> OnDragDrop;
    /// Around every sort of SortTree, so that the comparison's owner can read each node's key once.
    std::function<void(int pColumn)> OnBeforeSort;
    std::function<void()> OnAfterSort;

protected:
    void WndProc(TMessage& pMessage) override;
    bool KeyDown(WORD& pKey, TShiftState pShift) override;

private:
    void SetStoredSortColumn(int pColumn) override { SetSortColumn(pColumn); }
    void TakeCheck(TVirtualNode pNode);
    void TakeChange(TVirtualNode pNode);
    void TakeUpdating(TUpdateState pState);
    void TakeHeaderClick(const THeaderHitInfo& pInfo);
    void TakeDragOver(TDragOverInfo& pInfo);
    void TakeDragDrop(TDragOverInfo& pInfo);

    IZubProgressControl* fProgressDialog = nullptr;
    int fProgressMax = 0;
    bool fColorizeSortColumn = true;
    bool fAutoSort = false;
    DWORD fLastDropEffect = 0;
};

} // namespace zub
