/*
 * Keeps a tree of nodes in one vector, fNodes, where nodes refer to each other by slot number and
 * slot 0 is the root that callers never get as a node. Adding takes a slot, links it under its
 * parent and then updates fRows, the list of shown rows, either by appending to it or by marking
 * it dirty. Deleting runs the other way: children first, then the owner's OnFreeNode, then the
 * slot goes on a free list for reuse. Walks follow the links and ignore what is collapsed. Sorting
 * only relinks siblings, so a node keeps its slot and its data.
 */
#include "platform/widgets/VirtualTreeModel.h"

#include "platform/widgets/VirtualTreeNode.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace zub {

TVirtualTreeModel::TVirtualTreeModel()
{
    // The root is made like any other node, but it is in use and expanded from the start, so
    // top-level nodes have a parent to link to. It is not counted in fTotalCount.
    fNodes.push_back(TNode{nullptr, cNone, cNone, cNone, cNone, cNone, 0, cNoRow, 0, uint16_t(fUsed | fExpanded)});
}

TVirtualTreeModel::~TVirtualTreeModel()
{
    // The owners of the data objects free them in OnFreeNode, also when the tree goes with its nodes.
    fObserver = nullptr;
    OnChange = nullptr;
    OnUpdating = nullptr;
    try {
        // FreeSubtree unlinks the node it is given, so each pass finds a new last child until the
        // root has none.
        while (Node(0).fLastChild != cNone)
            FreeSubtree(Node(0).fLastChild);
    } catch (...) {
        // A destructor must not throw; what the handler did not free stays unfreed.
    }
}

// A node costs its TNode and one slot number for its row. Spare capacity of the vectors is not
// included.
size_t TVirtualTreeModel::BytesPerNode() noexcept
{
    return sizeof(TNode) + sizeof(uint32_t);
}

// ----- Slots -----

TVirtualTreeModel::TNode& TVirtualTreeModel::At(TVirtualNode pNode)
{
    if (!IsValid(pNode))
        throw EListError(L"The tree node is not valid.");
    // The reference points into fNodes, so it must not be kept across anything that may add a
    // node: growth of the vector moves all nodes.
    return fNodes[pNode.Slot()];
}

const TVirtualTreeModel::TNode& TVirtualTreeModel::At(TVirtualNode pNode) const
{
    if (!IsValid(pNode))
        throw EListError(L"The tree node is not valid.");
    return fNodes[pNode.Slot()];
}

// Tells whether the slot is in use, not whether it still holds the same node: once Allocate reuses
// a freed slot, a TVirtualNode kept from before names the new node. Whoever stores nodes has to
// drop them in OnFreeNode.
bool TVirtualTreeModel::IsValid(TVirtualNode pNode) const noexcept
{
    return pNode && pNode.Slot() < fNodes.size() && fNodes[pNode.Slot()].Has(fUsed);
}

// Takes the most recently freed slot, or else a new one at the end of fNodes. The node comes back
// unlinked, and Link has to follow before anything walks the tree.
uint32_t TVirtualTreeModel::Allocate(void* pData)
{
    uint32_t slot = fFreeList;
    if (slot != cNone) {
        // Free slots are chained through fNext, the same field that links siblings while a node is
        // in use.
        fFreeList = Node(slot).fNext;
    } else {
        if (fNodes.size() >= UINT32_MAX - 1)
            throw EListError(L"The tree cannot hold more nodes.");
        slot = static_cast<uint32_t>(fNodes.size());
        fNodes.emplace_back();
    }
    // The whole node is overwritten, so a reused slot keeps no flags, row or links of its former
    // node.
    Node(slot) = TNode{pData, cNone, cNone, cNone, cNone, cNone, 0, cNoRow, 0, fUsed};
    ++fTotalCount;
    return slot;
}

// Expects a slot fresh from Allocate: only one of fPrevious and fNext is written here, the other
// must already be cNone. The parent has to be linked first, since the level is derived from the
// parent's.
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

// Closes the gap between the neighbours; at either end of the list it is the parent's first or
// last child that moves instead. The slot itself is not released, which FreeSubtree does
// afterwards.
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
    // Called only for its check: a parent that is not valid throws before a slot is taken.
    if (pParent)
        At(pParent);
    const uint32_t slot = Allocate(pData);
    Link(parent, slot, false);
    ChildrenLinked(parent, slot);
    return TVirtualNode(slot);
}

// Adds all nodes as last children in the order of pData, with a single update of the rows at the
// end. pNodes may be empty; otherwise it must have one place for each node, and receives them in
// the same order.
void TVirtualTreeModel::AddChildren(TVirtualNode pParent, std::span<void* const> pData, std::span<TVirtualNode> pNodes)
{
    const uint32_t parent = Slot(pParent);
    if (pParent)
        At(pParent);
    if (!pNodes.empty() && pNodes.size() != pData.size())
        throw EListError(L"The tree was given a wrong number of places for new nodes.");
    if (pData.empty())
        return;
    if (fNodes.size() + pData.size() >= UINT32_MAX - 1)
        throw EListError(L"The tree cannot hold more nodes.");
    // Grows by at least half, because reserving just what is needed could move all nodes on every
    // small batch. With 1000 nodes in a full capacity of 1000, adding 10 reserves 1500, not 1010.
    const auto grow = [count = pData.size()](auto& pVector) {
        const size_t needed = pVector.size() + count;
        if (needed > pVector.capacity())
            pVector.reserve(std::max(needed, pVector.capacity() + pVector.capacity() / 2));
    };
    grow(fNodes);
    grow(fRows);
    uint32_t first = cNone;
    for (size_t index = 0; index < pData.size(); ++index) {
        const uint32_t slot = Allocate(pData[index]);
        Link(parent, slot, false);
        if (first == cNone)
            first = slot;
        if (!pNodes.empty())
            pNodes[index] = TVirtualNode(slot);
    }
    ChildrenLinked(parent, first);
}

void TVirtualTreeModel::Reserve(size_t pCount)
{
    if (fNodes.size() + pCount >= UINT32_MAX - 1)
        throw EListError(L"The tree cannot hold more nodes.");
    fNodes.reserve(fNodes.size() + pCount);
    if (fRowsValid)
        fRows.reserve(fRows.size() + pCount);
}

// Brings the rows up to date after nodes from pFirst to the end of the sibling list were linked
// under pParent. They are new, so they have no children of their own and one row each.
void TVirtualTreeModel::ChildrenLinked(uint32_t pParent, uint32_t pFirst)
{
    // The common case, rows appended at the end of what is shown, keeps the rows valid without a rebuild.
    bool appendsRows = fRowsValid && ShownUnder(pParent);
    // New rows come last only if neither the parent nor any ancestor has a sibling after it. With
    // top-level nodes A and B, a child added to an expanded B can be appended, but one added to A
    // belongs before B and needs a rebuild.
    for (uint32_t s = pParent; appendsRows && s != cNone; s = Node(s).fParent)
        appendsRows = Node(s).fNext == cNone;
    if (appendsRows) {
        for (uint32_t slot = pFirst; slot != cNone; slot = Node(slot).fNext) {
            Node(slot).fRow = static_cast<uint32_t>(fRows.size());
            fRows.push_back(slot);
        }
        fPendingAppend = true;
        Deliver();
    } else if (ShownUnder(pParent)) {
        RowsDirty();
    } else if (pParent != cNone) {
        // A collapsed parent's expander may appear.
        NodeChanged(TVirtualNode(pParent));
    }
}

TVirtualNode TVirtualTreeModel::InsertFirstChild(TVirtualNode pParent, void* pData)
{
    if (pParent)
        At(pParent);
    const uint32_t slot = Allocate(pData);
    Link(Slot(pParent), slot, true);
    // A node put in front moves the rows after it, so there is no shortcut like the one for
    // appending.
    RowsDirty();
    return TVirtualNode(slot);
}

// Frees the children from the last to the first, then the node, so OnFreeNode sees a node only
// after all its descendants are gone. It only records changes of selection and focus; the callers
// mark rows dirty and report the selection. The recursion goes as deep as the tree.
void TVirtualTreeModel::FreeSubtree(uint32_t pSlot)
{
    while (Node(pSlot).fLastChild != cNone)
        FreeSubtree(Node(pSlot).fLastChild);
    // The node is still linked while its owner frees the data, so walks from it still work.
    if (OnFreeNode)
        OnFreeNode(TVirtualNode(pSlot));
    // Taken after the handler has run, since a handler that adds nodes may move fNodes.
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
    // Without fUsed the node is no longer valid, and from here fNext belongs to the free list,
    // which is why Unlink has to come first.
    node.fFlags = 0;
    node.fData = nullptr;
    node.fNext = fFreeList;
    fFreeList = pSlot;
    --fTotalCount;
}

void TVirtualTreeModel::DeleteNode(TVirtualNode pNode)
{
    const TNode& node = At(pNode);
    // Asked of the flags, not of the rows: those are rebuilt only when next read, so that deleting many nodes one by
    // one inside an update stays linear.
    const bool shown = !node.Has(fHidden) && ShownUnder(node.fParent);
    const bool wasSelected = fSelectedCount > 0;
    // Like the two values above, the parent is read before the node is freed, as FreeSubtree
    // clears the flags and the links.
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
    // The guard ends the update also when OnFreeNode throws.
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
            // The next node is found before the slot is freed, and past its descendants, because
            // they go with it whether selected or not. If A is selected and has the child A1 and
            // the sibling B, A and A1 are freed and the walk goes on at B.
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
    // Give a large tree's memory back, unless it is kept for the next nodes.
    fNodes.resize(1);
    // The free list runs through slots that were just cut off; keeping it would make Allocate hand
    // out slots beyond the end of fNodes.
    fFreeList = cNone;
    fRows.clear();
    if (!fKeepsMemory) {
        fNodes.shrink_to_fit();
        fRows.shrink_to_fit();
    }
    RowsDirty();
    SelectionDone({});
}

void* TVirtualTreeModel::GetNodeData(TVirtualNode pNode) const
{
    // An empty node gives null, but one that is no longer valid throws.
    return pNode ? At(pNode).fData : nullptr;
}

void TVirtualTreeModel::SetNodeData(TVirtualNode pNode, void* pData)
{
    // The former data is only replaced: OnFreeNode is not called for it.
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

// Walks the tree depth first, parents before children, also into collapsed nodes. With A holding
// A1 and A2, followed by B, the order is A, A1, A2, B.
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
    // Climbs until a level has a next sibling: from A2 above, which has none, to A, whose next
    // sibling is B.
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
    // The exact reverse of GetNext: a first child comes right after its parent, any other node
    // after the deepest last descendant of its previous sibling.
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
    // An empty node asks for the top level. One that is not valid gives an empty result, so that a
    // deleted node is not mistaken for the root.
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

// Returns a copy in tree order, so the caller may change the selection or expand nodes while going
// through it. The walk stops once fSelectedCount nodes are found.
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

// Counts the siblings before the node, so asking it for every child of a large parent takes
// quadratic time. A node that is not valid gives 0, as a first child does.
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

// ----- Sorting -----

bool TVirtualTreeModel::SortByKeys(std::vector<uint32_t>& pChildren, int pColumn, bool pDescending)
{
    if (!OnGetSortKey)
        return false;
    struct TKeyed {
        TSortKey Key;
        uint32_t Slot;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(pChildren.size());
    bool texts = false;
    for (const uint32_t slot : pChildren) {
        TKeyed& entry = keyed.emplace_back(TKeyed{{}, slot});
        if (!OnGetSortKey(TVirtualNode(slot), pColumn, entry.Key))
            return false;
        texts = texts || entry.Key.Text;
    }
    if (texts && !OnCompareSortTexts)
        return false;
    // The number decides first, the text only between equal numbers. If either key has no text,
    // the two count as equal and keep their order.
    const auto compare = [this](const TSortKey& pFirst, const TSortKey& pSecond) {
        if (pFirst.Number != pSecond.Number)
            return pFirst.Number < pSecond.Number ? -1 : 1;
        return pFirst.Text && pSecond.Text ? OnCompareSortTexts(pFirst.Text, pSecond.Text) : 0;
    };
    const auto before = [&](const TKeyed& pFirst, const TKeyed& pSecond) {
        const int result = compare(pFirst.Key, pSecond.Key);
        // Descending swaps the test instead of reversing the result, so equal keys keep their
        // former order in both directions: 5a, 3b, 5c becomes 5a, 5c, 3b.
        return pDescending ? result > 0 : result < 0;
    };
    // Many keys are sorted in parts on several threads and merged, each merge keeping the left part's equal keys
    // first, so that the order is the one stable sort's.
    constexpr size_t cKeysPerPart = 16384;
    // At most four parts, and no more than the processor has threads; hardware_concurrency may
    // return 0, hence the 1. 20000 keys stay in one part, 50000 make three, with bounds 0, 16666,
    // 33333 and 50000.
    const size_t parts = std::min<size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 4, std::max<size_t>(1, keyed.size() / cKeysPerPart)});
    std::vector<size_t> bounds;
    for (size_t part = 0; part <= parts; ++part)
        bounds.push_back(keyed.size() * part / parts);
    {
        std::vector<std::exception_ptr> failures(parts);
        std::vector<std::jthread> helpers;
        // Runs on several threads at once, so OnCompareSortTexts must bear concurrent calls. An
        // exception that left a helper thread would end the program, so it is stored and thrown
        // again by the calling thread.
        const auto sortPart = [&](size_t pPart) {
            try {
                std::stable_sort(keyed.begin() + bounds[pPart], keyed.begin() + bounds[pPart + 1], before);
            } catch (...) {
                failures[pPart] = std::current_exception();
            }
        };
        for (size_t part = 1; part < parts; ++part)
            helpers.emplace_back(sortPart, part);
        sortPart(0);
        // Destroying the jthreads joins them; only then are the failures complete and the parts
        // ready to merge.
        helpers.clear();
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
    }
    // Merges neighbours in rounds of doubling width. With three parts, the first round joins 0 and
    // 1 and leaves 2 alone, the second joins that result with 2; std::min keeps the end within
    // bounds.
    for (size_t width = 1; width < parts; width *= 2)
        for (size_t part = 0; part + width < parts; part += 2 * width)
            std::inplace_merge(keyed.begin() + bounds[part], keyed.begin() + bounds[part + width],
                               keyed.begin() + bounds[std::min(part + 2 * width, parts)], before);
    for (size_t i = 0; i < keyed.size(); ++i)
        pChildren[i] = keyed[i].Slot;
    return true;
}

void TVirtualTreeModel::SortChildren(uint32_t pParent, int pColumn, TSortDirection pDirection, bool pRecursive)
{
    TNode& parent = Node(pParent);
    if (parent.fChildCount > 1) {
        std::vector<uint32_t> children;
        children.reserve(parent.fChildCount);
        for (uint32_t slot = parent.fFirstChild; slot != cNone; slot = Node(slot).fNext)
            children.push_back(slot);
        const bool descending = pDirection == TSortDirection::sdDescending;
        if (!SortByKeys(children, pColumn, descending))
            std::stable_sort(children.begin(), children.end(), [&](uint32_t a, uint32_t b) {
                const int result = OnCompareNodes(TVirtualNode(a), TVirtualNode(b), pColumn);
                return descending ? result > 0 : result < 0;
            });
        // Only the order of the siblings changes, so parent, level and child count stay as they
        // are.
        uint32_t previous = cNone;
        for (const uint32_t slot : children) {
            Node(slot).fPrevious = previous;
            if (previous != cNone)
                Node(previous).fNext = slot;
            previous = slot;
        }
        // The new last child may still point to its old neighbour: if A, B, C becomes C, A, B,
        // then B would lead back to C and a walk would never end.
        Node(previous).fNext = cNone;
        Node(pParent).fFirstChild = children.front();
        Node(pParent).fLastChild = children.back();
    }
    // Goes by the links, not the rows, so collapsed branches are sorted too.
    if (pRecursive)
        for (uint32_t slot = Node(pParent).fFirstChild; slot != cNone; slot = Node(slot).fNext)
            if (Node(slot).fChildCount > 0)
                SortChildren(slot, pColumn, pDirection, true);
}

void TVirtualTreeModel::Sort(TVirtualNode pNode, int pColumn, TSortDirection pDirection)
{
    if (pNode)
        At(pNode);
    // Needed even when sort keys are supplied, because SortChildren falls back to it without a
    // further check.
    if (!OnCompareNodes)
        return;
    SortChildren(Slot(pNode), pColumn, pDirection, false);
    // Sorts the direct children only; if they are not shown, no row changes place and the rows
    // stay valid.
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
