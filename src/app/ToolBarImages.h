// The images of the main window's actions and menus: icons of our own drawing, whose sources are the SVG files of
// res/icons, drawn here at the size that suits the window's resolution so that they stay crisp at every scale.
#pragma once

#include "app/CoolBar.h"
#include "platform/widgets/Picture.h"

namespace zub {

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
