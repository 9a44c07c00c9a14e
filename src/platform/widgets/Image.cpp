#include "platform/widgets/Image.h"

#include "platform/runtime/FileBytes.h"

#include <algorithm>
#include <uxtheme.h>

namespace zub {

TImage::TImage()
{
    SetBounds(0, 0, 105, 105);
    SetParentColor(true);
}

void TImage::LoadFromFile(const std::wstring& pPath)
{
    const std::vector<std::byte> bytes = ReadFileBytes(pPath);
    LoadFromBytes(bytes);
}

void TImage::LoadFromBytes(std::span<const std::byte> pBytes)
{
    SetPicture(DecodePicture(pBytes));
}

void TImage::LoadFromResource(std::wstring_view pName, HMODULE pModule)
{
    LoadFromBytes(RawDataResource(pName, pModule));
}

void TImage::SetPicture(TDecodedPicture pPicture)
{
    fPicture = std::move(pPicture);
    Invalidate();
}

void TImage::ClearPicture()
{
    SetPicture({});
}

void TImage::SetStretch(bool pStretch)
{
    fStretch = pStretch;
    Invalidate();
}

void TImage::SetProportional(bool pProportional)
{
    fProportional = pProportional;
    Invalidate();
}

void TImage::SetCenter(bool pCenter)
{
    fCenter = pCenter;
    Invalidate();
}

void TImage::SetTransparent(bool pTransparent)
{
    fTransparent = pTransparent;
    Invalidate();
}

RECT TImage::PictureRect() const
{
    if (Empty())
        return {};
    const RECT client = ClientRect();
    const int clientWidth = client.right - client.left;
    const int clientHeight = client.bottom - client.top;
    int width = fPicture.Width;
    int height = fPicture.Height;
    if (fProportional) {
        // Scale by the smaller of the two ratios; without Stretch a picture that fits keeps its size.
        const bool larger = width > clientWidth || height > clientHeight;
        if (larger || fStretch) {
            if (static_cast<long long>(clientWidth) * height <= static_cast<long long>(clientHeight) * width) {
                height = MulDiv(height, clientWidth, width);
                width = clientWidth;
            } else {
                width = MulDiv(width, clientHeight, height);
                height = clientHeight;
            }
        }
    } else if (fStretch) {
        width = clientWidth;
        height = clientHeight;
    }
    const int left = fCenter ? (clientWidth - width) / 2 : 0;
    const int top = fCenter ? (clientHeight - height) / 2 : 0;
    return {left, top, left + width, top + height};
}

void TImage::Paint(HDC pDc, const RECT& pUpdate)
{
    if (fTransparent && HandleAllocated()) {
        RECT client;
        GetClientRect(HandleIfAllocated(), &client);
        DrawThemeParentBackground(HandleIfAllocated(), pDc, &client);
    } else
        TWidget::Paint(pDc, pUpdate);
    if (!Empty())
        DrawPicture(pDc, PictureRect());
}

void TImage::DrawPicture(HDC pDc, const RECT& pTarget) const
{
    const int width = pTarget.right - pTarget.left;
    const int height = pTarget.bottom - pTarget.top;
    if (width <= 0 || height <= 0)
        return;
    TMemoryDcHandle memory(CreateCompatibleDC(pDc));
    const HGDIOBJ old = SelectObject(memory.Get(), fPicture.Bitmap.Get());
    if (fPicture.HasAlpha) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(pDc, pTarget.left, pTarget.top, width, height, memory.Get(), 0, 0, fPicture.Width, fPicture.Height,
                   blend);
    } else if (fTransparent) {
        const COLORREF key = GetPixel(memory.Get(), 0, fPicture.Height - 1);
        TransparentBlt(pDc, pTarget.left, pTarget.top, width, height, memory.Get(), 0, 0, fPicture.Width,
                       fPicture.Height, key);
    } else {
        const int mode = SetStretchBltMode(pDc, HALFTONE);
        POINT origin;
        SetBrushOrgEx(pDc, 0, 0, &origin);
        StretchBlt(pDc, pTarget.left, pTarget.top, width, height, memory.Get(), 0, 0, fPicture.Width, fPicture.Height,
                   SRCCOPY);
        SetBrushOrgEx(pDc, origin.x, origin.y, nullptr);
        SetStretchBltMode(pDc, mode);
    }
    SelectObject(memory.Get(), old);
}

} // namespace zub
