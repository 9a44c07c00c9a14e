// Saving pictures: a bitmap (or a window's current look) written as PNG, BMP or JPEG through the system's
// imaging codecs.
#pragma once

#include <string_view>

namespace zub {

enum class TPictureFormat : std::uint8_t { Png, Bmp, Jpeg };

/// Writes pBitmap to pPath; the format follows pFormat. Throws EComError on failure.
void SavePicture(HBITMAP pBitmap, std::wstring_view pPath, TPictureFormat pFormat = TPictureFormat::Png);

/// Saves what pWindow shows now, frame included, with its child windows.
void SaveWindowPicture(HWND pWindow, std::wstring_view pPath, TPictureFormat pFormat = TPictureFormat::Png);

} // namespace zub
