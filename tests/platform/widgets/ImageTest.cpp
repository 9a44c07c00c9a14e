#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"

#include <cstring>
#include <tuple>
#include <vector>

namespace zub {

namespace {

constexpr COLORREF cRed = RGB(255, 0, 0);
constexpr COLORREF cBlue = RGB(0, 0, 255);
constexpr COLORREF cGreen = RGB(0, 255, 0);
constexpr COLORREF cWhite = RGB(255, 255, 255);

/// A 24-bit BMP file of pWidth x pHeight, row by row from the top, as a codec would read it from disk.
std::vector<std::byte> BmpFile(int pWidth, int pHeight, const std::vector<COLORREF>& pPixels)
{
    const int stride = (pWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), pWidth, pHeight, 1, 24, BI_RGB};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * pHeight);
    std::vector<std::byte> bytes(file.bfSize);
    std::memcpy(bytes.data(), &file, sizeof(file));
    std::memcpy(bytes.data() + sizeof(file), &info, sizeof(info));
    for (int y = 0; y < pHeight; ++y)
        for (int x = 0; x < pWidth; ++x) {
            const COLORREF colour = pPixels[(static_cast<size_t>(pHeight) - 1 - y) * pWidth + x];
            std::byte* pixel =
                bytes.data() + file.bfOffBits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 3;
            pixel[0] = std::byte{GetBValue(colour)};
            pixel[1] = std::byte{GetGValue(colour)};
            pixel[2] = std::byte{GetRValue(colour)};
        }
    return bytes;
}

/// A pSize x pSize picture of four coloured quarters: top left, top right, bottom left, bottom right.
std::vector<std::byte> Quarters(int pSize, COLORREF pTopLeft, COLORREF pTopRight, COLORREF pBottomLeft,
                                COLORREF pBottomRight)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < pSize; ++y)
        for (int x = 0; x < pSize; ++x)
            pixels.push_back(y < pSize / 2 ? (x < pSize / 2 ? pTopLeft : pTopRight)
                                           : (x < pSize / 2 ? pBottomLeft : pBottomRight));
    return BmpFile(pSize, pSize, pixels);
}

/// A picture with alpha: the left half opaque pColour, the right half fully transparent.
TDecodedPicture HalfTransparent(int pWidth, int pHeight, COLORREF pColour)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), pWidth, -pHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    TDecodedPicture picture{TGdiObjectHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)),
                            pWidth, pHeight, true};
    auto* pixels = static_cast<RGBQUAD*>(bits);
    for (int y = 0; y < pHeight; ++y)
        for (int x = 0; x < pWidth; ++x)
            pixels[y * pWidth + x] = x < pWidth / 2
                                         ? RGBQUAD{GetBValue(pColour), GetGValue(pColour), GetRValue(pColour), 255}
                                         : RGBQUAD{0, 0, 0, 0};
    return picture;
}

/// What the control paints, read back from a memory bitmap of its size.
class TPaintedPixels {
public:
    explicit TPaintedPixels(TWidget& pControl)
    {
        HDC screen = GetDC(nullptr);
        fDc = TMemoryDcHandle(CreateCompatibleDC(screen));
        fBitmap = TGdiObjectHandle(CreateCompatibleBitmap(screen, pControl.Width(), pControl.Height()));
        ReleaseDC(nullptr, screen);
        fOld = SelectObject(fDc.Get(), fBitmap.Get());
        RECT all{0, 0, pControl.Width(), pControl.Height()};
        FillRect(fDc.Get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        pControl.Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(fDc.Get()), PRF_CLIENT | PRF_ERASEBKGND);
    }
    ~TPaintedPixels() { SelectObject(fDc.Get(), fOld); }
    COLORREF At(int pX, int pY) const { return GetPixel(fDc.Get(), pX, pY) & 0xFFFFFF; }

private:
    TMemoryDcHandle fDc;
    TGdiObjectHandle fBitmap;
    HGDIOBJ fOld = nullptr;
};

std::tuple<long, long, long, long> Edges(const RECT& pRect)
{
    return {pRect.left, pRect.top, pRect.right, pRect.bottom};
}

struct TImageForm : TForm {
    TImageForm()
    {
        SetClientSize(200, 200);
        panel = &Add<TPanel>();
        panel->SetBevelOuter(TBevel::None);
        panel->SetBounds(0, 0, 200, 200);
        panel->SetColor(TColor(cRed));
        image = &panel->Add<TImage>();
        image->SetBounds(10, 10, 40, 40);
        HandleNeeded();
    }
    TPanel* panel;
    TImage* image;
};

} // namespace

TEST(ImageTest, PlacesThePictureByStretchProportionalAndCenter)
{
    TImageForm form;
    TImage& image = *form.image;
    EXPECT_EQ(Edges(image.PictureRect()), Edges(RECT{})) << "no picture";
    // 20 x 10 in a 40 x 40 control.
    image.SetPicture(DecodePicture(BmpFile(2, 1, {cBlue, cGreen}), 20, 10));
    const struct {
        bool stretch, proportional, center;
        RECT expected;
    } cases[] = {
        {false, false, false, {0, 0, 20, 10}}, {false, false, true, {10, 15, 30, 25}},
        {true, false, false, {0, 0, 40, 40}},  {false, true, false, {0, 0, 20, 10}},
        {true, true, false, {0, 0, 40, 20}},   {true, true, true, {0, 10, 40, 30}},
    };
    for (const auto& [stretch, proportional, center, expected] : cases) {
        image.SetStretch(stretch);
        image.SetProportional(proportional);
        image.SetCenter(center);
        EXPECT_EQ(Edges(image.PictureRect()), Edges(expected)) << stretch << proportional << center;
    }
    // A larger picture shrinks proportionally, with Stretch or without.
    image.SetPicture(DecodePicture(BmpFile(2, 1, {cBlue, cGreen}), 80, 20));
    image.SetStretch(false);
    image.SetProportional(true);
    image.SetCenter(false);
    EXPECT_EQ(Edges(image.PictureRect()), Edges(RECT{0, 0, 40, 10}));
}

TEST(ImageTest, PaintsStretchedPixelsAndLetsTheParentShowThroughWhenTransparent)
{
    TImageForm form;
    TImage& image = *form.image;
    // Doubled in size; the points looked at lie well inside each quarter, away from any smoothing at the edges.
    image.LoadFromBytes(Quarters(20, cBlue, cGreen, cWhite, cBlue));
    ASSERT_EQ(image.PictureWidth(), 20);
    EXPECT_FALSE(image.Empty());
    image.SetStretch(true);
    {
        const TPaintedPixels pixels(image);
        EXPECT_EQ(pixels.At(5, 5), cBlue);
        EXPECT_EQ(pixels.At(35, 5), cGreen);
        EXPECT_EQ(pixels.At(5, 35), cWhite);
        EXPECT_EQ(pixels.At(35, 35), cBlue);
    }
    // Without alpha, the lower left pixel's colour is the transparent one; the rest stays.
    image.SetTransparent(true);
    {
        const TPaintedPixels pixels(image);
        EXPECT_EQ(pixels.At(35, 5), cGreen);
        EXPECT_EQ(pixels.At(5, 35), cRed) << "the parent's colour under the keyed pixel";
        EXPECT_EQ(pixels.At(5, 5), cBlue);
    }
    // With alpha: the transparent half shows the parent, and so does the area the picture does not cover.
    image.SetPicture(HalfTransparent(20, 20, cGreen));
    image.SetStretch(false);
    {
        const TPaintedPixels pixels(image);
        EXPECT_EQ(pixels.At(5, 5), cGreen);
        EXPECT_EQ(pixels.At(15, 5), cRed);
        EXPECT_EQ(pixels.At(30, 30), cRed);
    }
    // Opaque again: the control's own colour (its parent's, white here) fills the rest.
    image.SetTransparent(false);
    image.SetParentColor(false);
    image.SetColor(TColor(cWhite));
    {
        const TPaintedPixels pixels(image);
        EXPECT_EQ(pixels.At(5, 5), cGreen);
        EXPECT_EQ(pixels.At(15, 5), cWhite);
        EXPECT_EQ(pixels.At(30, 30), cWhite);
    }
}

TEST(ImageTest, DataThatNoCodecReadsRaisesAndKeepsThePicture)
{
    TImageForm form;
    TImage& image = *form.image;
    image.LoadFromBytes(BmpFile(1, 1, {cBlue}));
    const std::byte garbage[] = {std::byte{'n'}, std::byte{'o'}, std::byte{'p'}, std::byte{'e'}};
    EXPECT_THROW(image.LoadFromBytes(garbage), EComError);
    EXPECT_EQ(image.PictureWidth(), 1);
    EXPECT_THROW(image.LoadFromFile(L"C:\\no such folder\\picture.png"), EException);
    image.ClearPicture();
    EXPECT_TRUE(image.Empty());
}

} // namespace zub
