/*
 * Fills an image list with 16 by 16 check boxes, painted by the active theme or, failing that, as
 * classic frame controls. Each image starts as a plain field of the mask colour, and whatever the
 * box does not cover becomes transparent when the image is added. The constructor adds an empty
 * image and then the boxes that DrawCheckImage paints. DrawCheckImage can also paint a hot box,
 * which the list does not hold.
 */
#include "shell/controls/SelectionStateImageList.h"

#include "platform/runtime/PixelBitmap.h"
#include "platform/runtime/ScopeGuard.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdint>

namespace zub {

namespace {

constexpr int cSide = 16;
/// The surround of the classic boxes; also the mask colour of the themed ones, whose theme never paints it.
constexpr COLORREF cTransparent = RGB(0x80, 0x00, 0x00);

// pBits points into the bitmap's own memory and is valid only while the returned handle keeps the
// bitmap alive. Callers check both for null.
TGdiObjectHandle NewBitmap(HDC pScreen, uint32_t*& pBits)
{
    TPixelBitmap bitmap = MakePixelBitmap(cSide, cSide, pScreen);
    pBits = bitmap.Pixels;
    return std::move(bitmap.Bitmap);
}

/// Some systems draw an inactive box with the face of an active one: its window-coloured inside becomes the button
/// face, so that a disabled box always looks disabled.
void GreyInactiveFace(uint32_t* pBits, const RECT& pBox)
{
    // A COLORREF holds red in its lowest byte, a pixel holds blue there: RGB(0x80, 0, 0) is
    // 0x000080 as a COLORREF and 0x800000 as a pixel.
    const auto pixel = [](COLORREF pColour) {
        return (static_cast<uint32_t>(GetRValue(pColour)) << 16) | (GetGValue(pColour) << 8) | GetBValue(pColour);
    };
    const uint32_t window = pixel(GetSysColor(COLOR_WINDOW));
    const uint32_t face = pixel(GetSysColor(COLOR_BTNFACE));
    // For the box {2, 2, 15, 15} this is row 8, column 8, index 136. A centre in another colour
    // leaves the image as it was painted.
    const int centre = (pBox.top + pBox.bottom) / 2 * cSide + (pBox.left + pBox.right) / 2;
    if (window == face || (pBits[centre] & 0xFFFFFF) != window)
        return;
    // The inset of 2 spares the frame, and replacing only exact matches spares the check mark.
    for (int y = pBox.top + 2; y < pBox.bottom - 2; ++y)
        for (int x = pBox.left + 2; x < pBox.right - 2; ++x)
            if ((pBits[y * cSide + x] & 0xFFFFFF) == window)
                pBits[y * cSide + x] = face;
}

// False means that nothing usable was painted and the caller has to draw the classic box. Hot wins
// over disabled when both are asked for.
bool DrawThemed(HDC pDc, bool pChecked, bool pHot, bool pDisabled)
{
    if (!IsThemeActive() || !IsAppThemed())
        return false;
    HTHEME theme = OpenThemeData(nullptr, L"BUTTON");
    if (!theme)
        return false;
    TScopeGuard close([theme] { CloseThemeData(theme); });
    int state = pChecked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL;
    if (pHot)
        state = pChecked ? CBS_CHECKEDHOT : CBS_UNCHECKEDHOT;
    else if (pDisabled)
        state = pChecked ? CBS_CHECKEDDISABLED : CBS_UNCHECKEDDISABLED;
    RECT box{1, 1, cSide, cSide};
    return SUCCEEDED(DrawThemeBackground(theme, pDc, BP_CHECKBOX, state, &box, nullptr));
}

} // namespace

COLORREF TZubSelectionStateImageList::TransparentColor() noexcept
{
    return cTransparent;
}

TGdiObjectHandle TZubSelectionStateImageList::DrawCheckImage(bool pChecked, bool pHot, bool pDisabled)
{
    HDC screen = GetDC(nullptr);
    TScopeGuard releaseScreen([screen] { ReleaseDC(nullptr, screen); });
    uint32_t* bits = nullptr;
    TGdiObjectHandle bitmap = NewBitmap(screen, bits);
    if (!bitmap || !bits)
        return bitmap;
    HDC dc = CreateCompatibleDC(screen);
    TScopeGuard deleteDc([dc] { DeleteDC(dc); });
    const HGDIOBJ old = SelectObject(dc, bitmap.Get());
    // Guards run in reverse order: the bitmap leaves the DC before the DC is deleted, and is free
    // for ImageList_AddMasked once this method returns.
    TScopeGuard restore([dc, old] { SelectObject(dc, old); });
    RECT all{0, 0, cSide, cSide};
    HBRUSH fill = CreateSolidBrush(cTransparent);
    FillRect(dc, &all, fill);
    DeleteObject(fill);
    if (!DrawThemed(dc, pChecked, pHot, pDisabled)) {
        RECT box{all.left + 2, all.top + 2, all.right - 1, all.bottom - 1};
        UINT state = DFCS_BUTTONCHECK;
        if (pChecked)
            state |= DFCS_CHECKED;
        if (pDisabled)
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &box, DFC_BUTTON, state);
    }
    // GDI may still hold drawing calls in its batch; they must reach the bitmap before its pixels
    // are read directly.
    GdiFlush();
    if (pDisabled)
        GreyInactiveFace(bits, {2, 2, cSide - 1, cSide - 1});
    return bitmap;
}

// A masked list: its transparency holds with every version of the common controls, with or without alpha.
TZubSelectionStateImageList::TZubSelectionStateImageList() : TImageList(cSide, cSide, 24)
{
    // The empty image: every pixel the mask colour, so nothing shows.
    HDC screen = GetDC(nullptr);
    uint32_t* bits = nullptr;
    TGdiObjectHandle empty = NewBitmap(screen, bits);
    ReleaseDC(nullptr, screen);
    if (empty && bits) {
        const uint32_t key = (GetRValue(cTransparent) << 16) | (GetGValue(cTransparent) << 8) | GetBValue(cTransparent);
        std::fill_n(bits, cSide * cSide, key);
        ImageList_AddMasked(Handle(), static_cast<HBITMAP>(empty.Get()), cTransparent);
    }
    // The order sets the image indexes: after the empty image at 0 come unchecked disabled,
    // checked, unchecked and checked disabled at 1 to 4.
    static constexpr struct {
        bool Checked, Disabled;
    } cBoxes[] = {{false, true}, {true, false}, {false, false}, {true, true}};
    for (const auto& box : cBoxes) {
        TGdiObjectHandle image = DrawCheckImage(box.Checked, false, box.Disabled);
        if (image)
            ImageList_AddMasked(Handle(), static_cast<HBITMAP>(image.Get()), cTransparent);
    }
}

void TZubSelectionStateImageList::SetBkColor(TColor pColor)
{
    fBkColor = pColor;
    // fBkColor keeps the value as given, while default and none both reach the list as CLR_NONE,
    // which draws the images transparently.
    ImageList_SetBkColor(Handle(), pColor == cColorDefault || pColor == cColorNone ? CLR_NONE : ColorToRgb(pColor));
}

} // namespace zub
