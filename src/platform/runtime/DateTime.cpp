#include "platform/runtime/DateTime.h"

#include "platform/runtime/DateTimeCalendar.h"
#include "platform/runtime/TextCase.h"

#include <cmath>

namespace zub {

using namespace calendar;

bool IsLeapYear(int pYear) noexcept
{
    return pYear % 4 == 0 && (pYear % 100 != 0 || pYear % 400 == 0);
}

int DaysInMonth(int pYear, int pMonth) noexcept
{
    static constexpr int cDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (pMonth < 1 || pMonth > 12)
        return 0;
    return cDays[pMonth - 1] + (pMonth == 2 && IsLeapYear(pYear) ? 1 : 0);
}

std::optional<TDateTime> TryEncodeDate(int pYear, int pMonth, int pDay) noexcept
{
    if (pYear < 1 || pYear > 9999 || pDay < 1 || pDay > DaysInMonth(pYear, pMonth))
        return std::nullopt;
    return static_cast<double>(DaysFromCivil(pYear, static_cast<unsigned>(pMonth), static_cast<unsigned>(pDay)) +
                               cDateDelta);
}

std::optional<TDateTime> TryEncodeTime(int pHour, int pMinute, int pSecond, int pMillisecond) noexcept
{
    if (pHour < 0 || pHour > 23 || pMinute < 0 || pMinute > 59 || pSecond < 0 || pSecond > 59 || pMillisecond < 0 ||
        pMillisecond > 999)
        return std::nullopt;
    return static_cast<double>(((pHour * 60 + pMinute) * 60 + pSecond) * 1000 + pMillisecond) / cMsPerDay;
}

std::optional<TDateTime> TryEncodeDateTime(const TDateTimeParts& pParts) noexcept
{
    const auto date = TryEncodeDate(pParts.Year, pParts.Month, pParts.Day);
    const auto time = TryEncodeTime(pParts.Hour, pParts.Minute, pParts.Second, pParts.Millisecond);
    if (!date || !time)
        return std::nullopt;
    return Join(static_cast<int64_t>(*date), std::llround(*time * cMsPerDay));
}

TDateTime EncodeDate(int pYear, int pMonth, int pDay)
{
    if (const auto value = TryEncodeDate(pYear, pMonth, pDay))
        return *value;
    throw EConvertError(L"Invalid argument to date encode");
}

TDateTime EncodeTime(int pHour, int pMinute, int pSecond, int pMillisecond)
{
    if (const auto value = TryEncodeTime(pHour, pMinute, pSecond, pMillisecond))
        return *value;
    throw EConvertError(L"Invalid argument to time encode");
}

TDateTime EncodeDateTime(const TDateTimeParts& pParts)
{
    EncodeDate(pParts.Year, pParts.Month, pParts.Day);
    EncodeTime(pParts.Hour, pParts.Minute, pParts.Second, pParts.Millisecond);
    return *TryEncodeDateTime(pParts);
}

TDateTimeParts DecodeDateTime(TDateTime pValue)
{
    int64_t day = 0;
    int64_t ms = 0;
    Split(pValue, day, ms);
    TDateTimeParts parts;
    CivilFromDays(day - cDateDelta, parts.Year, parts.Month, parts.Day);
    parts.Millisecond = static_cast<int>(ms % 1000);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.Minute = static_cast<int>(ms / 60000 % 60);
    parts.Hour = static_cast<int>(ms / 3600000);
    return parts;
}

int DayOfWeek(TDateTime pValue)
{
    int64_t day = 0;
    int64_t ms = 0;
    Split(pValue, day, ms);
    // 1899-12-30 was a Saturday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

TDateTime Now()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return SystemTimeToDateTime(now);
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    const TDateTime now = Now();
    return now - std::trunc(now);
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& pTime)
{
    return EncodeDateTime(
        {pTime.wYear, pTime.wMonth, pTime.wDay, pTime.wHour, pTime.wMinute, pTime.wSecond, pTime.wMilliseconds});
}

SYSTEMTIME DateTimeToSystemTime(TDateTime pValue)
{
    const TDateTimeParts parts = DecodeDateTime(pValue);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(parts.Year);
    time.wMonth = static_cast<WORD>(parts.Month);
    time.wDay = static_cast<WORD>(parts.Day);
    time.wDayOfWeek = static_cast<WORD>(DayOfWeek(pValue) - 1);
    time.wHour = static_cast<WORD>(parts.Hour);
    time.wMinute = static_cast<WORD>(parts.Minute);
    time.wSecond = static_cast<WORD>(parts.Second);
    time.wMilliseconds = static_cast<WORD>(parts.Millisecond);
    return time;
}

std::optional<TDateTime> FileTimeToDateTime(const FILETIME& pTime) noexcept
{
    const uint64_t ticks = static_cast<uint64_t>(pTime.dwHighDateTime) << 32 | pTime.dwLowDateTime;
    const int64_t ms = static_cast<int64_t>(ticks / 10000);
    const int64_t day = cFileTimeEpoch + ms / cMsPerDay;
    if (ticks >> 63 || day > static_cast<int64_t>(cMaxDateTime))
        return std::nullopt;
    return Join(day, ms % cMsPerDay);
}

std::optional<FILETIME> DateTimeToFileTime(TDateTime pValue) noexcept
{
    try {
        int64_t day = 0;
        int64_t ms = 0;
        Split(pValue, day, ms);
        if (day < cFileTimeEpoch)
            return std::nullopt;
        const uint64_t ticks = static_cast<uint64_t>((day - cFileTimeEpoch) * cMsPerDay + ms) * 10000;
        return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    } catch (const EInvalidOp&) {
        return std::nullopt;
    }
}

int CompareDateTime(TDateTime pLeft, TDateTime pRight) noexcept
{
    constexpr double cMillisecondsPerDay = 86'400'000.0;
    const double difference = std::fabs(pLeft - pRight) * cMillisecondsPerDay;
    if (difference < 1.0)
        return 0;
    return pLeft < pRight ? -1 : 1;
}

bool SameDateTime(TDateTime pLeft, TDateTime pRight) noexcept
{
    return CompareDateTime(pLeft, pRight) == 0;
}

} // namespace zub
