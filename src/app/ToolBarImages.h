// The images of the main window's actions and menus: icons of our own drawing, whose sources are the SVG files of
// res/icons, drawn here at the size that suits the window's resolution so that they stay crisp at every scale, and
// the image list that holds them, which draws disabled images greyed from their own colours.
#pragma once

#include "platform/widgets/ImageList.h"
#include "platform/widgets/Picture.h"
#include "platform/widgets/WidgetTypes.h"

namespace zub {

/// A 32-bit list draws a disabled image greyed (ILS_SATURATE) over its background and blend colours.
class TZubImageList : public TImageList {
public:
    using TImageList::TImageList;

    /// cColorNone draws transparently, cColorDefault in the list's own colour.
    TColor BkColor() const noexcept { return fBkColor; }
    void SetBkColor(TColor pColor) noexcept { fBkColor = pColor; }
    TColor BlendColor() const noexcept { return fBlendColor; }
    void SetBlendColor(TColor pColor) noexcept { fBlendColor = pColor; }

    void Draw(HDC pDc, int pX, int pY, int pIndex, bool pEnabled = true, UINT pStyle = ILD_NORMAL) const override;

private:
    TColor fBkColor = cColorNone;
    TColor fBlendColor = cColorDefault;
};

/// The icons in the order of the image list; res/icons/order.txt names them in the same order.
enum class TToolBarImage : int {
    Save,
    CopyList,
    Print,
    PrintSetup,
    Exit,
    Copy,
    Cut,
    SelectAll,
    InvertSelection,
    Refresh,
    Rescan,
    SortOff,
    SortOn,
    FilesOff,
    FilesOn,
    FoldersOff,
    FoldersOn,
    FilterOff,
    FilterOn,
    OpenFolder,
    CopyPath,
    Rename,
    Help,
    Update,
    About,
    DriveList,
    Count
};

constexpr int ImageIndex(TToolBarImage pImage) noexcept
{
    return static_cast<int>(pImage);
}

/// The icons' edge in pixels at pDpi dots per inch: 16 at 96, 24 at 144, 32 at 192.
int ToolBarImageSize(int pDpi) noexcept;
/// One icon as a pSize x pSize picture with premultiplied alpha, transparent around the drawing.
TDecodedPicture ToolBarIconPicture(TToolBarImage pImage, int pSize);
/// Makes pList again at pSize x pSize and 32 bits, holding every icon at its index.
void FillToolBarImages(TZubImageList& pList, int pSize);

} // namespace zub
