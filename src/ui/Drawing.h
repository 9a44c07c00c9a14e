// Drawing on device contexts for lists and printing: stretched bitmaps, one line of text in a column box, images of
// an image list as bitmaps, PNG resources, the Explorer-style selection background, a small triangle, and padding a
// text with spaces to a pixel width.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/WidgetTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

enum class TTextAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

/// Bits of the borders argument of DrawExplorerSelection: a side whose bit is clear runs on beyond the rectangle.
enum TSelectionBorder : uint32_t { sbLeft = 1, sbTop = 2, sbRight = 4, sbBottom = 8 };

/// All routines draw on the thread that owns the device context, as a rule the main thread.

/// The extent of pText in pFont on pWindow's screen device context, or on the screen's with no window: measuring
/// must not create a window, as a form scales to its monitor's resolution only the controls it holds at creation.
std::optional<SIZE> TextExtentInWindow(HWND pWindow, HFONT pFont, std::wstring_view pText);
/// Copies pBitmap as device-independent bits, stretched into pRect (source copy); what printing uses.
void StretchDrawBitmap(HDC pDc, HBITMAP pBitmap, const RECT& pRect);
/// One line from (pX, pY), pWidth wide (measured leftwards from a negative pX), ending in an ellipsis when it does
/// not fit; "&" shows as itself. Nothing for a negative width.
void DrawAlignedText(HDC pDc, int pX, int pY, std::wstring_view pText, int pWidth, TTextAlignment pAlignment);
/// A new bitmap of the list's size (32 bits per pixel from Vista on, else 24) holding image pIndex centred;
/// invalid when it cannot be made.
TGdiObjectHandle CreateImageListBitmap(const TImageList& pImageList, int pIndex);
/// Adds the PNG resource pResourceName of the program; its index, -1 when the list refuses it.
int AddPngResourceToImageList(TImageList& pImageList, std::wstring_view pResourceName);
/// The selected-item background of Explorer's list in pRect. pItemState is not consulted; pWindow is the window
/// whose theme is used (the active window when null). Without visual styles, the highlight colour.
void DrawExplorerSelection(HDC pDc, const RECT& pRect, uint32_t pItemState, uint32_t pBorders, HWND pWindow = nullptr);
/// A filled triangle of side d = Round(pSizePercent x font height / 100) at pOrigin, the apex below or above;
/// afterwards the brush is clear. Returns d.
int DrawTriangle(HDC pDc, POINT pOrigin, bool pApexBelow, TColor pColor, int pSizePercent);
/// pText followed by as many spaces as fill up pWidth pixels on pDc (rounded); unchanged when none fit or a space
/// has no width.
std::wstring PadTextToWidth(std::wstring_view pText, int pWidth, HDC pDc);
/// PadTextToWidth to the width of pSpaces spaces in the screen's hint font. Main thread only.
std::wstring PadTextToHintWidth(std::wstring_view pText, int pSpaces);

} // namespace zub
