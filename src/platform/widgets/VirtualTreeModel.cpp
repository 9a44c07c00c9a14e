#include "platform/widgets/VirtualTreeModel.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"

namespace zub {

namespace {
constexpr uint32_t cNone = 0;
/// Above this many single changes the observer is told to re-read the whole selection.
constexpr size_t cMaxPendingSelection = 64;
} // namespace

enum TVirtualTreeModel::TFlag : uint16_t {
    fUsed = 1 << 0,
    fExpanded = 1 << 1,
    fSelected = 1 << 2,
    fHasChildren = 1 << 3,
    fHidden = 1 << 4,
    cCheckTypeShift = 5,  // two bits
    cCheckStateShift = 7, // two bits
};

/// 40 bytes; the slot of a node never changes while it lives. Slot 0 is the invisible root.
struct TVirtualTreeModel::TNode {
    void* fData;
    uint32_t fParent;
    uint32_t fFirstChild;
    uint32_t fLastChild;
    uint32_t fNext; ///< next sibling; the next free slot while the slot is free
    uint32_t fPrevious;
    uint32_t fChildCount;
    uint32_t fRow;
    uint16_t fLevel;
    uint16_t fFlags;

    bool Has(uint16_t pFlag) const noexcept { return (fFlags & pFlag) != 0; }
    void Set(uint16_t pFlag, bool pValue) noexcept { fFlags = pValue ? (fFlags | pFlag) : (fFlags & ~pFlag); }
    unsigned Bits(unsigned pShift) const noexcept { return (fFlags >> pShift) & 3u; }
    void SetBits(unsigned pShift, unsigned pValue) noexcept
    {
        fFlags = static_cast<uint16_t>((fFlags & ~(3u << pShift)) | ((pValue & 3u) << pShift));
    }
};
struct TNodeSizeCheck {
    static_assert(sizeof(void*) != 8 || sizeof(TVirtualTreeModel::TNode) == 40);
};

TVirtualTreeModel::TVirtualTreeModel()
{
    fNodes.push_back(TNode{nullptr, cNone, cNone, cNone, cNone, cNone, 0, cNoRow, 0, uint16_t(fUsed | fExpanded)});
}

TVirtualTreeModel::~TVirtualTreeModel()
{
    // The owners of the data objects free them in OnFreeNode, also when the tree goes with its nodes.
    fObserver = nullptr;
    OnChange = nullptr;
    OnUpdating = nullptr;
    try {
        while (Node(0).fLastChild != cNone)
            FreeSubtree(Node(0).fLastChild);
    } catch (...) {
        // A destructor must not throw; what the handler did not free stays unfreed.
    }
}

size_t TVirtualTreeModel::BytesPerNode() noexcept
{
    return sizeof(TNode) + sizeof(uint32_t);
}

// ----- Slots -----

inline TVirtualTreeModel::TNode& TVirtualTreeModel::Node(uint32_t pSlot)
{
    return fNodes[pSlot];
}

inline const TVirtualTreeModel::TNode& TVirtualTreeModel::Node(uint32_t pSlot) const
{
    return fNodes[pSlot];
}

TVirtualTreeModel::TNode& TVirtualTreeModel::At(TVirtualNode pNode)
{
    if (!IsValid(pNode))
        throw EListError(L"The tree node is not valid.");
    return fNodes[pNode.Slot()];
}

const TVirtualTreeModel::TNode& TVirtualTreeModel::At(TVirtualNode pNode) const
{
    if (!IsValid(pNode))
        throw EListError(L"The tree node is not valid.");
    return fNodes[pNode.Slot()];
}

bool TVirtualTreeModel::IsValid(TVirtualNode pNode) const noexcept
{
    return pNode && pNode.Slot() < fNodes.size() && fNodes[pNode.Slot()].Has(fUsed);
}

uint32_t TVirtualTreeModel::Allocate(void* pData)
{
    uint32_t slot = fFreeList;
    if (slot != cNone) {
        fFreeList = Node(slot).fNext;
    } else {
        if (fNodes.size() >= UINT32_MAX - 1)
            throw EListError(L"The tree cannot hold more nodes.");
        slot = static_cast<uint32_t>(fNodes.size());
        fNodes.emplace_back();
    }
    Node(slot) = TNode{pData, cNone, cNone, cNone, cNone, cNone, 0, cNoRow, 0, fUsed};
    ++fTotalCount;
    return slot;
}

void TVirtualTreeModel::Link(uint32_t pParent, uint32_t pSlot, bool pFirst)
{
    TNode& parent = Node(pParent);
    TNode& node = Node(pSlot);
    node.fParent = pParent;
    node.fLevel = pParent == cNone ? 0 : static_cast<uint16_t>(parent.fLevel + 1);
    if (pFirst) {
        node.fNext = parent.fFirstChild;
        if (parent.fFirstChild != cNone)
            Node(parent.fFirstChild).fPrevious = pSlot;
        else
            parent.fLastChild = pSlot;
        parent.fFirstChild = pSlot;
    } else {
        node.fPrevious = parent.fLastChild;
        if (parent.fLastChild != cNone)
            Node(parent.fLastChild).fNext = pSlot;
        else
            parent.fFirstChild = pSlot;
        parent.fLastChild = pSlot;
    }
    ++parent.fChildCount;
}

void TVirtualTreeModel::Unlink(uint32_t pSlot)
{
    TNode& node = Node(pSlot);
    TNode& parent = Node(node.fParent);
    if (node.fPrevious != cNone)
        Node(node.fPrevious).fNext = node.fNext;
    else
        parent.fFirstChild = node.fNext;
    if (node.fNext != cNone)
        Node(node.fNext).fPrevious = node.fPrevious;
    else
        parent.fLastChild = node.fPrevious;
    --parent.fChildCount;
    node.fParent = node.fNext = node.fPrevious = cNone;
}

// ----- Structure -----

TVirtualNode TVirtualTreeModel::AddChild(TVirtualNode pParent, void* pData)
{
    const uint32_t parent = Slot(pParent);
    if (pParent)
        At(pParent);
    const uint32_t slot = Allocate(pData);
    Link(parent, slot, false);
    // The common case, rows appended at the end of what is shown, keeps the rows valid without a rebuild.
    bool appendsRow = fRowsValid && ShownUnder(parent);
    for (uint32_t s = parent; appendsRow && s != cNone; s = Node(s).fParent)
        appendsRow = Node(s).fNext == cNone;
    if (appendsRow) {
        Node(slot).fRow = static_cast<uint32_t>(fRows.size());
        fRows.push_back(slot);
        fPendingAppend = true;
        Deliver();
    } else if (ShownUnder(parent)) {
        RowsDirty();
    } else if (parent != cNone) {
        // A collapsed parent's expander may appear.
        NodeChanged(pParent);
    }
    return TVirtualNode(slot);
}

TVirtualNode TVirtualTreeModel::InsertFirstChild(TVirtualNode pParent, void* pData)
{
    if (pParent)
        At(pParent);
    const uint32_t slot = Allocate(pData);
    Link(Slot(pParent), slot, true);
    RowsDirty();
    return TVirtualNode(slot);
}

void TVirtualTreeModel::FreeSubtree(uint32_t pSlot)
{
    while (Node(pSlot).fLastChild != cNone)
        FreeSubtree(Node(pSlot).fLastChild);
    // The node is still linked while its owner frees the data, so walks from it still work.
    if (OnFreeNode)
        OnFreeNode(TVirtualNode(pSlot));
    TNode& node = Node(pSlot);
    if (node.Has(fSelected)) {
        --fSelectedCount;
        fPendingAllSelection = true;
    }
    if (fFocused.Slot() == pSlot) {
        fFocused = {};
        fPendingFocus = true;
    }
    Unlink(pSlot);
    node.fFlags = 0;
    node.fData = nullptr;
    node.fNext = fFreeList;
    fFreeList = pSlot;
    --fTotalCount;
}

void TVirtualTreeModel::DeleteNode(TVirtualNode pNode)
{
    At(pNode);
    const bool shown = RowOf(pNode) != cNoRow;
    const bool wasSelected = fSelectedCount > 0;
    const TVirtualNode parent = GetParent(pNode);
    FreeSubtree(pNode.Slot());
    if (shown)
        RowsDirty();
    else if (parent)
        NodeChanged(parent);
    if (wasSelected && fPendingAllSelection)
        SelectionDone({});
}

void TVirtualTreeModel::DeleteChildren(TVirtualNode pNode)
{
    const uint32_t slot = Slot(pNode);
    if (pNode)
        At(pNode);
    if (Node(slot).fFirstChild == cNone)
        return;
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    while (Node(slot).fLastChild != cNone)
        FreeSubtree(Node(slot).fLastChild);
    Node(slot).Set(fHasChildren, false);
    RowsDirty();
    if (fPendingAllSelection)
        SelectionDone({});
}

void TVirtualTreeModel::DeleteSelectedNodes()
{
    if (fSelectedCount == 0)
        return;
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    uint32_t slot = Node(0).fFirstChild;
    while (slot != cNone && fSelectedCount > 0) {
        if (Node(slot).Has(fSelected)) {
            const uint32_t next = GetNextNoChild(TVirtualNode(slot)).Slot();
            FreeSubtree(slot);
            slot = next;
        } else {
            slot = GetNext(TVirtualNode(slot)).Slot();
        }
    }
    RowsDirty();
    SelectionDone({});
}

void TVirtualTreeModel::Clear()
{
    if (fTotalCount == 0)
        return;
    BeginUpdate();
    TScopeGuard end([this] { EndUpdate(); });
    while (Node(0).fLastChild != cNone)
        FreeSubtree(Node(0).fLastChild);
    // Give a large tree's memory back.
    fNodes.resize(1);
    fNodes.shrink_to_fit();
    fFreeList = cNone;
    fRows.clear();
    fRows.shrink_to_fit();
    RowsDirty();
    SelectionDone({});
}

void* TVirtualTreeModel::GetNodeData(TVirtualNode pNode) const
{
    return pNode ? At(pNode).fData : nullptr;
}

void TVirtualTreeModel::SetNodeData(TVirtualNode pNode, void* pData)
{
    At(pNode).fData = pData;
}

// ----- Walks -----

TVirtualNode TVirtualTreeModel::GetFirst() const noexcept
{
    return TVirtualNode(Node(0).fFirstChild);
}

TVirtualNode TVirtualTreeModel::GetLast() const noexcept
{
    uint32_t slot = Node(0).fLastChild;
    while (slot != cNone && Node(slot).fLastChild != cNone)
        slot = Node(slot).fLastChild;
    return TVirtualNode(slot);
}

TVirtualNode TVirtualTreeModel::GetNext(TVirtualNode pNode) const noexcept
{
    if (!IsValid(pNode))
        return {};
    if (const uint32_t child = Node(pNode.Slot()).fFirstChild; child != cNone)
        return TVirtualNode(child);
    return GetNextNoChild(pNode);
}

TVirtualNode TVirtualTreeModel::GetNextNoChild(TVirtualNode pNode) const noexcept
{
    if (!IsValid(pNode))
        return {};
    for (uint32_t slot = pNode.Slot(); slot != cNone; slot = Node(slot).fParent)
        if (Node(slot).fNext != cNone)
            return TVirtualNode(Node(slot).fNext);
    return {};
}

TVirtualNode TVirtualTreeModel::GetPrevious(TVirtualNode pNode) const noexcept
{
    if (!IsValid(pNode))
        return {};
    const TNode& node = Node(pNode.Slot());
    if (node.fPrevious == cNone)
        return TVirtualNode(node.fParent);
    uint32_t slot = node.fPrevious;
    while (Node(slot).fLastChild != cNone)
        slot = Node(slot).fLastChild;
    return TVirtualNode(slot);
}

TVirtualNode TVirtualTreeModel::GetParent(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) ? TVirtualNode(Node(pNode.Slot()).fParent) : TVirtualNode();
}

TVirtualNode TVirtualTreeModel::GetFirstChild(TVirtualNode pNode) const noexcept
{
    return pNode && !IsValid(pNode) ? TVirtualNode() : TVirtualNode(Node(Slot(pNode)).fFirstChild);
}

TVirtualNode TVirtualTreeModel::GetLastChild(TVirtualNode pNode) const noexcept
{
    return pNode && !IsValid(pNode) ? TVirtualNode() : TVirtualNode(Node(Slot(pNode)).fLastChild);
}

TVirtualNode TVirtualTreeModel::GetNextSibling(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) ? TVirtualNode(Node(pNode.Slot()).fNext) : TVirtualNode();
}

TVirtualNode TVirtualTreeModel::GetPreviousSibling(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) ? TVirtualNode(Node(pNode.Slot()).fPrevious) : TVirtualNode();
}

TVirtualNode TVirtualTreeModel::GetFirstSelected() const noexcept
{
    if (fSelectedCount == 0)
        return {};
    TVirtualNode node = GetFirst();
    while (node && !Node(node.Slot()).Has(fSelected))
        node = GetNext(node);
    return node;
}

TVirtualNode TVirtualTreeModel::GetNextSelected(TVirtualNode pNode) const noexcept
{
    TVirtualNode node = GetNext(pNode);
    while (node && !Node(node.Slot()).Has(fSelected))
        node = GetNext(node);
    return node;
}

std::vector<TVirtualNode> TVirtualTreeModel::GetSelectedNodes() const
{
    std::vector<TVirtualNode> nodes;
    nodes.reserve(fSelectedCount);
    for (TVirtualNode node = GetFirst(); node && nodes.size() < fSelectedCount; node = GetNext(node))
        if (Node(node.Slot()).Has(fSelected))
            nodes.push_back(node);
    return nodes;
}

unsigned TVirtualTreeModel::GetNodeLevel(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) ? Node(pNode.Slot()).fLevel : 0;
}

uint32_t TVirtualTreeModel::GetIndex(TVirtualNode pNode) const noexcept
{
    uint32_t index = 0;
    for (TVirtualNode node = GetPreviousSibling(pNode); node; node = GetPreviousSibling(node))
        ++index;
    return index;
}

uint32_t TVirtualTreeModel::RootNodeCount() const noexcept
{
    return Node(0).fChildCount;
}

uint32_t TVirtualTreeModel::ChildCount(TVirtualNode pNode) const noexcept
{
    return pNode && !IsValid(pNode) ? 0 : Node(Slot(pNode)).fChildCount;
}

// ----- Rows -----

bool TVirtualTreeModel::ShownUnder(uint32_t pParent) const noexcept
{
    // The children of pParent have rows when pParent and all its ancestors are expanded and none is hidden.
    for (uint32_t slot = pParent; slot != cNone; slot = Node(slot).fParent)
        if (!Node(slot).Has(fExpanded) || Node(slot).Has(fHidden))
            return false;
    return true;
}

void TVirtualTreeModel::RowsDirty()
{
    fRowsValid = false;
    fPendingRows = true;
    Deliver();
}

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
            node.fRow = cNoRow;
        }
        if (descend) {
            slot = node.fFirstChild;
            continue;
        }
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
    return row < fRows.size() && fRows[row] == pNode.Slot() ? row : cNoRow;
}

std::vector<TRowRun> TVirtualTreeModel::SelectedRuns() const
{
    std::vector<TRowRun> runs;
    if (fSelectedCount == 0)
        return runs;
    EnsureRows();
    const auto count = static_cast<uint32_t>(fRows.size());
    for (uint32_t row = 0; row < count;) {
        if (!Node(fRows[row]).Has(fSelected)) {
            ++row;
            continue;
        }
        const uint32_t first = row;
        while (row < count && Node(fRows[row]).Has(fSelected))
            ++row;
        runs.push_back({first, row - first});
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
    if (const auto& veto = pExpanded ? OnExpanding : OnCollapsing)
        veto(pNode, allowed);
    if (!allowed)
        return false;
    TNode& after = At(pNode); // the handler may have added children
    if (pExpanded && after.fChildCount == 0) {
        // Said to have children, but none came.
        after.Set(fHasChildren, false);
        NodeChanged(pNode);
        return false;
    }
    after.Set(fExpanded, pExpanded);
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
    if (node.Has(fHidden) == !pValue)
        return;
    node.Set(fHidden, !pValue);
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
    node.SetBits(cCheckStateShift, static_cast<unsigned>(pValue));
    NodeChanged(pNode);
    if (OnChecked)
        OnChecked(pNode);
}

// ----- Selection -----

bool TVirtualTreeModel::Selected(TVirtualNode pNode) const noexcept
{
    return IsValid(pNode) && Node(pNode.Slot()).Has(fSelected);
}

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
    if (fPendingSelection.size() >= cMaxPendingSelection) {
        fPendingAllSelection = true;
        fPendingSelection.clear();
    } else {
        fPendingSelection.push_back(TVirtualNode(pSlot));
    }
}

void TVirtualTreeModel::SetSelected(TVirtualNode pNode, bool pValue)
{
    At(pNode);
    if (fSelectionLocked || Selected(pNode) == pValue)
        return;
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
        fPendingAllSelection = true;
        for (TNode& node : fNodes)
            if (node.Has(fUsed) && !node.Has(fSelected))
                node.Set(fSelected, true);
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
    pLast = std::min<uint32_t>(pLast, static_cast<uint32_t>(fRows.size() - 1));
    for (uint32_t row = pFirst; row <= pLast; ++row)
        SetSelectedFlag(fRows[row], pValue);
    SelectionDone({});
}

void TVirtualTreeModel::SetMultiSelect(bool pValue)
{
    fMultiSelect = pValue;
    if (!pValue && fSelectedCount > 1) {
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
    if (pValue)
        SelectionDone({});
}

void TVirtualTreeModel::SetFocusedNode(TVirtualNode pNode)
{
    if (pNode)
        At(pNode);
    if (fFocused == pNode)
        return;
    fFocused = pNode;
    fPendingFocus = true;
    Deliver();
}

void TVirtualTreeModel::SelectionDone(TVirtualNode pChanged)
{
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
    if (fUpdateCount == 0)
        return;
    --fUpdateCount;
    if (fUpdateCount > 0) {
        if (OnUpdating)
            OnUpdating(TUpdateState::usUpdate);
        return;
    }
    Deliver();
    if (OnUpdating)
        OnUpdating(TUpdateState::usEnd);
}

void TVirtualTreeModel::NodeChanged(TVirtualNode pNode)
{
    if (fUpdateCount > 0 || !fObserver) {
        fPendingRepaint = fPendingRepaint || fUpdateCount > 0;
        return;
    }
    fObserver->NodeChanged(pNode);
}

void TVirtualTreeModel::Deliver()
{
    if (fUpdateCount > 0 || fInSelectionDone)
        return;
    fInSelectionDone = true;
    TScopeGuard done([this] { fInSelectionDone = false; });
    // A change that left nothing selected selects the focused node, or the first row.
    if (fAlwaysSelectNode && fSelectedCount == 0 && !fSelectionLocked && fTotalCount > 0) {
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
        fPendingRows = fPendingAppend = fPendingRepaint = fPendingFocus = fPendingAllSelection = false;
        fPendingSelection.clear();
    }
    if (fPendingChange) {
        fPendingChange = false;
        const TVirtualNode node = std::exchange(fPendingChangeNode, {});
        if (OnChange)
            OnChange(IsValid(node) ? node : TVirtualNode());
    }
}

// ----- Sorting -----

void TVirtualTreeModel::SortChildren(uint32_t pParent, int pColumn, TSortDirection pDirection, bool pRecursive)
{
    TNode& parent = Node(pParent);
    if (parent.fChildCount > 1) {
        std::vector<uint32_t> children;
        children.reserve(parent.fChildCount);
        for (uint32_t slot = parent.fFirstChild; slot != cNone; slot = Node(slot).fNext)
            children.push_back(slot);
        const bool descending = pDirection == TSortDirection::sdDescending;
        std::stable_sort(children.begin(), children.end(), [&](uint32_t a, uint32_t b) {
            const int result = OnCompareNodes(TVirtualNode(a), TVirtualNode(b), pColumn);
            return descending ? result > 0 : result < 0;
        });
        uint32_t previous = cNone;
        for (const uint32_t slot : children) {
            Node(slot).fPrevious = previous;
            if (previous != cNone)
                Node(previous).fNext = slot;
            previous = slot;
        }
        Node(previous).fNext = cNone;
        Node(pParent).fFirstChild = children.front();
        Node(pParent).fLastChild = children.back();
    }
    if (pRecursive)
        for (uint32_t slot = Node(pParent).fFirstChild; slot != cNone; slot = Node(slot).fNext)
            if (Node(slot).fChildCount > 0)
                SortChildren(slot, pColumn, pDirection, true);
}

void TVirtualTreeModel::Sort(TVirtualNode pNode, int pColumn, TSortDirection pDirection)
{
    if (pNode)
        At(pNode);
    if (!OnCompareNodes)
        return;
    SortChildren(Slot(pNode), pColumn, pDirection, false);
    if (ShownUnder(Slot(pNode)))
        RowsDirty();
}

void TVirtualTreeModel::SortTree(int pColumn, TSortDirection pDirection)
{
    if (!OnCompareNodes)
        return;
    SortChildren(0, pColumn, pDirection, true);
    RowsDirty();
}

} // namespace zub
