// The 64-bit UTC file time in which the system keeps every creation, change and access time: 100-nanosecond
// intervals since 1601-01-01, laid out like the system's FILETIME.
#pragma once

#include "foundation/text/DateUtils.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

class TZubFileTime {
public:
    /// The name under which a file time travels as a typed value.
    static constexpr std::wstring_view cTypeName = L"TZubFileTime";

    constexpr TZubFileTime() noexcept = default;
    constexpr TZubFileTime(const FILETIME& pTime) noexcept
        : Date((static_cast<uint64_t>(pTime.dwHighDateTime) << 32) | pTime.dwLowDateTime)
    {
    }
    constexpr TZubFileTime(int64_t pValue) noexcept : Date(static_cast<uint64_t>(pValue)) {}
    /// The local date-time as UTC file time; 0 when the system refuses the value.
    static TZubFileTime FromLocalDateTime(TDateTime pDateTime) noexcept;

    constexpr operator FILETIME() const noexcept { return {LowDateTime(), HighDateTime()}; }
    constexpr explicit operator uint64_t() const noexcept { return Date; }
    /// The time as local date-time; 0 when it is no valid date-time.
    TDateTime ToLocalDateTime() const noexcept;

    constexpr uint32_t LowDateTime() const noexcept { return static_cast<uint32_t>(Date); }
    constexpr uint32_t HighDateTime() const noexcept { return static_cast<uint32_t>(Date >> 32); }

    constexpr bool operator==(const TZubFileTime&) const noexcept = default;
    constexpr auto operator<=>(const TZubFileTime& pOther) const noexcept { return Date <=> pOther.Date; }
    /// 0 when closer than pResolution (100-ns units); else 1 when this is later, -1 when earlier.
    constexpr int Compare(const TZubFileTime& pFileTime, int64_t pResolution) const noexcept
    {
        const uint64_t difference = Date > pFileTime.Date ? Date - pFileTime.Date : pFileTime.Date - Date;
        if (pResolution > 0 && difference < static_cast<uint64_t>(pResolution))
            return 0;
        return Date > pFileTime.Date ? 1 : (Date < pFileTime.Date ? -1 : 0);
    }

    /// '' when the high word is 0 (no time) or the text cannot be made; else the local date, with the time.
    std::wstring ToString(bool pWithTime) const;
    std::wstring ToString(TDateFormat pDateFormat) const;

    uint64_t Date = 0;
};
static_assert(sizeof(TZubFileTime) == sizeof(FILETIME));

} // namespace zub
