// Top-down device-independent bitmaps whose pixels the program writes or reads directly.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>

namespace zub {

/// The header of a top-down bitmap of pWidth by pHeight pixels without compression, for CreateDIBSection and
/// GetDIBits.
BITMAPINFO TopDownBitmapInfo(int pWidth, int pHeight, WORD pBitCount = 32) noexcept;

/// A top-down 32-bit DIB section and its pixels, row after row, one blue-green-red-alpha word each.
struct TPixelBitmap {
    TGdiObjectHandle Bitmap;
    /// Null when the system could not make the bitmap; then Bitmap is empty too.
    std::uint32_t* Pixels = nullptr;
};

/// pDc only matters for a palette; null takes the screen's.
TPixelBitmap MakePixelBitmap(int pWidth, int pHeight, HDC pDc = nullptr);

} // namespace zub
