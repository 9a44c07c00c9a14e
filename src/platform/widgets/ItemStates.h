// The image states that a list view's rows and a tree view's nodes share: overlay and state images, and the cut
// and drop-highlight looks. Both controls use the same state bits for them, so one set of accessors serves both;
// the item class gives State(mask) and SetState(state, mask) and befriends this base.
#pragma once

#include <algorithm>

namespace zub {

template <class TItem>
class TItemStates {
public:
    /// 1-based overlay image of the image list, 0 = none.
    int OverlayIndex() const { return static_cast<int>((Self().State(cOverlayMask) & cOverlayMask) >> 8); }
    void SetOverlayIndex(int pIndex) { Self().SetState(INDEXTOOVERLAYMASK(std::clamp(pIndex, 0, 15)), cOverlayMask); }
    /// 1-based state image, 0 = none.
    int StateIndex() const { return static_cast<int>((Self().State(cStateImageMask) & cStateImageMask) >> 12); }
    void SetStateIndex(int pIndex)
    {
        Self().SetState(INDEXTOSTATEIMAGEMASK(std::clamp(pIndex, 0, 15)), cStateImageMask);
    }
    bool Cut() const { return Self().State(cCut) != 0; }
    void SetCut(bool pValue) { Self().SetState(pValue ? cCut : 0, cCut); }
    bool DropTarget() const { return Self().State(cDropHighlighted) != 0; }
    void SetDropTarget(bool pValue) { Self().SetState(pValue ? cDropHighlighted : 0, cDropHighlighted); }

protected:
    ~TItemStates() = default;

private:
    static constexpr UINT cOverlayMask = LVIS_OVERLAYMASK;
    static constexpr UINT cStateImageMask = LVIS_STATEIMAGEMASK;
    static constexpr UINT cCut = LVIS_CUT;
    static constexpr UINT cDropHighlighted = LVIS_DROPHILITED;
    static_assert(cOverlayMask == TVIS_OVERLAYMASK && cStateImageMask == TVIS_STATEIMAGEMASK && cCut == TVIS_CUT &&
                  cDropHighlighted == TVIS_DROPHILITED);

    const TItem& Self() const { return static_cast<const TItem&>(*this); }
    TItem& Self() { return static_cast<TItem&>(*this); }
};

} // namespace zub
