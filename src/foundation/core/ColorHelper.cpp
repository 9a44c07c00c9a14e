/*
 * Computes on colours channel by channel. A colour goes through Resolved, which looks up system
 * colours, is split into red, green and blue, changed as integers and joined again by
 * FromChannels, which limits each channel. The grey value from Luminance decides what is dark and
 * how far a shade moves. The colour list is separate from this and sends each read or write of an
 * entry through Position.
 */
#include "foundation/core/ColorHelper.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zub {

namespace {

// Inclusive limit shared by IsDark and GetReducedColor, so that both agree on what is dark.
constexpr int cDarkLimit = 160;
constexpr double cLighten = 0.2;
constexpr double cDarken = -0.04;
constexpr std::wstring_view cIndexOutOfBounds = L"List index out of bounds (%d)";

// 2.5 gives 2 and 3.5 gives 4, as long as nothing has changed the thread's rounding mode, which
// nearbyint follows.
int RoundHalfEven(double pValue) noexcept
{
    // The default rounding mode of the floating-point unit rounds halves to even.
    return static_cast<int>(std::nearbyint(pValue));
}

bool IsSystemColor(TColor pColor) noexcept
{
    return (pColor & 0x80000000u) != 0;
}

// Only ToRGB asks this; the other functions drop the high byte of a plain colour and carry on.
bool IsValidColor(TColor pColor) noexcept
{
    return IsSystemColor(pColor) || (pColor >> 24) <= 2;
}

/// The colour as 0x00BBGGRR with system colours looked up.
TColor Resolved(TColor pColor) noexcept
{
    // The system's current settings decide the result, so the same system colour can resolve to
    // another value later.
    if (IsSystemColor(pColor))
        return static_cast<TColor>(GetSysColor(static_cast<int>(pColor & 0xFF))) & 0xFFFFFF;
    return pColor & 0xFFFFFF;
}

// Takes int so that sums outside a byte arrive intact: 250 + 20 = 270 becomes 255 and 10 - 30 =
// -20 becomes 0, where a byte would wrap to 14 and 236.
TColor FromChannels(int pRed, int pGreen, int pBlue) noexcept
{
    return static_cast<TColor>(std::clamp(pRed, 0, 255)) | static_cast<TColor>(std::clamp(pGreen, 0, 255)) << 8 |
           static_cast<TColor>(std::clamp(pBlue, 0, 255)) << 16;
}

} // namespace

TColor TColorHelper::ToColor(uint32_t pHexValue) noexcept
{
    // Swaps the outer bytes and leaves green in place: 0x112233 becomes 0x332211.
    return (pHexValue >> 16 & 0xFF) | (pHexValue & 0xFF00) | (pHexValue & 0xFF) << 16;
}

void TColorHelper::GetRgbValues(TColor pColor, uint8_t& pRedValue, uint8_t& pGreenValue, uint8_t& pBlueValue) noexcept
{
    const TColor color = Resolved(pColor);
    pRedValue = static_cast<uint8_t>(color);
    pGreenValue = static_cast<uint8_t>(color >> 8);
    pBlueValue = static_cast<uint8_t>(color >> 16);
}

uint32_t TColorHelper::Luminance(TColor pColor) noexcept
{
    uint8_t red, green, blue;
    GetRgbValues(pColor, red, green, blue);
    // Dividing by 3.0 keeps the fraction for the rounding: channels 10, 10 and 12 give 10.67 and
    // so 11, not the 10 of an integer division.
    return static_cast<uint32_t>(RoundHalfEven((red + green + blue) / 3.0));
}

TColor TColorHelper::ToGray(TColor pColor) noexcept
{
    const int grey = static_cast<int>(Luminance(pColor));
    return FromChannels(grey, grey, grey);
}

bool TColorHelper::IsDark(TColor pColor) noexcept
{
    return Luminance(pColor) <= cDarkLimit;
}

int32_t TColorHelper::ToRGB(TColor pColor) noexcept
{
    // Black gives 0 as well, so a result of 0 does not prove the colour invalid.
    if (!IsValidColor(pColor))
        return 0;
    uint8_t red, green, blue;
    GetRgbValues(pColor, red, green, blue);
    return red << 16 | green << 8 | blue;
}

int64_t TColorHelper::ToARGB(TColor pColor, uint32_t pAlpha) noexcept
{
    const uint32_t value = (pAlpha & 0xFF) << 24 | static_cast<uint32_t>(ToRGB(pColor));
    // The cast to 32 bits signed comes before the widening, which then carries the sign upwards:
    // white with alpha 255 is 0xFFFFFFFF and returns as -1.
    return static_cast<int32_t>(value);
}

TColor TColorHelper::IncreaseRgbValues(TColor pBaseColor, int pRedValue, int pGreenValue, int pBlueValue) noexcept
{
    uint8_t red, green, blue;
    GetRgbValues(pBaseColor, red, green, blue);
    return FromChannels(red + pRedValue, green + pGreenValue, blue + pBlueValue);
}

TColor TColorHelper::DecreaseRgbValues(TColor pBaseColor, uint8_t pRedValue, uint8_t pGreenValue,
                                       uint8_t pBlueValue) noexcept
{
    uint8_t red, green, blue;
    GetRgbValues(pBaseColor, red, green, blue);
    return FromChannels(red - pRedValue, green - pGreenValue, blue - pBlueValue);
}

TColor TColorHelper::ChangeLuminance(TColor pColor, double pFactor) noexcept
{
    // One amount for all channels keeps their differences until a channel reaches a limit. Grey
    // 100 with pFactor 0.2 adds 20, with -0.5 it takes away 50.
    const int amount = RoundHalfEven(Luminance(pColor) * pFactor);
    return IncreaseRgbValues(pColor, amount, amount, amount);
}

TColor TColorHelper::GetReducedColor(TColor pColor) noexcept
{
    const int grey = static_cast<int>(Luminance(pColor));
    // The direction flips right after the limit: grey 160 adds 32, grey 161 takes away 6 (from
    // 6.44). Black has grey 0, gets amount 0 and stays black.
    const int amount = RoundHalfEven(grey * (grey <= cDarkLimit ? cLighten : cDarken));
    return IncreaseRgbValues(pColor, amount, amount, amount);
}

int TZubColorList::Add(TColor pValue)
{
    fItems.push_back(pValue);
    return Count() - 1;
}

size_t TZubColorList::Position(int pIndex) const
{
    // An empty list has to stop here, since the modulo below would divide by zero.
    if (fItems.empty())
        throw EListError(Format(cIndexOutOfBounds, pIndex));
    // Widened to 64 bits before abs, because the smallest int has no positive counterpart in 32
    // bits. A negative index does not count from the end: with four entries, -1 and 5 both name
    // entry 1.
    return static_cast<size_t>(std::abs(static_cast<int64_t>(pIndex)) % static_cast<int64_t>(fItems.size()));
}

TColor TZubColorList::GetItem(int pIndex) const
{
    return fItems[Position(pIndex)];
}

void TZubColorList::SetItem(int pIndex, TColor pValue)
{
    fItems[Position(pIndex)] = pValue;
}

} // namespace zub
