#include "app/DrawnPictures.h"

#include "app/ResourceIds.h"
#include "foundation/core/Maker.h"
#include "platform/runtime/PixelBitmap.h"

#include <string>

namespace zub {

namespace {

constexpr COLORREF cBrand = RGB(0x1F, 0x5F, 0xA8);
constexpr COLORREF cBrandLight = RGB(0xE8, 0xF0, 0xFA);
constexpr COLORREF cAccent = RGB(0xF2, 0x8C, 0x28);
constexpr wchar_t cDownloadEnglish[] = L"Free download";
constexpr wchar_t cDownloadGerman[] = L"Kostenloser Download";

/// The desktop's message face at a pixel height.
TGdiObjectHandle Font(int pHeight, int pWeight)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    font.lfHeight = -pHeight;
    font.lfWeight = pWeight;
    font.lfQuality = CLEARTYPE_QUALITY;
    return TGdiObjectHandle(CreateFontIndirectW(&font));
}

void Fill(HDC pDc, const RECT& pRect, COLORREF pColor)
{
    const TGdiObjectHandle brush(CreateSolidBrush(pColor));
    FillRect(pDc, &pRect, static_cast<HBRUSH>(brush.Get()));
}

void Text(HDC pDc, RECT pRect, std::wstring_view pText, int pHeight, int pWeight, COLORREF pColor, UINT pFormat)
{
    const TGdiObjectHandle font = Font(pHeight, pWeight);
    const HGDIOBJ old = SelectObject(pDc, font.Get());
    SetBkMode(pDc, TRANSPARENT);
    SetTextColor(pDc, pColor);
    DrawTextW(pDc, pText.data(), static_cast<int>(pText.size()), &pRect, pFormat | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(pDc, old);
}

} // namespace

TDecodedPicture DrawnPicture(int pWidth, int pHeight, const std::function<void(HDC, RECT)>& pPaint)
{
    TDecodedPicture picture;
    TPixelBitmap bitmap = MakePixelBitmap(pWidth, pHeight);
    if (!bitmap.Pixels)
        return picture;
    picture.Bitmap = std::move(bitmap.Bitmap);
    picture.Width = pWidth;
    picture.Height = pHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, picture.Bitmap.Get());
    pPaint(dc, RECT{0, 0, pWidth, pHeight});
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
    // GDI leaves the alpha channel at 0: the picture is opaque.
    std::uint32_t* pixels = bitmap.Pixels;
    for (int i = 0; i < pWidth * pHeight; ++i)
        pixels[i] |= 0xFF000000u;
    return picture;
}

TDecodedPicture MakerLogo(int pWidth, int pHeight)
{
    return DrawnPicture(pWidth, pHeight, [](HDC pDc, RECT pBounds) {
        Fill(pDc, pBounds, GetSysColor(COLOR_WINDOW));
        const TGdiObjectHandle brush(CreateSolidBrush(cBrand));
        const HGDIOBJ oldBrush = SelectObject(pDc, brush.Get());
        const HGDIOBJ oldPen = SelectObject(pDc, GetStockObject(NULL_PEN));
        const int radius = pBounds.bottom / 2;
        RoundRect(pDc, 0, 0, pBounds.right, pBounds.bottom, radius, radius);
        SelectObject(pDc, oldPen);
        SelectObject(pDc, oldBrush);
        RECT mark{radius / 2, pBounds.bottom / 4, radius / 2 + pBounds.bottom / 2, pBounds.bottom * 3 / 4};
        Fill(pDc, mark, cAccent);
        RECT text{mark.right + radius / 2, 0, pBounds.right - radius / 2, pBounds.bottom};
        Text(pDc, text, cMakerName, pBounds.bottom * 9 / 20, FW_BOLD, RGB(0xFF, 0xFF, 0xFF), DT_LEFT | DT_VCENTER);
    });
}

TDecodedPicture ProgramIconPicture(int pSize, COLORREF pBackground)
{
    const HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON, pSize, pSize, LR_SHARED));
    return DrawnPicture(pSize, pSize, [&](HDC pDc, RECT pBounds) {
        Fill(pDc, pBounds, pBackground);
        if (icon)
            DrawIconEx(pDc, 0, 0, icon, pSize, pSize, 0, nullptr, DI_NORMAL);
    });
}

TDecodedPicture BannerPicture(std::wstring_view pEdition, bool pGerman, int pWidth, int pHeight)
{
    return DrawnPicture(pWidth, pHeight, [&](HDC pDc, RECT pBounds) {
        Fill(pDc, pBounds, cBrandLight);
        RECT band = pBounds;
        band.right = pBounds.bottom / 3;
        Fill(pDc, band, cBrand);
        RECT name{band.right + 8, 0, pWidth * 3 / 5, pHeight};
        Text(pDc, name, pEdition, pHeight * 11 / 20, FW_BOLD, cBrand, DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS);
        RECT call{pWidth * 3 / 5, 3, pWidth - 6, pHeight - 3};
        Fill(pDc, call, cAccent);
        Text(pDc, call, pGerman ? cDownloadGerman : cDownloadEnglish, pHeight * 2 / 5, FW_SEMIBOLD,
             RGB(0xFF, 0xFF, 0xFF), DT_CENTER | DT_VCENTER);
    });
}

} // namespace zub
