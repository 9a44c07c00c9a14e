// Calendar arithmetic shared by the date-time routines: day numbers, splitting a date-time into day and milliseconds.
// Internal to the runtime's date-time files.
#pragma once

#include "platform/runtime/DateTime.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace zub::calendar {

constexpr int64_t cMsPerDay = 86400000;
/// 1601-01-01, the start of FILETIME.
constexpr int64_t cFileTimeEpoch = -109205;

/// Days from 1970-01-01 to a Gregorian date (proleptic), for any year.
constexpr int64_t DaysFromCivil(int64_t pYear, unsigned pMonth, unsigned pDay) noexcept
{
    pYear -= pMonth <= 2;
    const int64_t era = (pYear >= 0 ? pYear : pYear - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(pYear - era * 400);
    const unsigned dayOfYear = (153 * (pMonth + (pMonth > 2 ? -3 : 9)) + 2) / 5 + pDay - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

constexpr void CivilFromDays(int64_t pDays, int& pYear, int& pMonth, int& pDay) noexcept
{
    pDays += 719468;
    const int64_t era = (pDays >= 0 ? pDays : pDays - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(pDays - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    pDay = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    pMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    pYear = static_cast<int>(static_cast<int64_t>(yearOfEra) + era * 400 + (pMonth <= 2));
}

constexpr int64_t cDateDelta = -DaysFromCivil(1899, 12, 30);

[[noreturn]] inline void RaiseInvalidOp()
{
    throw EInvalidOp(L"Invalid floating point operation");
}

/// Calendar day (days since 1899-12-30) and milliseconds of the day.
inline void Split(TDateTime pValue, int64_t& pDay, int64_t& pMs)
{
    if (!(pValue >= cMinDateTime - 1 && pValue < cMaxDateTime + 1))
        RaiseInvalidOp();
    const double day = std::trunc(pValue);
    pDay = static_cast<int64_t>(day);
    pMs = std::llround(std::fabs(pValue - day) * cMsPerDay);
    if (pMs >= cMsPerDay) {
        pMs -= cMsPerDay;
        ++pDay;
    }
    if (pDay < cMinDateTime || pDay > static_cast<int64_t>(cMaxDateTime))
        RaiseInvalidOp();
}

inline TDateTime Join(int64_t pDay, int64_t pMs) noexcept
{
    const double time = static_cast<double>(pMs) / cMsPerDay;
    return pDay >= 0 ? static_cast<double>(pDay) + time : static_cast<double>(pDay) - time;
}

inline std::wstring Padded(int pValue, size_t pWidth)
{
    std::wstring text = std::to_wstring(pValue);
    if (text.size() < pWidth)
        text.insert(0, pWidth - text.size(), L'0');
    return text;
}

} // namespace zub::calendar
