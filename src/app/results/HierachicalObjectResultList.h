// The result tree as a list of data objects: every node carries one data object of a result row, a small handle on
// one node gives navigation, check states and moving between lists, and IterateItems walks the nodes of a mark state
// safely against the visited procedure deleting nodes.
#pragma once

#include "app/results/VirtualStringTreeEx.h"
#include "enumerators/HierarchicalObject.h"

#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace zub {

class THierachicalObjectResultList;
class TResultListItemIterator;

enum class TMarkState : uint8_t { ms_None, ms_Checked, ms_Selected, ms_UnChecked, ms_UnSelected };
enum class THierachicalState : uint8_t { hsAllNodes, hsLeafsOnly, hsNonLeafsOnly };

/// A handle on one node of a result list, or on none. Copies are cheap; a handle outlives its node only as a value
/// that no longer names it (IsValid), also when a later node took the node's slot. Made on the main thread.
class TResultListItem {
public:
    // Not "= default": clang 14, which clang-tidy runs on, then refuses the "= {}" default arguments below.
    TResultListItem() noexcept {}
    TResultListItem(THierachicalObjectResultList* pList, TVirtualNode pNode) noexcept;

    TVirtualNode Node() const noexcept { return fNode; }
    operator TVirtualNode() const noexcept { return fNode; }
    friend bool operator==(const TResultListItem& pLeft, const TResultListItem& pRight) noexcept
    {
        return pLeft.fNode == pRight.fNode && pLeft.fList == pRight.fList && pLeft.fSerial == pRight.fSerial;
    }

    /// It refers to a node.
    bool Assigned() const noexcept { return static_cast<bool>(fNode); }
    /// It refers to a node that still exists in its list.
    bool IsValid() const noexcept;
    /// The list of the node; none without a node.
    THierachicalObjectResultList* List() const noexcept { return fList; }
    /// The parent item; empty for a top-level node or without a node.
    TResultListItem Parent() const;
    /// The check state is exactly checked.
    bool Checked() const;
    /// Gives the node a check box when it has none, checks or unchecks it, and updates the parent's state.
    void SetChecked(bool pValue) const;
    bool Selected() const;
    bool HasChildren() const;
    uint32_t ChildCount() const;
    /// The node's data object; none without a node.
    TBaseHierarchicalObjectData* FileDataFromNode() const;

    /// Moves the item to pList as a new child of pParent (top level for an empty one) carrying pObject; with pList
    /// null it only leaves its present list. The old node is deleted on the main thread: at once there, else
    /// queued, and then only when it still exists and still carries its object.
    void AddToResultList(THierachicalObjectResultList* pList, TBaseHierarchicalObjectData* pObject,
                         TResultListItem pParent = {});
    /// Forgets the node, which stays in its list.
    void DetachFromResultList() noexcept { *this = {}; }
    /// Forgets the node and deletes it from its list.
    void Remove();

    TResultListItem GetFirstChild(TMarkState pMarkState) const;
    TResultListItem GetNextSibling(TMarkState pMarkState) const;
    /// The next node in tree order, at any depth, that matches the mark state; EUnknownEnumException for a mark
    /// state outside the enumeration.
    TResultListItem GetNext(TMarkState pMarkState) const;
    uint32_t GetChildCount(TMarkState pMarkState) const;
    /// A node with children becomes a three-state box: checked or unchecked when all children are, else mixed.
    void UpdateCheckState() const;
    /// Repaints the node.
    void Invalidate() const;

    /// The children, all of them, for a range-for.
    TResultListItemIterator begin() const;
    TResultListItemIterator end() const noexcept;

private:
    THierachicalObjectResultList* fList = nullptr;
    TVirtualNode fNode;
    /// The list's number of the node, which no later node in the same slot has.
    uint32_t fSerial = 0;
};

/// Walks siblings from a first child.
class TResultListItemIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TResultListItem;
    using difference_type = std::ptrdiff_t;
    using pointer = const TResultListItem*;
    using reference = const TResultListItem&;
    TResultListItemIterator() noexcept = default;
    explicit TResultListItemIterator(TResultListItem pCurrent) noexcept : fCurrent(pCurrent) {}
    const TResultListItem& operator*() const noexcept { return fCurrent; }
    TResultListItemIterator& operator++()
    {
        fCurrent = fCurrent.GetNextSibling(TMarkState::ms_None);
        return *this;
    }
    bool operator==(const TResultListItemIterator& pOther) const noexcept { return fCurrent == pOther.fCurrent; }

private:
    TResultListItem fCurrent;
};

inline TResultListItemIterator TResultListItem::begin() const
{
    return TResultListItemIterator(GetFirstChild(TMarkState::ms_None));
}

inline TResultListItemIterator TResultListItem::end() const noexcept
{
    return TResultListItemIterator();
}

/// Main thread only, but for the deletion that AddToResultList may request from another thread. The list does not
/// own the data objects: its owner frees them in OnFreeNode.
class THierachicalObjectResultList : public TVirtualStringTreeEx {
public:
    static constexpr std::wstring_view cClassName = L"THierachicalObjectResultList";
    using TItemProcedure = std::function<void(TResultListItem pItem)>;

    THierachicalObjectResultList();
    ~THierachicalObjectResultList() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// The object in the node's data; none for an empty handle.
    TBaseHierarchicalObjectData* GetHierachicalObject(TVirtualNode pNode) const;
    TResultListItem GetResultListItem(TVirtualNode pNode) noexcept { return {this, pNode}; }
    /// The first selected node's object; none without a selection.
    TBaseHierarchicalObjectData* GetFirstSelectedObject() const;
    /// The object of the node at a client point; none where there is no node.
    TBaseHierarchicalObjectData* GetObjectAt(int pX, int pY) const;
    /// Appends a top-level node (or a child of pParent) carrying pObject.
    TResultListItem Add(TBaseHierarchicalObjectData* pObject, TResultListItem pParent = {});
    /// Appends a node for each of pObjects, in order, as Add would, with one growth of the tree for them all.
    /// Nothing is added when the tree refuses them.
    void Add(std::span<TBaseHierarchicalObjectData* const> pObjects, TResultListItem pParent = {});
    /// Makes room for pCount more nodes, so that adding them grows nothing further.
    void Reserve(size_t pCount);
    /// Deletes every node; the control shows no rows.
    void Clear()
    {
        Model().Clear();
        ReleaseRowCount();
    }

    /// Calls pProcedureToCall for each node of the mark state in tree order, stepping pProgressBar (a silent one
    /// without); a cancelled display ends the walk. The procedure may delete the node it is given or the next one.
    void IterateItems(const TItemProcedure& pProcedureToCall, TMarkState pMarkState = TMarkState::ms_None,
                      THierachicalState pLeafNodesOnly = THierachicalState::hsAllNodes,
                      IZubProgressControl* pProgressBar = nullptr);

    /// Raised for each node before it goes, after the list's own handling; frees the node's object.
    std::function<void(TResultListItem pItem)> OnFreeNode;

    /// The number the list gave the node when it was added; 0 for one added past the list or gone.
    uint32_t SerialOf(TVirtualNode pNode) const noexcept
    {
        return pNode.Slot() < fSerials.size() ? fSerials[pNode.Slot()] : 0;
    }

private:
    void TakeFreeNode(TVirtualNode pNode);
    /// Gives the node a number that no earlier node in its slot had.
    void Number(TVirtualNode pNode);

    TVirtualNode fNextItemForIterateItems;
    /// By node slot: four bytes a row, so that a handle can tell its node from a later one in the same slot.
    std::vector<uint32_t> fSerials;
    uint32_t fLastSerial = 0;
};

} // namespace zub
