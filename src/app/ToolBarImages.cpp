#include "app/ToolBarImages.h"

#include "platform/runtime/PixelBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace zub {

namespace {

enum class TIconShapeKind : std::uint8_t { Polygon, Rect, Circle };

struct TIconPoint {
    float X, Y;
};

/// Colours are 0xAARRGGBB; 0 draws nothing. A rectangle's points are two corners, a circle's its centre and
/// (radius, 0). An open polygon is a line: its stroke ends square with its end points.
struct TIconShape {
    TIconShapeKind Kind;
    std::uint32_t Fill;
    std::uint32_t Stroke;
    float StrokeWidth;
    bool Closed;
    int First;
    int Count;
};

struct TIconRange {
    int First;
    int Count;
};

#include "app/ToolBarIconShapes.inc"

static_assert(std::size(cIcons) == static_cast<size_t>(TToolBarImage::Count),
              "res/icons/order.txt and TToolBarImage name the same icons");

/// The icons are drawn on a grid of this many units.
constexpr float cGrid = 16;
/// Samples per pixel along each axis.
constexpr int cSamples = 4;

float DistanceToSegment(float pX, float pY, TIconPoint pA, TIconPoint pB, bool pSquareA, bool pSquareB)
{
    const float dx = pB.X - pA.X, dy = pB.Y - pA.Y;
    const float length2 = dx * dx + dy * dy;
    if (length2 == 0)
        return std::hypot(pX - pA.X, pY - pA.Y);
    const float t = ((pX - pA.X) * dx + (pY - pA.Y) * dy) / length2;
    // Past an end that ends square nothing is covered; elsewhere the segment joins its neighbour round.
    if ((t < 0 && pSquareA) || (t > 1 && pSquareB))
        return INFINITY;
    const float along = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(pX - (pA.X + along * dx), pY - (pA.Y + along * dy));
}

bool InsidePolygon(float pX, float pY, std::span<const TIconPoint> pPoints)
{
    int winding = 0;
    for (size_t i = 0; i < pPoints.size(); ++i) {
        const TIconPoint a = pPoints[i], b = pPoints[(i + 1) % pPoints.size()];
        const float side = (b.X - a.X) * (pY - a.Y) - (pX - a.X) * (b.Y - a.Y);
        if (a.Y <= pY && b.Y > pY && side > 0)
            ++winding;
        else if (a.Y > pY && b.Y <= pY && side < 0)
            --winding;
    }
    return winding != 0;
}

bool InStroke(float pX, float pY, const TIconShape& pShape, std::span<const TIconPoint> pPoints)
{
    const float half = pShape.StrokeWidth / 2;
    switch (pShape.Kind) {
    case TIconShapeKind::Circle:
        return std::abs(std::hypot(pX - pPoints[0].X, pY - pPoints[0].Y) - pPoints[1].X) <= half;
    case TIconShapeKind::Rect: {
        const TIconPoint a = pPoints[0], b = pPoints[1];
        const bool outer = pX >= a.X - half && pX <= b.X + half && pY >= a.Y - half && pY <= b.Y + half;
        const bool inner = pX > a.X + half && pX < b.X - half && pY > a.Y + half && pY < b.Y - half;
        return outer && !inner;
    }
    case TIconShapeKind::Polygon:
        break;
    }
    const size_t segments = pShape.Closed ? pPoints.size() : pPoints.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
        const bool first = !pShape.Closed && i == 0;
        const bool last = !pShape.Closed && i + 1 == segments;
        if (DistanceToSegment(pX, pY, pPoints[i], pPoints[(i + 1) % pPoints.size()], first, last) <= half)
            return true;
    }
    return false;
}

bool InFill(float pX, float pY, const TIconShape& pShape, std::span<const TIconPoint> pPoints)
{
    switch (pShape.Kind) {
    case TIconShapeKind::Circle:
        return std::hypot(pX - pPoints[0].X, pY - pPoints[0].Y) <= pPoints[1].X;
    case TIconShapeKind::Rect:
        return pX >= pPoints[0].X && pX <= pPoints[1].X && pY >= pPoints[0].Y && pY <= pPoints[1].Y;
    case TIconShapeKind::Polygon:
        return pShape.Closed && InsidePolygon(pX, pY, pPoints);
    }
    return false;
}

/// Premultiplied colour of one pixel, 0..1.
struct TPixel {
    float B = 0, G = 0, R = 0, A = 0;

    void Over(std::uint32_t pColor, float pCoverage)
    {
        const float keep = 1 - pCoverage;
        B = pCoverage * static_cast<float>(pColor & 0xFF) / 255 + B * keep;
        G = pCoverage * static_cast<float>((pColor >> 8) & 0xFF) / 255 + G * keep;
        R = pCoverage * static_cast<float>((pColor >> 16) & 0xFF) / 255 + R * keep;
        A = pCoverage + A * keep;
    }
};

template <class TTest>
float Coverage(int pX, int pY, float pUnitsPerPixel, TTest pInside)
{
    int covered = 0;
    for (int j = 0; j < cSamples; ++j)
        for (int i = 0; i < cSamples; ++i) {
            const float x = (static_cast<float>(pX) + (static_cast<float>(i) + 0.5f) / cSamples) * pUnitsPerPixel;
            const float y = (static_cast<float>(pY) + (static_cast<float>(j) + 0.5f) / cSamples) * pUnitsPerPixel;
            covered += pInside(x, y) ? 1 : 0;
        }
    return static_cast<float>(covered) / (cSamples * cSamples);
}

std::uint8_t Channel(float pValue)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(pValue, 0.0f, 1.0f) * 255));
}

/// An image list's colour, with none and default as the list knows them.
COLORREF ListColor(TColor pColor)
{
    if (pColor == cColorNone)
        return CLR_NONE;
    if (pColor == cColorDefault)
        return CLR_DEFAULT;
    return ColorToRgb(pColor);
}

} // namespace

void TZubImageList::Draw(HDC pDc, int pX, int pY, int pIndex, bool pEnabled, UINT pStyle) const
{
    if (pEnabled || ColorDepth() != 32) {
        TImageList::Draw(pDc, pX, pY, pIndex, pEnabled, pStyle);
        return;
    }
    DrawGreyed(pDc, pX, pY, pIndex, pStyle, ListColor(fBkColor), ListColor(fBlendColor));
}

int ToolBarImageSize(int pDpi) noexcept
{
    return std::max(16, MulDiv(16, pDpi, 96));
}

TDecodedPicture ToolBarIconPicture(TToolBarImage pImage, int pSize)
{
    TDecodedPicture picture;
    const int index = static_cast<int>(pImage);
    if (index < 0 || index >= static_cast<int>(std::size(cIcons)) || pSize <= 0)
        return picture;
    TPixelBitmap bitmap = MakePixelBitmap(pSize, pSize);
    if (!bitmap.Pixels)
        return picture;
    picture.Bitmap = std::move(bitmap.Bitmap);
    picture.Width = pSize;
    picture.Height = pSize;
    picture.HasAlpha = true;
    const float unitsPerPixel = cGrid / static_cast<float>(pSize);
    const std::span<const TIconShape> shapes(cIconShapes + cIcons[index].First, cIcons[index].Count);
    std::uint32_t* pixels = bitmap.Pixels;
    for (int y = 0; y < pSize; ++y)
        for (int x = 0; x < pSize; ++x) {
            TPixel pixel;
            for (const TIconShape& shape : shapes) {
                const std::span<const TIconPoint> points(cIconPoints + shape.First, shape.Count);
                if (shape.Fill)
                    pixel.Over(shape.Fill, Coverage(x, y, unitsPerPixel,
                                                    [&](float pX, float pY) { return InFill(pX, pY, shape, points); }));
                if (shape.Stroke && shape.StrokeWidth > 0)
                    pixel.Over(shape.Stroke, Coverage(x, y, unitsPerPixel, [&](float pX, float pY) {
                                   return InStroke(pX, pY, shape, points);
                               }));
            }
            pixels[y * pSize + x] = static_cast<std::uint32_t>(Channel(pixel.A)) << 24 |
                                    static_cast<std::uint32_t>(Channel(pixel.R)) << 16 |
                                    static_cast<std::uint32_t>(Channel(pixel.G)) << 8 | Channel(pixel.B);
        }
    return picture;
}

void FillToolBarImages(TZubImageList& pList, int pSize)
{
    pList.SetColorDepth(32);
    pList.SetSize(pSize, pSize);
    for (int index = 0; index < static_cast<int>(TToolBarImage::Count); ++index) {
        const TDecodedPicture picture = ToolBarIconPicture(static_cast<TToolBarImage>(index), pSize);
        pList.Add(static_cast<HBITMAP>(picture.Bitmap.Get()));
    }
}

} // namespace zub
