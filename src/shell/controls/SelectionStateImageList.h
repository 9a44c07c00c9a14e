// The state images of the shell lists' and trees' tri-state check boxes: one 16 x 16 image per selection state, in
// the order of TZubSelectionState, so that a row's state image index is its state.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/WidgetTypes.h"

namespace zub {

class TZubSelectionStateImageList : public TImageList {
public:
    /// Empty, disabled empty box, tick, empty box, disabled tick; drawn in the current visual style.
    TZubSelectionStateImageList();

    /// The views set it to their own colour after creating the list.
    TColor BkColor() const noexcept { return fBkColor; }
    void SetBkColor(TColor pColor);

    /// A new 16 x 16 bitmap of 32 bits per pixel holding one check box, drawn on the transparent colour; the caller
    /// owns it. pHot matters only to the visual style.
    static TGdiObjectHandle DrawCheckImage(bool pChecked, bool pHot, bool pDisabled);
    /// The colour around the box in DrawCheckImage's bitmaps.
    static COLORREF TransparentColor() noexcept;

private:
    TColor fBkColor = cColorDefault;
};

} // namespace zub
