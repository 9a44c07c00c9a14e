// The pictures that the program draws itself instead of carrying them as files: the maker's logo, the program icon
// on the window's colour, and the banner pictures of the maker's other program.
#pragma once

#include "platform/widgets/Picture.h"

#include <functional>
#include <string_view>

namespace zub {

/// An opaque pWidth x pHeight picture painted by pPaint on a memory device context.
TDecodedPicture DrawnPicture(int pWidth, int pHeight, const std::function<void(HDC pDc, RECT pBounds)>& pPaint);
/// The maker's logo: its name in a rounded band.
TDecodedPicture MakerLogo(int pWidth, int pHeight);
/// The program's icon resource drawn at pSize over pBackground.
TDecodedPicture ProgramIconPicture(int pSize, COLORREF pBackground);
/// A banner of the other program: its edition's name and a call to download, in English or German.
TDecodedPicture BannerPicture(std::wstring_view pEdition, bool pGerman, int pWidth, int pHeight);

} // namespace zub
