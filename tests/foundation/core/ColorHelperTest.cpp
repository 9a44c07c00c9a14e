/*
 * Checks the conversions between packed colour numbers and the platform's colour form, the shading
 * functions, and a colour list that wraps its index. Expected colours are mostly built with Rgb,
 * so a swap of red and blue shows up in the comparisons. The table tests run through all their
 * rows and print the colour of a failing row in hex.
 */
#include "foundation/core/ColorHelper.h"

#include "platform/runtime/Exception.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// Puts red in the lowest byte and blue in the third, as a Windows COLORREF does: Rgb(0x11, 0x22,
// 0x33) is 0x332211. Nothing is masked, so each argument has to stay within 0 to 255.
constexpr TColor Rgb(int pRed, int pGreen, int pBlue)
{
    return static_cast<TColor>(pRed | pGreen << 8 | pBlue << 16);
}

TEST(ColorHelperTest, NumbersAndChannels)
{
    // The top byte 0xAA is dropped and the outer channels change places: 0x112233 becomes
    // 0x332211.
    EXPECT_EQ(TColorHelper::ToColor(0xAA112233), Rgb(0x11, 0x22, 0x33));
    const struct {
        TColor color;
        int32_t rgb;
    } cases[] = {
        {Rgb(0, 0, 255), 255},
        {Rgb(255, 0, 0), 16711680},
        {0x01000000 | Rgb(1, 2, 3), 0x010203},
        {0x05000000 | Rgb(1, 2, 3), 0},
        {cColorNone, 0},
    };
    for (const auto& [color, rgb] : cases)
        EXPECT_EQ(TColorHelper::ToRGB(color), rgb) << std::hex << color;
    // System colours resolve through the system's table, in the platform's form and in the stored 0xFF form.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const int32_t expected = GetRValue(highlight) << 16 | GetGValue(highlight) << 8 | GetBValue(highlight);
    EXPECT_EQ(TColorHelper::ToRGB(cColorHighlight), expected);
    EXPECT_EQ(TColorHelper::ToRGB(0xFF000000u | COLOR_HIGHLIGHT), expected);

    EXPECT_EQ(TColorHelper::ToARGB(Rgb(1, 2, 3), 0x7F), 0x7F010203);
    // Of an alpha above 255 the low byte counts: 0x180 gives 0x80, not 0xFF.
    EXPECT_EQ(TColorHelper::ToARGB(Rgb(1, 2, 3), 0x180), static_cast<int32_t>(0x80010203u));
    // An alpha from 0x80 upwards sets the sign bit, so the signed result is negative.
    EXPECT_LT(TColorHelper::ToARGB(Rgb(1, 2, 3), 0x80), 0);
}

TEST(ColorHelperTest, ShadesStayWithinTheChannels)
{
    // Channels are clamped, not wrapped: 250 + 10 stops at 255 and 10 - 20 at 0. ToGray gives the
    // mean, here 61 / 3 cut to 20. ChangeLuminance scales by 1 plus the factor, so 0.5 turns 100
    // into 150.
    const struct {
        TColor result, expected;
    } cases[] = {
        {TColorHelper::IncreaseRgbValues(Rgb(250, 10, 100), 10, -20, 5), Rgb(255, 0, 105)},
        {TColorHelper::DecreaseRgbValues(Rgb(250, 10, 100), 10, 20, 100), Rgb(240, 0, 0)},
        {TColorHelper::GetReducedColor(Rgb(255, 255, 0)), Rgb(248, 248, 0)},
        {TColorHelper::GetReducedColor(cColorWhite), Rgb(245, 245, 245)},
        {TColorHelper::GetReducedColor(cColorBlack), cColorBlack},
        {TColorHelper::GetReducedColor(Rgb(100, 100, 100)), Rgb(120, 120, 120)},
        {TColorHelper::ToGray(Rgb(10, 20, 31)), Rgb(20, 20, 20)},
        {TColorHelper::ChangeLuminance(Rgb(100, 100, 100), 0.5), Rgb(150, 150, 150)},
        {TColorHelper::ChangeLuminance(Rgb(100, 100, 100), -2), Rgb(0, 0, 0)},
    };
    for (const auto& [result, expected] : cases)
        EXPECT_EQ(result, expected) << std::hex << result;
    EXPECT_TRUE(TColorHelper::IsDark(Rgb(160, 160, 160)));
    EXPECT_FALSE(TColorHelper::IsDark(Rgb(161, 161, 160)));
    EXPECT_EQ(TColorHelper::Luminance(Rgb(1, 1, 0)), 1u);
}

TEST(ColorHelperTest, ColorListRepeatsCyclically)
{
    TZubColorList list;
    // With no items there is nothing to wrap around, so even index 0 throws.
    EXPECT_THROW(list.GetItem(0), EListError);
    EXPECT_THROW(list.SetItem(-1, cColorBlack), EListError);
    list.Add(Rgb(1, 0, 0));
    list.Add(Rgb(2, 0, 0));
    list.Add(Rgb(3, 0, 0));
    for (const int index : {0, 3, -3, 300})
        EXPECT_EQ(list[index], Rgb(1, 0, 0)) << index;
    // A negative index counts by its magnitude: 4 % 3 is 1, the second item. For the same reason
    // -5 below writes item 2.
    EXPECT_EQ(list[-4], Rgb(2, 0, 0));
    list.SetItem(-5, cColorWhite);
    EXPECT_EQ(list[2], cColorWhite);
}

} // namespace
} // namespace zub
