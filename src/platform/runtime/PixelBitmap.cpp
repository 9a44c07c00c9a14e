#include "platform/runtime/PixelBitmap.h"

namespace zub {

BITMAPINFO TopDownBitmapInfo(int pWidth, int pHeight, WORD pBitCount) noexcept
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pWidth;
    info.bmiHeader.biHeight = -pHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = pBitCount;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TPixelBitmap MakePixelBitmap(int pWidth, int pHeight, HDC pDc)
{
    const BITMAPINFO info = TopDownBitmapInfo(pWidth, pHeight);
    void* bits = nullptr;
    TPixelBitmap result;
    result.Bitmap.Reset(CreateDIBSection(pDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (result.Bitmap && bits)
        result.Pixels = static_cast<std::uint32_t*>(bits);
    else
        result.Bitmap.Reset();
    return result;
}

} // namespace zub
