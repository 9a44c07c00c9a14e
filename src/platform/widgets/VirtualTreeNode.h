// The node record of a virtual tree model and the flags it carries, shared by the model's own sources only.
#pragma once

#include "platform/widgets/VirtualTreeModel.h"

namespace zub {

/// The slot of no node: the end of a sibling chain, the parent of the invisible root.
inline constexpr uint32_t cNone = 0;
/// Above this many single changes the observer is told to re-read the whole selection.
inline constexpr size_t cMaxPendingSelection = 64;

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

inline TVirtualTreeModel::TNode& TVirtualTreeModel::Node(uint32_t pSlot)
{
    return fNodes[pSlot];
}

inline const TVirtualTreeModel::TNode& TVirtualTreeModel::Node(uint32_t pSlot) const
{
    return fNodes[pSlot];
}

} // namespace zub
