// The nodes, the visible rows and the selection of a virtual tree, kept apart from any window, so that a million rows
// cost little memory and every operation can be checked without a control.
#pragma once

#include "platform/runtime/EnumInfo.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zub {

/// A stable handle on one node of a TVirtualTreeModel. It stays valid until its node is deleted; an empty handle
/// means "no node". Four bytes, so callers can keep as many as they like.
class TVirtualNode {
public:
    constexpr TVirtualNode() noexcept = default;
    constexpr explicit TVirtualNode(uint32_t pSlot) noexcept : fSlot(pSlot) {}
    constexpr uint32_t Slot() const noexcept { return fSlot; }
    constexpr explicit operator bool() const noexcept { return fSlot != 0; }
    friend constexpr bool operator==(TVirtualNode, TVirtualNode) noexcept = default;

private:
    uint32_t fSlot = 0;
};

enum class TCheckType : uint8_t { ctNone, ctCheckBox, ctTriStateCheckBox };
enum class TCheckState : uint8_t { csUncheckedNormal, csCheckedNormal, csMixedNormal };
enum class TSortDirection : uint8_t { sdAscending, sdDescending };
ZUB_ENUM_INFO(TSortDirection, sdAscending, sdDescending)
/// usBegin at the outermost BeginUpdate, usEnd at the outermost EndUpdate, usUpdate at the nested ones.
enum class TUpdateState : uint8_t { usBegin, usUpdate, usEnd };

/// What a model tells the view that shows it. Outside an update every change is told at once; inside one they are
/// collected and told at the outermost EndUpdate.
class IVirtualTreeObserver {
public:
    /// Rows were added, removed, reordered, expanded or collapsed: the row count and the selection must be re-read.
    /// pAppendedOnly: rows were only added at the end, unselected, and all other rows stayed as they were.
    virtual void RowsChanged(bool pAppendedOnly) = 0;
    /// The selection of these nodes changed; pAll means of more than a few, so the whole selection must be re-read.
    virtual void SelectionChanged(std::span<const TVirtualNode> pNodes, bool pAll) = 0;
    /// The look of one node changed (text, check state); an empty handle means every row.
    virtual void NodeChanged(TVirtualNode pNode) = 0;
    /// The focused node changed.
    virtual void FocusChanged(TVirtualNode pNode) = 0;

protected:
    ~IVirtualTreeObserver() = default;
};

/// A contiguous range of rows [First, First + Count) that are all selected.
struct TRowRun {
    uint32_t First;
    uint32_t Count;
    friend bool operator==(const TRowRun&, const TRowRun&) = default;
};

/// A tree of nodes with one data pointer each, the vector of rows that an expanded view shows, and the selection.
/// The model does not own the data objects: OnFreeNode is raised for each node before it goes, so that its owner can
/// free the data. Main thread only.
class TVirtualTreeModel {
public:
    using TNodeEvent = std::function<void(TVirtualNode)>;
    using TVetoEvent = std::function<void(TVirtualNode, bool& pAllowed)>;
    /// Negative, zero or positive as pFirst sorts before, with or after pSecond in ascending order of pColumn.
    using TCompareEvent = std::function<int(TVirtualNode pFirst, TVirtualNode pSecond, int pColumn)>;
    using TUpdatingEvent = std::function<void(TUpdateState)>;

    static constexpr uint32_t cNoRow = UINT32_MAX;

    TVirtualTreeModel();
    /// Raises OnFreeNode for every node that is left.
    ~TVirtualTreeModel();
    TVirtualTreeModel(const TVirtualTreeModel&) = delete;
    TVirtualTreeModel& operator=(const TVirtualTreeModel&) = delete;

    void SetObserver(IVirtualTreeObserver* pObserver) noexcept { fObserver = pObserver; }
    /// What one shown node costs: its slot and its entry in the rows.
    static size_t BytesPerNode() noexcept;

    // Structure
    /// Appends a node as the last child of pParent (the top level for an empty handle).
    TVirtualNode AddChild(TVirtualNode pParent, void* pData = nullptr);
    /// Appends one node for each of pData as the last children of pParent, in order, as many AddChild calls would,
    /// but with one growth of the node storage for them all. pNodes, when given, must be as long as pData and
    /// receives the new nodes. EListError, before anything changes, for a bad parent or too many nodes.
    void AddChildren(TVirtualNode pParent, std::span<void* const> pData, std::span<TVirtualNode> pNodes = {});
    /// Makes room for pCount more nodes and their rows, so that adding them grows nothing further. Without it each
    /// AddChildren grows by at least half, which keeps adding in batches linear.
    void Reserve(size_t pCount);
    /// Inserts a node as the first child of pParent.
    TVirtualNode InsertFirstChild(TVirtualNode pParent, void* pData = nullptr);
    /// Deletes the node and its subtree; OnFreeNode is raised for each, children first.
    void DeleteNode(TVirtualNode pNode);
    void DeleteChildren(TVirtualNode pNode);
    /// Deletes every selected node (with its subtree) in one pass over the tree.
    void DeleteSelectedNodes();
    /// Deletes all nodes, raising OnFreeNode for each.
    void Clear();
    /// Whether Clear keeps the memory of the nodes for the next ones, which then need no fresh memory: for a tree
    /// that is emptied to be filled again at once, as a list of search results. Off by default.
    bool KeepsMemory() const noexcept { return fKeepsMemory; }
    void SetKeepsMemory(bool pValue) noexcept { fKeepsMemory = pValue; }
    bool IsValid(TVirtualNode pNode) const noexcept;

    void* GetNodeData(TVirtualNode pNode) const;
    void SetNodeData(TVirtualNode pNode, void* pData);
    template <class T>
    T* Data(TVirtualNode pNode) const
    {
        return static_cast<T*>(GetNodeData(pNode));
    }

    // Walks. Tree order is depth first, parents before children.
    TVirtualNode GetFirst() const noexcept;
    TVirtualNode GetLast() const noexcept;
    TVirtualNode GetNext(TVirtualNode pNode) const noexcept;
    TVirtualNode GetPrevious(TVirtualNode pNode) const noexcept;
    /// The next node in tree order that does not lie in pNode's subtree.
    TVirtualNode GetNextNoChild(TVirtualNode pNode) const noexcept;
    TVirtualNode GetParent(TVirtualNode pNode) const noexcept;
    TVirtualNode GetFirstChild(TVirtualNode pNode) const noexcept;
    TVirtualNode GetLastChild(TVirtualNode pNode) const noexcept;
    TVirtualNode GetNextSibling(TVirtualNode pNode) const noexcept;
    TVirtualNode GetPreviousSibling(TVirtualNode pNode) const noexcept;
    TVirtualNode GetFirstSelected() const noexcept;
    TVirtualNode GetNextSelected(TVirtualNode pNode) const noexcept;
    /// The selected nodes in tree order.
    std::vector<TVirtualNode> GetSelectedNodes() const;
    /// 0 for a top-level node.
    unsigned GetNodeLevel(TVirtualNode pNode) const noexcept;
    /// pNode's position among its siblings.
    uint32_t GetIndex(TVirtualNode pNode) const noexcept;

    // Counts
    uint32_t TotalCount() const noexcept { return fTotalCount; }
    uint32_t RootNodeCount() const noexcept;
    uint32_t ChildCount(TVirtualNode pNode) const noexcept;
    uint32_t SelectedCount() const noexcept { return fSelectedCount; }

    // Rows: the nodes whose ancestors are all expanded and that are not hidden, in tree order.
    uint32_t RowCount() const;
    TVirtualNode NodeAtRow(uint32_t pRow) const;
    /// cNoRow when the node is not shown.
    uint32_t RowOf(TVirtualNode pNode) const;
    /// The selected rows as runs, in row order.
    std::vector<TRowRun> SelectedRuns() const;

    // Flags
    bool Expanded(TVirtualNode pNode) const noexcept;
    /// Asks OnExpanding or OnCollapsing first; answers whether the node now has the wanted state.
    bool SetExpanded(TVirtualNode pNode, bool pExpanded);
    void ToggleNode(TVirtualNode pNode) { SetExpanded(pNode, !Expanded(pNode)); }
    /// Expands pNode's subtree (the whole tree for an empty handle).
    void FullExpand(TVirtualNode pNode = {});
    void FullCollapse(TVirtualNode pNode = {});
    /// A node that has children, or was told it has some that are not added yet.
    bool HasChildren(TVirtualNode pNode) const noexcept;
    void SetHasChildren(TVirtualNode pNode, bool pValue);
    bool IsVisible(TVirtualNode pNode) const noexcept;
    /// A hidden node and its subtree have no rows.
    void SetVisible(TVirtualNode pNode, bool pValue);

    TCheckType CheckType(TVirtualNode pNode) const noexcept;
    void SetCheckType(TVirtualNode pNode, TCheckType pValue);
    TCheckState CheckState(TVirtualNode pNode) const noexcept;
    /// Raises OnChecked when the state really changes.
    void SetCheckState(TVirtualNode pNode, TCheckState pValue);

    // Selection
    bool Selected(TVirtualNode pNode) const noexcept;
    void SetSelected(TVirtualNode pNode, bool pValue);
    void ClearSelection();
    /// Every node, or only those that have rows.
    void SelectAll(bool pVisibleOnly = false);
    void InvertSelection(bool pVisibleOnly = false);
    /// Makes exactly the rows [pFirst, pLast] selected or unselected, as the view reports a range.
    void SetRowRangeSelected(uint32_t pFirst, uint32_t pLast, bool pValue);
    bool MultiSelect() const noexcept { return fMultiSelect; }
    void SetMultiSelect(bool pValue);
    /// While locked, nothing changes the selection.
    bool SelectionLocked() const noexcept { return fSelectionLocked; }
    void SetSelectionLocked(bool pValue) noexcept { fSelectionLocked = pValue; }
    /// After every change that leaves nothing selected, the focused node (else the first row) is selected again.
    bool AlwaysSelectNode() const noexcept { return fAlwaysSelectNode; }
    void SetAlwaysSelectNode(bool pValue);
    TVirtualNode FocusedNode() const noexcept { return fFocused; }
    void SetFocusedNode(TVirtualNode pNode);

    // Updates
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const noexcept { return fUpdateCount > 0; }

    // Sorting, by OnCompareNodes; stable, so equal nodes keep their order.
    /// Sorts pNode's children (the top level for an empty handle).
    void Sort(TVirtualNode pNode, int pColumn, TSortDirection pDirection);
    /// Sorts the children of every node.
    void SortTree(int pColumn, TSortDirection pDirection);

    TNodeEvent OnFreeNode;
    TVetoEvent OnExpanding;
    TVetoEvent OnCollapsing;
    TNodeEvent OnExpanded;
    TNodeEvent OnCollapsed;
    TNodeEvent OnChecked;
    TCompareEvent OnCompareNodes;
    /// A node's key for a sort by a column, when the column has keys: nodes are then ordered by Number, and nodes
    /// of an equal Number by OnCompareSortTexts of their Texts where both have one. Each node is asked once per
    /// sort, which spares the calls of OnCompareNodes; where any sibling answers false, OnCompareNodes orders them.
    /// OnCompareSortTexts is called on several threads at once for many siblings: it must touch no shared state.
    struct TSortKey {
        int64_t Number = 0;
        /// Null-terminated; it stays where it is until the sort has ended.
        const wchar_t* Text = nullptr;
    };
    std::function<bool(TVirtualNode pNode, int pColumn, TSortKey& pKey)> OnGetSortKey;
    std::function<int(const wchar_t* pFirst, const wchar_t* pSecond)> OnCompareSortTexts;
    TUpdatingEvent OnUpdating;
    /// After the selection changed: the node that changed, or an empty handle for a change of many.
    TNodeEvent OnChange;

private:
    struct TNode;
    enum TFlag : uint16_t;
    friend struct TNodeSizeCheck;

    TNode& At(TVirtualNode pNode);
    const TNode& At(TVirtualNode pNode) const;
    TNode& Node(uint32_t pSlot);
    const TNode& Node(uint32_t pSlot) const;
    uint32_t Slot(TVirtualNode pNode) const noexcept { return pNode ? pNode.Slot() : 0; }
    uint32_t Allocate(void* pData);
    /// After new last children of pParent were linked, pFirst the first of them: their rows are appended where
    /// they come after every row shown, else the rows are rebuilt when next asked for.
    void ChildrenLinked(uint32_t pParent, uint32_t pFirst);
    void Link(uint32_t pParent, uint32_t pSlot, bool pFirst);
    void Unlink(uint32_t pSlot);
    void FreeSubtree(uint32_t pSlot);
    bool ShownUnder(uint32_t pParent) const noexcept;
    void RowsDirty();
    void NodeChanged(TVirtualNode pNode);
    void EnsureRows() const;
    void SelectionDirty(uint32_t pSlot);
    void SetSelectedFlag(uint32_t pSlot, bool pValue);
    void SelectionDone(TVirtualNode pChanged);
    void Deliver();
    void SortChildren(uint32_t pParent, int pColumn, TSortDirection pDirection, bool pRecursive);
    /// Orders pChildren by OnGetSortKey; false, leaving them as they are, where a node has no key.
    bool SortByKeys(std::vector<uint32_t>& pChildren, int pColumn, bool pDescending);

    std::vector<TNode> fNodes;
    uint32_t fFreeList = 0;
    uint32_t fTotalCount = 0;
    uint32_t fSelectedCount = 0;
    TVirtualNode fFocused;
    mutable std::vector<uint32_t> fRows;
    mutable bool fRowsValid = true;
    unsigned fUpdateCount = 0;
    bool fMultiSelect = true;
    bool fSelectionLocked = false;
    bool fAlwaysSelectNode = false;
    bool fKeepsMemory = false;
    bool fInSelectionDone = false;
    // Changes waiting for the observer.
    bool fPendingRows = false;
    bool fPendingAppend = false;
    bool fPendingAllSelection = false;
    std::vector<TVirtualNode> fPendingSelection;
    bool fPendingRepaint = false;
    bool fPendingFocus = false;
    bool fPendingChange = false;
    TVirtualNode fPendingChangeNode;
    IVirtualTreeObserver* fObserver = nullptr;
};

} // namespace zub
