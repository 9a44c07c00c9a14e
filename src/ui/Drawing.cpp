/*
 * Measures and draws with GDI on device contexts that the caller passes in. PadTextToWidth and
 * DrawTriangle take their sizes from the font selected into that context, so the caller selects
 * the font first. PadTextToHintWidth converts a number of spaces into pixels on a memory context
 * of its own and leaves the padding to PadTextToWidth. The two image list routines turn exceptions
 * into an invalid handle or -1, so their callers test the result.
 */
#include "ui/Drawing.h"

#include "foundation/core/OsFlags.h"
#include "platform/runtime/PixelBitmap.h"

#include <uxtheme.h>
#include <vsstyle.h>

#include <array>
#include <cmath>
#include <vector>

namespace zub {

namespace {

constexpr int cTextBoxHeight = 2000;
// Pixels by which an open side of the selection is pushed out of the clipping rectangle, so that
// its border is not seen.
constexpr int cOpenSide = 4;

// With the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double pValue) noexcept
{
    return static_cast<int>(std::nearbyint(pValue));
}

/// The pixel height of the font selected into pDc.
int FontHeight(HDC pDc)
{
    LOGFONTW font{};
    // lfHeight is negative when it states the character height, so -13 counts as 13. Zero asks for
    // a default size and says nothing about pixels, which leaves the text metrics to answer.
    if (GetObjectW(GetCurrentObject(pDc, OBJ_FONT), sizeof(font), &font) && font.lfHeight != 0)
        return std::abs(static_cast<int>(font.lfHeight));
    TEXTMETRICW metrics{};
    GetTextMetricsW(pDc, &metrics);
    return metrics.tmHeight;
}

} // namespace

std::optional<SIZE> TextExtentInWindow(HWND pWindow, HFONT pFont, std::wstring_view pText)
{
    HDC dc = GetDC(pWindow);
    if (!dc)
        return std::nullopt;
    HGDIOBJ previous = SelectObject(dc, pFont);
    SIZE size{};
    GetTextExtentPoint32W(dc, pText.data(), static_cast<int>(pText.size()), &size);
    // The caller's font must not stay selected in a context that is given back.
    SelectObject(dc, previous);
    ReleaseDC(pWindow, dc);
    return size;
}

namespace {

int TextWidth(HDC pDc, std::wstring_view pText)
{
    SIZE size{};
    GetTextExtentPoint32W(pDc, pText.data(), static_cast<int>(pText.size()), &size);
    return size.cx;
}

/// Restores what a routine selected into a device context.
class TSelected {
public:
    // Declare it after the handle of the object it selects: locals are destroyed in reverse order,
    // so the object is deselected before it is deleted.
    TSelected(HDC pDc, HGDIOBJ pObject) : fDc(pDc), fPrevious(SelectObject(pDc, pObject)) {}
    ~TSelected() { SelectObject(fDc, fPrevious); }
    TSelected(const TSelected&) = delete;
    TSelected& operator=(const TSelected&) = delete;

private:
    HDC fDc;
    HGDIOBJ fPrevious;
};

} // namespace

void StretchDrawBitmap(HDC pDc, HBITMAP pBitmap, const RECT& pRect)
{
    BITMAP bitmap{};
    if (!GetObjectW(pBitmap, sizeof(bitmap), &bitmap))
        return;
    // Room for the largest colour table the bits may need.
    std::vector<std::byte> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    TMemoryDcHandle screen(CreateCompatibleDC(nullptr));
    // Without a bits buffer and with a bit count of 0, GetDIBits only fills in the header, which
    // gives the format for the second call.
    if (!GetDIBits(screen.Get(), pBitmap, 0, static_cast<UINT>(bitmap.bmHeight), nullptr, info, DIB_RGB_COLORS))
        return;
    // The first call may report bit fields for 16 or 32 bits per pixel; the second one is asked
    // for plain rows instead.
    info->bmiHeader.biCompression = BI_RGB;
    // Rows of a DIB end on a 4-byte boundary: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 double words, so 16 bytes.
    const int stride = ((bitmap.bmWidth * info->bmiHeader.biBitCount + 31) / 32) * 4;
    std::vector<std::byte> bits(static_cast<size_t>(stride) * static_cast<size_t>(std::abs(bitmap.bmHeight)));
    if (!GetDIBits(screen.Get(), pBitmap, 0, static_cast<UINT>(bitmap.bmHeight), bits.data(), info, DIB_RGB_COLORS))
        return;
    StretchDIBits(pDc, pRect.left, pRect.top, pRect.right - pRect.left, pRect.bottom - pRect.top, 0, 0, bitmap.bmWidth,
                  bitmap.bmHeight, bits.data(), info, DIB_RGB_COLORS, SRCCOPY);
}

void DrawAlignedText(HDC pDc, int pX, int pY, std::wstring_view pText, int pWidth, TTextAlignment pAlignment)
{
    if (pWidth < 0)
        return;
    std::wstring text;
    // DrawTextW takes a single "&" as the mark of an underlined letter, so "A&B" is passed as
    // "A&&B".
    for (const wchar_t character : pText) {
        text += character;
        if (character == L'&')
            text += L'&';
    }
    RECT box{pX, pY, pX + pWidth, pY + cTextBoxHeight};
    // A negative origin mirrors the box: pX = -10 with a width of 50 puts the right edge at -60.
    // The vertical edge below follows the same rule.
    if (pX < 0)
        box.right = pX - pWidth;
    if (pY < 0)
        box.bottom = pY - cTextBoxHeight;
    UINT flags = DT_SINGLELINE | DT_TOP | DT_END_ELLIPSIS | DT_NOCLIP;
    switch (pAlignment) {
    case TTextAlignment::taLeftJustify:
        flags |= DT_LEFT;
        break;
    case TTextAlignment::taRightJustify:
        flags |= DT_RIGHT;
        break;
    case TTextAlignment::taCenter:
        flags |= DT_CENTER;
        break;
    }
    DrawTextW(pDc, text.data(), static_cast<int>(text.size()), &box, flags);
}

TGdiObjectHandle CreateImageListBitmap(const TImageList& pImageList, int pIndex)
{
    try {
        const int width = pImageList.Width();
        const int height = pImageList.Height();
        const BITMAPINFO info = TopDownBitmapInfo(width, height, IsVistaOrHigher() ? 32 : 24);
        void* bits = nullptr;
        TGdiObjectHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap)
            return {};
        TMemoryDcHandle dc(CreateCompatibleDC(nullptr));
        // Destroyed before the context and the bitmap, so the returned bitmap is no longer
        // selected anywhere.
        const TSelected selected(dc.Get(), bitmap.Get());
        // Starting from the list's size keeps the offsets at 0 if the icon size cannot be read.
        // Otherwise half the difference centres the image: 16 in 24 pixels starts at 4.
        int imageWidth = width, imageHeight = height;
        ImageList_GetIconSize(pImageList.Handle(), &imageWidth, &imageHeight);
        pImageList.Draw(dc.Get(), (width - imageWidth) / 2, (height - imageHeight) / 2, pIndex, true, ILD_TRANSPARENT);
        return bitmap;
    } catch (...) {
        return {};
    }
}

int AddPngResourceToImageList(TImageList& pImageList, std::wstring_view pResourceName)
{
    try {
        return pImageList.AddPngResource(pResourceName);
    } catch (...) {
        return -1;
    }
}

void DrawExplorerSelection(HDC pDc, const RECT& pRect, uint32_t, uint32_t pBorders, HWND pWindow)
{
    if (!IsThemeActive() || !IsAppThemed()) {
        FillRect(pDc, &pRect, GetSysColorBrush(COLOR_HIGHLIGHT));
        return;
    }
    // Only the drawn rectangle grows; pRect stays the clip. With left = 10 and sbLeft clear, the
    // background starts at 6 and its left border is cut off, so neighbouring cells look like one
    // selection.
    RECT drawn = pRect;
    if (!(pBorders & sbLeft))
        drawn.left -= cOpenSide;
    if (!(pBorders & sbTop))
        drawn.top -= cOpenSide;
    if (!(pBorders & sbRight))
        drawn.right += cOpenSide;
    if (!(pBorders & sbBottom))
        drawn.bottom += cOpenSide;
    const HWND window = pWindow ? pWindow : GetActiveWindow();
    HTHEME theme = OpenThemeData(window, L"Explorer::ListView");
    // Systems without Explorer's own list style (Wine) have the plain list view's.
    if (!theme)
        theme = OpenThemeData(window, L"ListView");
    if (!theme) {
        FillRect(pDc, &pRect, GetSysColorBrush(COLOR_HIGHLIGHT));
        return;
    }
    DrawThemeBackground(theme, pDc, LVP_LISTITEM, LISS_SELECTED, &drawn, &pRect);
    CloseThemeData(theme);
}

int DrawTriangle(HDC pDc, POINT pOrigin, bool pApexBelow, TColor pColor, int pSizePercent)
{
    // The side follows the selected font: a height of 13 at 50 percent is 6.5, rounded to 6, and
    // the apex then lies 3 pixels from the left corner.
    const int size = RoundHalfEven(pSizePercent * FontHeight(pDc) / 100.0);
    const int half = RoundHalfEven(size / 2.0);
    const int x = pOrigin.x, y = pOrigin.y;
    const std::array<POINT, 3> corners =
        pApexBelow ? std::array<POINT, 3>{{{x, y}, {x + size, y}, {x + half, y + size}}}
                   : std::array<POINT, 3>{{{x, y + size}, {x + size, y + size}, {x + half, y}}};
    {
        // The inner block ends the selection first and then deletes the brush, both before the
        // stock brush is selected below.
        TGdiObjectHandle brush(CreateSolidBrush(ColorToRgb(pColor)));
        const TSelected selected(pDc, brush.Get());
        Polygon(pDc, corners.data(), static_cast<int>(corners.size()));
    }
    // This replaces whatever brush the caller had selected; a caller that still needs its own must
    // select it again.
    SelectObject(pDc, GetStockObject(NULL_BRUSH));
    return size;
}

std::wstring PadTextToWidth(std::wstring_view pText, int pWidth, HDC pDc)
{
    std::wstring result(pText);
    const int space = TextWidth(pDc, L" ");
    if (space <= 0)
        return result;
    // For 100 pixels, a text of 62 and a space of 4, 38 / 4 = 9.5 gives 10 spaces, so the result
    // may end up to half a space beyond pWidth. A text that is already wider gives a negative
    // count and stays as it is.
    const int count = RoundHalfEven(static_cast<double>(pWidth - TextWidth(pDc, pText)) / space);
    if (count > 0)
        result.append(static_cast<size_t>(count), L' ');
    return result;
}

std::wstring PadTextToHintWidth(std::wstring_view pText, int pSpaces)
{
    // Keeps the status font selected in a memory context for measuring. The font is read once, so
    // a later change of the system's setting does not reach it.
    struct THintCanvas {
        THintCanvas()
        {
            fDc.Reset(CreateCompatibleDC(nullptr));
            NONCLIENTMETRICSW metrics{sizeof(metrics)};
            SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
            fFont.Reset(CreateFontIndirectW(&metrics.lfStatusFont));
            SelectObject(fDc.Get(), fFont.Get());
        }
        // The context goes before the font that is selected into it.
        TGdiObjectHandle fFont;
        TMemoryDcHandle fDc;
    };
    // Made on first use, freed when the program ends.
    static THintCanvas canvas;
    return PadTextToWidth(pText, pSpaces * TextWidth(canvas.fDc.Get(), L" "), canvas.fDc.Get());
}

} // namespace zub
