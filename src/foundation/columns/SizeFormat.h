// How a byte count becomes text: the unit it is scaled to (1024-based), the decimals and whether the unit is shown.
#pragma once

#include "platform/runtime/EnumInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// The stored ordinals are fixed. suAuto picks the unit per value; suDefault marks a value that is no size.
enum class TSizeUnit : uint8_t { suByte, suKilo, suMega, suGiga, suTera, suAuto, suDefault };
ZUB_ENUM_INFO(TSizeUnit, suByte, suKilo, suMega, suGiga, suTera, suAuto, suDefault)

/// For sizes only iuNoUnit differs from the rest; iuAlways and iuExtended also label counts and percentages.
enum class TIncludeUnit : uint8_t { iuNoUnit, iuSizeValues, iuAlways, iuExtended };
ZUB_ENUM_INFO(TIncludeUnit, iuNoUnit, iuSizeValues, iuAlways, iuExtended)

/// The unit's text with its leading blank (" KB"); suAuto has the megabyte text, suDefault none.
std::wstring_view SizeUnitText(TSizeUnit pUnit);

/// A plain value. -1 is the size of something unknown and always gives the empty text.
struct TSizeFormat {
    TSizeUnit SizeUnit = TSizeUnit::suAuto;
    int32_t Decimals = 0;
    TIncludeUnit IncludeUnit = TIncludeUnit::iuSizeValues;

    constexpr TSizeFormat() noexcept = default;
    constexpr TSizeFormat(TSizeUnit pSizeUnit, int32_t pDecimals, TIncludeUnit pIncludeUnit) noexcept
        : SizeUnit(pSizeUnit), Decimals(pDecimals), IncludeUnit(pIncludeUnit)
    {
    }
    /// (pSource, 0 decimals, iuSizeValues).
    constexpr TSizeFormat(TSizeUnit pSource) noexcept : SizeUnit(pSource) {}

    static constexpr TSizeFormat Create(TSizeUnit pSizeUnit, int32_t pDecimals, TIncludeUnit pIncludeUnit) noexcept
    {
        return {pSizeUnit, pDecimals, pIncludeUnit};
    }
    /// (suAuto, 0, iuSizeValues).
    static constexpr TSizeFormat Default() noexcept { return {TSizeUnit::suAuto, 0, TIncludeUnit::iuSizeValues}; }
    /// (suByte, 0, iuNoUnit): bytes without scaling or unit.
    static constexpr TSizeFormat Plain() noexcept { return {TSizeUnit::suByte, 0, TIncludeUnit::iuNoUnit}; }

    /// pSize divided by the fixed divisor of SizeUnit (suAuto divides by 1048576). Raises EInvalidArgumentValue for
    /// suDefault, EInvalidEnumArgumentException for a value outside the enumeration.
    double FormatValue(int64_t pSize) const;
    /// With suAuto, pSize divided by 1024 while its absolute value is at least 1000, up to terabytes; pUsedUnit is
    /// the unit reached. Otherwise the fixed scaling, and pUsedUnit is SizeUnit.
    double FormatValue(int64_t pSize, TSizeUnit& pUsedUnit) const;
    /// The size text in the user's locale: "1,234,567 Bytes", "1.50 KB"; '' for -1.
    std::wstring Format(int64_t pSize) const;

    bool operator==(const TSizeFormat&) const noexcept = default;
};

} // namespace zub
