// The pattern editor's fifteen pictures, drawn here: plus, cross, magnifier (each also greyed), disk, two pages,
// folder, clipboard, eraser and three check boxes.
#include "ui/patterns/PatternRows.h"

#include "platform/runtime/Handle.h"
#include "platform/runtime/PixelBitmap.h"

#include <memory>

namespace zub {

namespace {

constexpr int cSize = 16;
constexpr COLORREF cGrey = RGB(0xA0, 0xA0, 0xA0);

/// GDI calls for one picture on a 16 x 16 canvas.
class TPictureCanvas {
public:
    explicit TPictureCanvas(HDC pDc) : fDc(pDc) {}
    void Fill(RECT pRect, COLORREF pColor)
    {
        TGdiObjectHandle brush(CreateSolidBrush(pColor));
        FillRect(fDc, &pRect, static_cast<HBRUSH>(brush.Get()));
    }
    void Frame(RECT pRect, COLORREF pColor)
    {
        TGdiObjectHandle brush(CreateSolidBrush(pColor));
        FrameRect(fDc, &pRect, static_cast<HBRUSH>(brush.Get()));
    }
    void Line(int pX1, int pY1, int pX2, int pY2, COLORREF pColor, int pWidth)
    {
        TGdiObjectHandle pen(CreatePen(PS_SOLID, pWidth, pColor));
        HGDIOBJ previous = SelectObject(fDc, pen.Get());
        MoveToEx(fDc, pX1, pY1, nullptr);
        LineTo(fDc, pX2, pY2);
        SelectObject(fDc, previous);
    }
    void Ellipse(RECT pRect, COLORREF pColor, int pWidth)
    {
        TGdiObjectHandle pen(CreatePen(PS_SOLID, pWidth, pColor));
        HGDIOBJ previousPen = SelectObject(fDc, pen.Get());
        HGDIOBJ previousBrush = SelectObject(fDc, GetStockObject(NULL_BRUSH));
        ::Ellipse(fDc, pRect.left, pRect.top, pRect.right, pRect.bottom);
        SelectObject(fDc, previousBrush);
        SelectObject(fDc, previousPen);
    }
    void Page()
    {
        Fill({3, 1, 13, 15}, RGB(0xFF, 0xFF, 0xFF));
        Frame({3, 1, 13, 15}, RGB(0x60, 0x60, 0x60));
    }
    void Check(COLORREF pColor)
    {
        Line(4, 8, 7, 11, pColor, 2);
        Line(7, 11, 12, 4, pColor, 2);
    }

private:
    HDC fDc;
};

void DrawPicture(TPictureCanvas& pCanvas, int pIndex)
{
    const bool disabled = pIndex == piAddDisabled || pIndex == piDeleteDisabled || pIndex == piZoomDisabled;
    switch (pIndex) {
    case piAdd:
    case piAddDisabled: {
        const COLORREF green = disabled ? cGrey : RGB(0x2E, 0x9E, 0x3A);
        pCanvas.Fill({6, 2, 10, 14}, green);
        pCanvas.Fill({2, 6, 14, 10}, green);
        break;
    }
    case piDelete:
    case piDeleteDisabled: {
        const COLORREF red = disabled ? cGrey : RGB(0xD0, 0x2A, 0x2A);
        pCanvas.Line(3, 3, 12, 12, red, 3);
        pCanvas.Line(12, 3, 3, 12, red, 3);
        break;
    }
    case piZoom:
    case piZoomDisabled: {
        const COLORREF blue = disabled ? cGrey : RGB(0x1F, 0x5F, 0xA8);
        pCanvas.Ellipse({2, 2, 11, 11}, blue, 2);
        pCanvas.Line(10, 10, 14, 14, blue, 3);
        break;
    }
    case piSave:
        pCanvas.Fill({2, 2, 14, 14}, RGB(0x1F, 0x4F, 0x90));
        pCanvas.Fill({4, 2, 12, 7}, RGB(0xFF, 0xFF, 0xFF));
        pCanvas.Fill({5, 10, 11, 14}, RGB(0xC0, 0xC0, 0xC0));
        break;
    case piExportTxt:
        pCanvas.Page();
        for (int y = 4; y <= 12; y += 2)
            pCanvas.Line(5, y, 11, y, RGB(0x40, 0x40, 0x40), 1);
        break;
    case piExportXml:
        pCanvas.Page();
        pCanvas.Line(7, 5, 5, 8, RGB(0xD0, 0x60, 0x10), 1);
        pCanvas.Line(5, 8, 7, 11, RGB(0xD0, 0x60, 0x10), 1);
        pCanvas.Line(9, 5, 11, 8, RGB(0xD0, 0x60, 0x10), 1);
        pCanvas.Line(11, 8, 9, 11, RGB(0xD0, 0x60, 0x10), 1);
        break;
    case piOpen:
        pCanvas.Fill({1, 4, 7, 6}, RGB(0xD8, 0xA0, 0x20));
        pCanvas.Fill({1, 6, 15, 14}, RGB(0xF0, 0xC0, 0x40));
        pCanvas.Frame({1, 6, 15, 14}, RGB(0xA0, 0x70, 0x10));
        break;
    case piPaste:
        pCanvas.Fill({2, 2, 14, 15}, RGB(0x9A, 0x6A, 0x3A));
        pCanvas.Fill({4, 4, 12, 14}, RGB(0xFF, 0xFF, 0xFF));
        pCanvas.Fill({6, 1, 10, 4}, RGB(0x60, 0x60, 0x60));
        break;
    case piClear:
        pCanvas.Line(4, 12, 12, 4, RGB(0xE0, 0x80, 0x90), 5);
        pCanvas.Line(2, 14, 14, 14, RGB(0x60, 0x60, 0x60), 1);
        break;
    case piCheck:
    case piUncheck:
    case piCheckSelected:
        pCanvas.Fill({2, 2, 14, 14}, pIndex == piCheckSelected ? RGB(0xCC, 0xE4, 0xF7) : RGB(0xFF, 0xFF, 0xFF));
        pCanvas.Frame({2, 2, 14, 14}, RGB(0x50, 0x50, 0x50));
        if (pIndex != piUncheck)
            pCanvas.Check(RGB(0x20, 0x20, 0x20));
        break;
    default:
        break;
    }
}

/// One picture as a 32-bit bitmap whose untouched pixels are transparent.
TGdiObjectHandle MakePicture(int pIndex)
{
    TPixelBitmap picture = MakePixelBitmap(cSize, cSize);
    if (!picture.Pixels)
        return {};
    std::uint32_t* pixels = picture.Pixels;
    std::fill_n(pixels, cSize * cSize, 0x00FF00FFu);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, picture.Bitmap.Get());
    TPictureCanvas canvas(dc);
    DrawPicture(canvas, pIndex);
    GdiFlush();
    SelectObject(dc, previous);
    DeleteDC(dc);
    for (int i = 0; i < cSize * cSize; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFF) == 0x00FF00FF ? 0 : (pixels[i] | 0xFF000000);
    return std::move(picture.Bitmap);
}

} // namespace

TImageList& PatternImageList()
{
    static std::unique_ptr<TImageList> list;
    if (!list) {
        list = std::make_unique<TImageList>(cSize, cSize, 32);
        for (int index = piAdd; index <= piCheckSelected; ++index) {
            TGdiObjectHandle picture = MakePicture(index);
            list->Add(static_cast<HBITMAP>(picture.Get()));
        }
    }
    return *list;
}

} // namespace zub
