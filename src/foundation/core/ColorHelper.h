// Colour arithmetic on the platform's colour values (grey value, lighter and darker shades, RGB and ARGB numbers) and
// a list of colours that repeats cyclically. Any thread.
#pragma once

#include "platform/widgets/WidgetTypes.h"

#include <cstdint>
#include <vector>

namespace zub {

/// Colours are 0x00BBGGRR. A colour with its top bit set is a system colour whose low byte is the system colour index
/// (the platform marks it with 0x80, older stored values with 0xFF in the high byte); high bytes 1 and 2 are palette
/// forms treated as plain values; any other high byte is invalid. Results of the channel functions are plain values
/// with a high byte of 0. "Round" rounds halves to even.
class TColorHelper {
public:
    /// A number written as 0xRRGGBB as a colour; the high byte is dropped.
    static TColor ToColor(uint32_t pHexValue) noexcept;
    /// The channels of the colour, system colours resolved.
    static void GetRgbValues(TColor pColor, uint8_t& pRedValue, uint8_t& pGreenValue, uint8_t& pBlueValue) noexcept;
    /// Round((red + green + blue) / 3).
    static uint32_t Luminance(TColor pColor) noexcept;
    static TColor ToGray(TColor pColor) noexcept;
    /// Grey value 160 or less.
    static bool IsDark(TColor pColor) noexcept;
    /// red x 65536 + green x 256 + blue; 0 for an invalid colour.
    static int32_t ToRGB(TColor pColor) noexcept;
    /// The low byte of pAlpha x 2^24 plus ToRGB, as a 32-bit number sign-extended (alpha 128 and more is negative).
    static int64_t ToARGB(TColor pColor, uint32_t pAlpha) noexcept;
    /// Each channel plus its amount, limited to 0 to 255.
    static TColor IncreaseRgbValues(TColor pBaseColor, int pRedValue, int pGreenValue, int pBlueValue) noexcept;
    /// Each channel minus its amount, 0 when the amount is not below the channel.
    static TColor DecreaseRgbValues(TColor pBaseColor, uint8_t pRedValue, uint8_t pGreenValue,
                                    uint8_t pBlueValue) noexcept;
    /// All three channels changed by Round(grey x pFactor).
    static TColor ChangeLuminance(TColor pColor, double pFactor) noexcept;
    /// A slightly changed background: dark colours a fifth of their grey value lighter, light ones a twenty-fifth
    /// darker (white becomes 245, 245, 245).
    static TColor GetReducedColor(TColor pColor) noexcept;
};

/// Colours read cyclically: an index counts by its absolute value modulo the count, so -3 and 3 name the same entry
/// of a list of three. Any index of an empty list raises EListError.
class TZubColorList {
public:
    int Add(TColor pValue);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TColor GetItem(int pIndex) const;
    void SetItem(int pIndex, TColor pValue);
    TColor operator[](int pIndex) const { return GetItem(pIndex); }

private:
    size_t Position(int pIndex) const;

    std::vector<TColor> fItems;
};

} // namespace zub
