/*
 * Draws into memory bitmaps and checks single pixels, so that the drawing helpers can be judged
 * without a window. Each TPixels starts white and pairs a device context to draw on with direct
 * access to its bits. Colours passed to GDI are 0x00BBGGRR and those read back are 0x00RRGGBB, so
 * red goes in as 0x0000FF and comes out as 0xFF0000.
 */
#include "ui/Drawing.h"

#include "platform/widgets/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zub {
namespace {

/// A 32-bit top-down bitmap selected into a memory context, its pixels readable as 0x00RRGGBB.
class TPixels {
public:
    TPixels(int pWidth, int pHeight) : fWidth(pWidth), fHeight(pHeight)
    {
        BITMAPINFO info{};
        // The negative height puts the top row first in memory, and 32 bits a pixel leave no
        // padding between rows, so At can index with pY * fWidth + pX.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), pWidth, -pHeight, 1, 32, BI_RGB};
        void* bits = nullptr;
        fBitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        fBits = static_cast<uint32_t*>(bits);
        fDc.Reset(CreateCompatibleDC(nullptr));
        fPrevious = SelectObject(fDc.Get(), fBitmap.Get());
        Fill(0xFFFFFF);
    }
    // Puts the original bitmap back, so that ours is no longer selected when the handles are
    // released.
    ~TPixels() { SelectObject(fDc.Get(), fPrevious); }
    HDC Dc() const { return fDc.Get(); }
    uint32_t At(int pX, int pY) const
    {
        // GDI may still hold batched drawing calls; they must reach the bitmap before its memory
        // is read.
        GdiFlush();
        // The top byte is no part of the colour, so it is masked out.
        return fBits[pY * fWidth + pX] & 0xFFFFFF;
    }
    void Fill(uint32_t pRgb)
    {
        GdiFlush();
        std::fill_n(fBits, fWidth * fHeight, pRgb);
    }

private:
    int fWidth;
    int fHeight;
    TGdiObjectHandle fBitmap;
    TMemoryDcHandle fDc;
    HGDIOBJ fPrevious = nullptr;
    uint32_t* fBits = nullptr;
};

TEST(DrawingTest, TriangleIsFilledWithTheColourAndSizedByTheFont)
{
    TPixels pixels(60, 60);
    const TFont font = TFont::FromPoints(L"Arial", 15); // 20 pixels at 96 dpi
    SelectObject(pixels.Dc(), font.Handle());
    SelectObject(pixels.Dc(), GetStockObject(NULL_PEN));
    const int size = DrawTriangle(pixels.Dc(), {10, 10}, true, 0x0000FF, 150);
    // 150 per cent of the font's 20 pixels.
    EXPECT_EQ(size, 30);
    // Apex below: the top edge is wide, the bottom a point.
    EXPECT_EQ(pixels.At(12 + 12, 12), 0xFF0000u);
    EXPECT_EQ(pixels.At(25, 35), 0xFF0000u);
    // At y = 35 the triangle is only a few pixels wide around x = 25, the middle of 10 to 40.
    EXPECT_EQ(pixels.At(12, 35), 0xFFFFFFu);
    // The brush is clear afterwards: a rectangle leaves its inside as it was.
    SelectObject(pixels.Dc(), GetStockObject(BLACK_PEN));
    Rectangle(pixels.Dc(), 0, 40, 20, 60);
    EXPECT_EQ(pixels.At(10, 50), 0xFFFFFFu);

    TPixels above(60, 60);
    SelectObject(above.Dc(), font.Handle());
    SelectObject(above.Dc(), GetStockObject(NULL_PEN));
    DrawTriangle(above.Dc(), {10, 10}, false, 0x00FF00, 150);
    EXPECT_EQ(above.At(12, 38), 0x00FF00u);
    EXPECT_EQ(above.At(12, 12), 0xFFFFFFu);
}

TEST(DrawingTest, AlignedTextStaysInItsBox)
{
    TPixels pixels(200, 40);
    const TFont font = TFont::FromPoints(L"Arial", 12);
    SelectObject(pixels.Dc(), font.Handle());
    const auto inked = [&](int pFrom, int pTo) {
        for (int x = pFrom; x < pTo; ++x)
            for (int y = 0; y < 40; ++y)
                if (pixels.At(x, y) != 0xFFFFFF)
                    return true;
        return false;
    };
    DrawAlignedText(pixels.Dc(), 0, 0, L"Abc", -1, TTextAlignment::taLeftJustify);
    // A negative width draws nothing.
    EXPECT_FALSE(inked(0, 200));
    DrawAlignedText(pixels.Dc(), 100, 0, L"Abc", 100, TTextAlignment::taRightJustify);
    // The box runs from 100 to 200 and the text ends at its right edge, so the left half stays
    // empty.
    EXPECT_FALSE(inked(0, 150));
    EXPECT_TRUE(inked(160, 200));
    pixels.Fill(0xFFFFFF);
    DrawAlignedText(pixels.Dc(), 0, 0, L"Abc", 200, TTextAlignment::taCenter);
    EXPECT_FALSE(inked(0, 70));
    EXPECT_TRUE(inked(80, 120));
    EXPECT_FALSE(inked(130, 200));
}

TEST(DrawingTest, PaddingFillsTheWidthWithSpaces)
{
    TPixels pixels(10, 10);
    const TFont font = TFont::FromPoints(L"Arial", 10);
    SelectObject(pixels.Dc(), font.Handle());
    SIZE space{}, text{};
    GetTextExtentPoint32W(pixels.Dc(), L" ", 1, &space);
    GetTextExtentPoint32W(pixels.Dc(), L"Size", 4, &text);
    ASSERT_GT(space.cx, 0);
    EXPECT_EQ(PadTextToWidth(L"Size", text.cx + 3 * space.cx, pixels.Dc()), L"Size   ");
    EXPECT_EQ(PadTextToWidth(L"Size", text.cx, pixels.Dc()), L"Size");
    // A text wider than the asked width is neither cut nor padded.
    EXPECT_EQ(PadTextToWidth(L"Size", 1, pixels.Dc()), L"Size");
    EXPECT_EQ(PadTextToHintWidth(L"", 4), L"    ");
    EXPECT_EQ(PadTextToHintWidth(L"x", 0), L"x");
}

TEST(DrawingTest, ImagesAndBitmapsCopyTheirPixels)
{
    // A 2x2 bitmap of four colours stretched to 40x40 keeps each colour in its quarter.
    TPixels source(2, 2);
    const uint32_t quarter[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000};
    // index % 2 is the column and index / 2 the row: index 2, blue, is the bottom left pixel.
    for (int index = 0; index < 4; ++index)
        SetPixel(source.Dc(), index % 2, index / 2, quarter[index]);
    // A bitmap can be selected into only one device context at a time, and this one is still
    // selected in source, so a free copy is passed on.
    TGdiObjectHandle copy(CopyImage(GetCurrentObject(source.Dc(), OBJ_BITMAP), IMAGE_BITMAP, 0, 0, 0));
    TPixels target(40, 40);
    StretchDrawBitmap(target.Dc(), static_cast<HBITMAP>(copy.Get()), {0, 0, 40, 40});
    EXPECT_EQ(target.At(5, 5), 0xFF0000u);
    EXPECT_EQ(target.At(35, 5), 0x00FF00u);
    EXPECT_EQ(target.At(5, 35), 0x0000FFu);
    EXPECT_EQ(target.At(35, 35), 0x000000u);

    TImageList list(16, 16);
    TPixels image(16, 16);
    image.Fill(0x123456);
    TGdiObjectHandle imageBitmap(CopyImage(GetCurrentObject(image.Dc(), OBJ_BITMAP), IMAGE_BITMAP, 0, 0, 0));
    const int index = list.Add(static_cast<HBITMAP>(imageBitmap.Get()));
    ASSERT_GE(index, 0);
    const TGdiObjectHandle bitmap = CreateImageListBitmap(list, index);
    ASSERT_TRUE(bitmap);
    BITMAP facts{};
    GetObjectW(bitmap.Get(), sizeof(facts), &facts);
    EXPECT_EQ(facts.bmWidth, 16);
    EXPECT_EQ(facts.bmHeight, 16);
    EXPECT_EQ(facts.bmBitsPixel, 32);
    // A missing resource is reported as -1, not by an exception.
    EXPECT_EQ(AddPngResourceToImageList(list, L"NO_SUCH_PNG"), -1);
}

TEST(DrawingTest, SelectionIsClippedToTheRectangle)
{
    for (const uint32_t borders : {0u, 15u}) {
        TPixels pixels(60, 60);
        // Black, so that what the selection draws shows as a pixel other than 0.
        pixels.Fill(0x000000);
        DrawExplorerSelection(pixels.Dc(), {10, 10, 50, 50}, 0, borders);
        // Nothing outside the rectangle changes; inside, the item is drawn.
        EXPECT_EQ(pixels.At(5, 30), 0u) << borders;
        EXPECT_EQ(pixels.At(55, 30), 0u) << borders;
        EXPECT_NE(pixels.At(30, 30), 0u) << borders;
    }
}

} // namespace
} // namespace zub
