// The pictures of the shell list views: view styles, thumbnails and the larger icon sizes, icon spacing, and the
// icons and thumbnails that the work items hand back.
#include "shell/controls/BaseShellListView.h"

namespace zub {

bool TZubBaseShellListView::ShowExtraLargeIcons()
{
    return GetLargeSystemImageList().Size() == TZubImageListSize::si_extralarge;
}

void TZubBaseShellListView::SetShowExtraLargeIcons(bool pValue)
{
    // The size of the image list is the only record of this setting, which is why
    // ShowExtraLargeIcons reads it back from there.
    GetLargeSystemImageList().SetSize(pValue ? TZubImageListSize::si_extralarge : TZubImageListSize::si_large);
    if (pValue)
        SetViewStyle(TViewStyle::vsIcon);
    // While thumbnails are shown the control's large list is the thumbnail list and must stay in
    // place.
    if (!fThumbnails)
        SetLargeImages(GetLargeSystemImageList().Handle());
}

bool TZubBaseShellListView::ShowJumboIcons()
{
    return GetLargeSystemImageList().Size() == TZubImageListSize::si_jumbo;
}

void TZubBaseShellListView::SetShowJumboIcons(bool pValue)
{
    if (pValue == fJumboIcons)
        return;
    // The flag changes before anything else is called, so a nested call with the same value
    // returns at the top.
    fJumboIcons = pValue;
    GetLargeSystemImageList().SetSize(pValue ? TZubImageListSize::si_jumbo : TZubImageListSize::si_large);
    if (pValue)
        SetViewStyle(TViewStyle::vsIcon);
    if (!fThumbnails)
        SetLargeImages(GetLargeSystemImageList().Handle());
}

void TZubBaseShellListView::SetViewStyle(TViewStyle pValue)
{
    // Small icons show as a list; the style asked for is the one that results.
    if (pValue == TViewStyle::vsSmallIcon)
        pValue = TViewStyle::vsList;
    const TViewStyle previous = ViewStyle();
    // The widths are saved while the columns still exist; ClearColumns below removes them.
    if (previous == TViewStyle::vsReport && pValue != TViewStyle::vsReport)
        SaveColumnWidths();
    if (pValue != TViewStyle::vsReport)
        ClearColumns(false);
    // Thumbnails and the two larger icon sizes belong to the icon style, so any other style ends
    // them. SetThumbnails(false) and SetShowJumboIcons(false) do not call back into this method,
    // so there is no recursion.
    if (pValue != TViewStyle::vsIcon && !fLoading) {
        if (fThumbnails)
            SetThumbnails(false);
        if (fJumboIcons)
            SetShowJumboIcons(false);
        // Tested after the thumbnails are off, because SetThumbnails(true) leaves the system list
        // at the extra large size and that has to be undone as well.
        if (ShowExtraLargeIcons())
            GetLargeSystemImageList().SetSize(TZubImageListSize::si_large);
    }
    TListView::SetViewStyle(pValue);
    if (!fLoading)
        UpdateSortArrows();
    // The spacing depends on the size of the pictures now in use, so it is worked out again after
    // each change of style.
    SetIconSpacing(fIconSpacing);
}

void TZubBaseShellListView::SetThumbnails(bool pValue)
{
    if (pValue == fThumbnails)
        return;
    if (pValue) {
        GetLargeSystemImageList().SetSize(TZubImageListSize::si_extralarge);
        // Set before SetViewStyle, whose call to SetIconSpacing must already measure the
        // thumbnails and not the system icons.
        fThumbnails = true;
        SetViewStyle(TViewStyle::vsIcon);
        ApplyThumbnailImageList();
    } else {
        fThumbnails = false;
        SetLargeImages(GetLargeSystemImageList().Handle());
    }
    if (HandleAllocated())
        FullRefresh();
}

void TZubBaseShellListView::ApplyThumbnailImageList()
{
    // ThumbnailReady sets the flag while it works, so a handler of its event that changes the
    // thumbnail size or border does not reset all rows in the middle of it.
    if (fIsUpdatingThumbnails || !HandleAllocated())
        return;
    // Taking the list off first makes the next call a real change, even when the handle is the
    // same as before.
    SetLargeImages(nullptr);
    SetLargeImages(fThumbNailImages->Handle());
    SetIconSpacing(fIconSpacing);
    ResetAllItems();
    ListView_Arrange(HandleIfAllocated(), LVA_DEFAULT);
}

void TZubBaseShellListView::SetThumbnailWidth(int pValue)
{
    fThumbNailImages->SetSize(pValue, fThumbNailImages->Height());
    if (fThumbnails)
        ApplyThumbnailImageList();
}

void TZubBaseShellListView::SetThumbnailHeight(int pValue)
{
    fThumbNailImages->SetSize(fThumbNailImages->Width(), pValue);
    if (fThumbnails)
        ApplyThumbnailImageList();
}

void TZubBaseShellListView::SetThumbnailBorderColor(TColor pValue)
{
    fThumbnailBorderColor = pValue;
    if (fThumbnails)
        ApplyThumbnailImageList();
}

void TZubBaseShellListView::SetIconSpacing(int pValue)
{
    fIconSpacing = pValue;
    if (!HandleAllocated())
        return;
    // The control wants the distance between icon origins, so the picture size is added to the
    // gap: thumbnails of 96 x 96 with a spacing of 20 give 116 x 116.
    int width = fThumbNailImages->Width();
    int height = fThumbNailImages->Height();
    if (!fThumbnails)
        ImageList_GetIconSize(GetLargeSystemImageList().Handle(), &width, &height);
    ListView_SetIconSpacing(HandleIfAllocated(), width + pValue, height + pValue);
}

void TZubBaseShellListView::IconReady(int pIconIndex, TZubIconType pIconType, TZubCheckableListItem* pItem)
{
    // Results come from work items and may arrive when the window is gone; they are then ignored.
    if (!HandleAllocated() || !pItem)
        return;
    try {
        // An arriving icon is the sign that rows exist, so the files of a drop are looked for
        // here.
        SelectDroppedFiles();
        if (pIconType == TZubIconType::itNormal) {
            if (pIconIndex != pItem->ImageIndex() && pIconIndex >= 0)
                pItem->SetImageIndex(pIconIndex);
        } else if (pIconType == TZubIconType::itOverlay) {
            // Overlay indexes are stored one higher, with 0 for no overlay: -1 becomes 0, and 0
            // becomes 1.
            pItem->SetOverlayIndex(pIconIndex < 0 ? 0 : pIconIndex + 1);
        }
    } catch (...) {
        // An icon that cannot be applied leaves the row as it was.
    }
}

void TZubBaseShellListView::ThumbnailReady(TGdiObjectHandle pBitmap, int pIndex, TZubCheckableListItem* pItem)
{
    // An ignored bitmap is freed by its owner as it goes out of scope.
    if (!pBitmap || pIndex < 0 || pIndex >= fThumbNailImages->Count() || !pItem)
        return;
    fIsUpdatingThumbnails = true;
    // The flag is cleared by a destructor, so an exception from the event handler cannot leave it
    // set and block ApplyThumbnailImageList for good.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{fIsUpdatingThumbnails};
    const int width = fThumbNailImages->Width();
    const int height = fThumbNailImages->Height();
    BITMAP info{};
    GetObjectW(pBitmap.Get(), sizeof(info), &info);
    // The height of a bitmap can be negative for top-down rows; only its size matters here.
    const int sourceHeight = std::abs(info.bmHeight);
    if (info.bmWidth != width || sourceHeight != height) {
        // Smaller pictures sit on the bottom edge, centred across.
        HDC screen = GetDC(nullptr);
        TGdiObjectHandle framed(CreateCompatibleBitmap(screen, width, height));
        HDC target = CreateCompatibleDC(screen);
        HDC source = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ oldTarget = SelectObject(target, framed.Get());
        const HGDIOBJ oldSource = SelectObject(source, pBitmap.Get());
        RECT all{0, 0, width, height};
        FillRect(target, &all, GetSysColorBrush(COLOR_WINDOW));
        // In a 96 x 96 frame a 64 x 48 picture lands at x 16, y 48. A larger one gets negative
        // offsets: 120 x 120 starts at -12, -24 and loses what falls outside.
        const int x = (width - info.bmWidth) / 2;
        const int y = height - sourceHeight;
        BitBlt(target, x, y, info.bmWidth, sourceHeight, source, 0, 0, SRCCOPY);
        // Both bitmaps leave their device contexts before these are deleted: a bitmap still
        // selected can neither be freed nor be selected into another context, as the border code
        // below does.
        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
        DeleteDC(source);
        DeleteDC(target);
        // The move frees the picture that came in and makes the framed copy the one used from here
        // on.
        pBitmap = std::move(framed);
    }
    if (fThumbnailBorderColor != cColorNone) {
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, pBitmap.Get());
        // Unlike the system brush used for the background, this one is created here and has to be
        // deleted.
        HBRUSH frame = CreateSolidBrush(ColorToRgb(fThumbnailBorderColor));
        RECT all{0, 0, width, height};
        FrameRect(dc, &all, frame);
        DeleteObject(frame);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // The handler sees the finished picture before the list does. If the handle is empty
    // afterwards, the image list keeps its old picture.
    if (OnThumbnailUpdated)
        OnThumbnailUpdated(*this, *pItem, pBitmap);
    if (pBitmap)
        ImageList_Replace(fThumbNailImages->Handle(), pIndex, static_cast<HBITMAP>(pBitmap.Get()), nullptr);
    pItem->Update();
}

} // namespace zub
