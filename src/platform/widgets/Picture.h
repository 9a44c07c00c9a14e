// Pictures: decoding PNG, BMP or JPEG bytes into a 32-bit bitmap, and saving a bitmap (or a window's current look)
// as PNG, BMP or JPEG, all through the system's imaging codecs.
#pragma once

#include "platform/runtime/Handle.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace zub {

enum class TPictureFormat : std::uint8_t { Png, Bmp, Jpeg };

/// A decoded picture: a top-down 32-bit DIB section with premultiplied alpha.
struct TDecodedPicture {
    TGdiObjectHandle Bitmap;
    int Width = 0;
    int Height = 0;
    /// Some pixel is not fully opaque.
    bool HasAlpha = false;
};

/// Decodes the bytes of a PNG, BMP, GIF or JPEG file, scaled to pWidth x pHeight unless both are 0 (then at its own
/// size). Throws EComError on data that no codec reads.
TDecodedPicture DecodePicture(std::span<const std::byte> pBytes, int pWidth = 0, int pHeight = 0);

/// The bytes of a raw-data resource (RT_RCDATA) of pModule (the program when nullptr); they live as long as the
/// module. Throws EOSError when there is none of that name.
std::span<const std::byte> RawDataResource(std::wstring_view pName, HMODULE pModule = nullptr);

/// Writes pBitmap to pPath; the format follows pFormat. Throws EComError on failure.
void SavePicture(HBITMAP pBitmap, std::wstring_view pPath, TPictureFormat pFormat = TPictureFormat::Png);

/// Saves what pWindow shows now, frame included, with its child windows.
void SaveWindowPicture(HWND pWindow, std::wstring_view pPath, TPictureFormat pFormat = TPictureFormat::Png);

} // namespace zub
