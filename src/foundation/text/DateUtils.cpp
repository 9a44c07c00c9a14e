#include "foundation/text/DateUtils.h"

#include "foundation/core/Exceptions.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TypeErrors.h"

#include <cmath>
#include <mutex>
#include <optional>

namespace zub {

namespace {

constexpr std::wstring_view cDayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                           L"Thursday", L"Friday", L"Saturday"};
constexpr std::wstring_view cLast = L"Last";
constexpr std::wstring_view cDay = L"day", cDays = L"days", cHour = L"hour", cHours = L"hours";
constexpr std::wstring_view cMinute = L"minute", cMinutes = L"minutes", cSecond = L"second", cSeconds = L"seconds";

/// 1970-01-01 00:00: dates up to it show empty.
constexpr TDateTime cFirstShownDate = cUnixDateDelta;

std::wstring ReplacedChar(std::wstring pText, wchar_t pOld, wchar_t pNew)
{
    std::replace(pText.begin(), pText.end(), pOld, pNew);
    return pText;
}

/// pDate (a midnight) with the time of day of pSource, in the value's own sign convention.
TDateTime WithTimeOf(TDateTime pDate, TDateTime pSource) noexcept
{
    const double time = std::fabs(pSource - std::trunc(pSource));
    return pDate >= 0 ? pDate + time : pDate - time;
}

/// Formats with pFormat unless the value is no date to show; EInvalidOp is swallowed on request.
template <class TFormat>
std::wstring Shown(TDateTime pDateTime, bool pCatchInvalidOpError, TFormat pFormat)
{
    if (!TDateUtils::IsValid(pDateTime, cFirstShownDate))
        return {};
    try {
        return pFormat();
    } catch (const EInvalidOp&) {
        if (pCatchInvalidOpError)
            return {};
        throw;
    }
}

/// "N word" with the singular for 1; '' for 0 and below.
std::wstring CountText(int32_t pCount, std::wstring_view pSingular, std::wstring_view pPlural)
{
    if (pCount <= 0)
        return {};
    return std::to_wstring(pCount) + L" " + std::wstring(pCount == 1 ? pSingular : pPlural);
}

/// The three steps of the system's conversion between UTC and local time on a date-time.
template <class TStep>
TDateTime ConvertedTime(TDateTime pDateTime, TStep pStep) noexcept
{
    try {
        const SYSTEMTIME system = DateTimeToSystemTime(pDateTime);
        FILETIME fileTime{}, converted{};
        SYSTEMTIME result{};
        if (!SystemTimeToFileTime(&system, &fileTime) || !pStep(&fileTime, &converted) ||
            !FileTimeToSystemTime(&converted, &result))
            return 0;
        return SystemTimeToDateTime(result);
    } catch (...) {
        return 0;
    }
}

} // namespace

namespace {

struct TShortDateFormat {
    std::mutex fLock;
    std::optional<std::wstring> fFormat;
};

TShortDateFormat& ShortDateFormat()
{
    static TShortDateFormat cFormat;
    return cFormat;
}

} // namespace

std::wstring TDateUtils::GetShortDateFormat()
{
    // Computed by the first caller; the others wait for it.
    TShortDateFormat& cached = ShortDateFormat();
    const std::lock_guard lock(cached.fLock);
    if (!cached.fFormat) {
        const auto settings = TFormatSettings::Current();
        cached.fFormat = ReplacedChar(settings->ShortDateFormat, L'/', settings->DateSeparator);
    }
    return *cached.fFormat;
}

void TDateUtils::ClearShortDateFormat()
{
    TShortDateFormat& cached = ShortDateFormat();
    const std::lock_guard lock(cached.fLock);
    cached.fFormat.reset();
}

std::wstring TDateUtils::GetDateFormat(TDateFormat pDateFormat)
{
    const auto settings = TFormatSettings::Current();
    switch (pDateFormat) {
    case TDateFormat::dfDate:
        return GetShortDateFormat();
    case TDateFormat::dfDateTimeShort:
        return GetShortDateFormat() + L" " + settings->ShortTimeFormat;
    case TDateFormat::dfDateTimeLong:
        return GetShortDateFormat() + L" " + settings->LongTimeFormat;
    case TDateFormat::dfDateTimeISO:
        return GetShortDateFormat() + L"Thh:nn:ss";
    case TDateFormat::dfTimeShort:
        return settings->ShortTimeFormat;
    }
    throw EUnknownEnumException::CreateForValue(pDateFormat);
}

std::wstring TDateUtils::DateTimeToString(std::wstring_view pFormat, TDateTime pDateTime)
{
    return FormatDateTime(pFormat, pDateTime);
}

std::wstring TDateUtils::DateTimeToString(TDateTime pDateTime, bool pWithTime, bool pCatchInvalidOpError)
{
    return Shown(pDateTime, pCatchInvalidOpError, [&] {
        std::wstring format = GetShortDateFormat();
        if (pWithTime)
            format += L" " + TFormatSettings::Current()->ShortTimeFormat;
        return FormatDateTime(format, pDateTime);
    });
}

std::wstring TDateUtils::DateTimeToString(TDateTime pDateTime, TDateFormat pDateTimeFormat, bool pCatchInvalidOpError)
{
    return Shown(pDateTime, pCatchInvalidOpError, [&] {
        const std::wstring format = GetDateFormat(pDateTimeFormat);
        if (pDateTimeFormat == TDateFormat::dfDateTimeISO)
            return LocalDateTimeToIso8601(pDateTime);
        return FormatDateTime(format, pDateTime);
    });
}

std::wstring TDateUtils::GetPrefixByDate(TDateTime pDate)
{
    return FormatDateTime(L"yyyy-mm-dd", pDate);
}

std::wstring TDateUtils::GetPrefixByDateTime(TDateTime pDateTime)
{
    return FormatDateTime(L"yyyy-mm-dd_hh-nn-ss", pDateTime);
}

std::wstring TDateUtils::GetPrefixByTime(TDateTime pTime)
{
    return FormatDateTime(L"hh-nn-ss", pTime);
}

TDateTime TDateUtils::ExtractDate(TDateTime pDateTime) noexcept
{
    return std::trunc(pDateTime);
}

TDateTime TDateUtils::ExtractTime(TDateTime pDateTime) noexcept
{
    return pDateTime - std::trunc(pDateTime);
}

bool TDateUtils::IsValid(TDateTime pDateTime, TDateTime pInvalidDateBorder) noexcept
{
    return !std::isnan(pDateTime) && pDateTime != 0 && pDateTime > pInvalidDateBorder;
}

int TDateUtils::Compare(TDateTime pDateTime1, TDateTime pDateTime2, double pResolution) noexcept
{
    if (std::fabs(pDateTime1 - pDateTime2) < pResolution)
        return 0;
    return CompareValue(pDateTime1, pDateTime2);
}

TDateTime TDateUtils::StringToDateTime(std::wstring_view pDateStr, std::wstring_view pFormat, wchar_t pDateSeparator,
                                       wchar_t pTimeSeparator)
{
    TFormatSettings settings = *TFormatSettings::Current();
    settings.ShortDateFormat = settings.LongDateFormat = std::wstring(pFormat);
    if (pDateSeparator != L'\0')
        settings.DateSeparator = pDateSeparator;
    if (pTimeSeparator != L'\0')
        settings.TimeSeparator = pTimeSeparator;
    return StrToDateTime(pDateStr, settings);
}

TDateTime TDateUtils::StringToDateTimeDef(std::wstring_view pDateStr, TDateTime pDefault, std::wstring_view pFormat,
                                          wchar_t pDateSeparator, wchar_t pTimeSeparator)
{
    try {
        return StringToDateTime(pDateStr, pFormat, pDateSeparator, pTimeSeparator);
    } catch (const EConvertError&) {
        return pDefault;
    }
}

TDateTime TDateUtils::GetLastDayOfMonth(TDateTime pDateTime)
{
    const TDateTimeParts parts = DecodeDateTime(pDateTime);
    return WithTimeOf(EncodeDate(parts.Year, parts.Month, DaysInMonth(parts.Year, parts.Month)), pDateTime);
}

TDateTime TDateUtils::GetFirstDayOfNextMonth(TDateTime pDateTime)
{
    const TDateTime last = GetLastDayOfMonth(pDateTime);
    return WithTimeOf(std::trunc(last) + 1, pDateTime);
}

TDateTime TDateUtils::GetFirstWeekDayOfNextMonth(TDateTime pDateTime, int pDayOfWeek)
{
    TDateTime first = GetFirstDayOfNextMonth(pDateTime);
    if (pDayOfWeek != 0) {
        const int days = ((pDayOfWeek - DayOfWeek(first)) % 7 + 7) % 7;
        first = WithTimeOf(std::trunc(first) + days, pDateTime);
    }
    return first;
}

bool TDateUtils::IsUTCSummerTime(TDateTime pDateUTC)
{
    const int year = DecodeDateTime(pDateUTC).Year;
    const int marchDay = 31 - (5 * year / 4 + 4) % 7;
    const int octoberDay = 31 - (5 * year / 4 + 1) % 7;
    const TDateTime start = EncodeDateTime({year, 3, marchDay, 1, 0, 0, 0});
    const TDateTime end = EncodeDateTime({year, 10, octoberDay, 1, 0, 0, 0});
    return CompareDateTime(start, pDateUTC) <= 0 && CompareDateTime(pDateUTC, end) <= 0;
}

TDateTime TDateUtils::ExtractDaylightFromUTC(TDateTime pDateUTC)
{
    return IsUTCSummerTime(pDateUTC) ? pDateUTC - 1.0 / 24 : pDateUTC;
}

TDateTime TDateUtils::UTCToLocal(TDateTime pDateTime) noexcept
{
    return ConvertedTime(pDateTime,
                         [](const FILETIME* pIn, FILETIME* pOut) { return FileTimeToLocalFileTime(pIn, pOut); });
}

TDateTime TDateUtils::LocalToUTC(TDateTime pDateTime) noexcept
{
    return ConvertedTime(pDateTime,
                         [](const FILETIME* pIn, FILETIME* pOut) { return LocalFileTimeToFileTime(pIn, pOut); });
}

std::wstring TDateUtils::ToSQLString(TDateTime pDateTime)
{
    return ReplacedChar(FloatToStr(pDateTime), L',', L'.');
}

TDateTime TDateUtils::MoveToNextFullHour(TDateTime pDateTime) noexcept
{
    // Whole milliseconds first, so that 10:00 stored as 9:59:59.99999 still counts as 10:00.
    constexpr double msPerDay = 86400000, msPerHour = 3600000;
    const double hours = std::floor(std::round(pDateTime * msPerDay) / msPerHour);
    return (hours + 1) / 24;
}

std::wstring TDateUtils::DayOfWeekToString(int pDayOfWeek)
{
    if (pDayOfWeek == 0)
        return {};
    if (pDayOfWeek < 0 || pDayOfWeek > 7)
        throw EInvalidEnumArgumentException(L"value");
    return std::wstring(cDayNames[pDayOfWeek - 1]);
}

std::wstring TDateUtils::DaysOfWeekToString(TDaysOfWeek pDaysOfWeek, std::wstring_view pSeparator)
{
    std::wstring text;
    for (int day = 1; day <= 7; ++day) {
        if (!pDaysOfWeek.test(static_cast<size_t>(day)))
            continue;
        if (!text.empty())
            text += pSeparator;
        text += DayOfWeekToString(day);
    }
    return text;
}

std::wstring TDateUtils::DayOfMonthToString(TDayOfMonth pDayOfMonth)
{
    if (pDayOfMonth == TDayOfMonth::md_None)
        return {};
    if (pDayOfMonth == TDayOfMonth::md_Last)
        return std::wstring(cLast);
    if (static_cast<int>(pDayOfMonth) > static_cast<int>(TDayOfMonth::md_Last))
        throw EInvalidEnumArgumentException(L"value");
    return std::to_wstring(static_cast<int>(pDayOfMonth));
}

std::wstring TDateUtils::DaysOfMonthToString(TDaysOfMonth pDaysOfMonth, std::wstring_view pSeparator)
{
    std::wstring text;
    for (int day = static_cast<int>(TDayOfMonth::md_1); day <= static_cast<int>(TDayOfMonth::md_Last); ++day) {
        const auto member = static_cast<TDayOfMonth>(day);
        if (!pDaysOfMonth.Contains(member))
            continue;
        if (!text.empty())
            text += pSeparator;
        text += DayOfMonthToString(member);
    }
    return text;
}

std::wstring TDateUtils::SecondsToTimeString(int32_t pSecondsValue)
{
    const int32_t days = pSecondsValue / 86400, rest = pSecondsValue % 86400;
    const int32_t parts[] = {rest / 3600, (rest % 3600) / 60, (rest % 3600) % 60};
    const std::wstring_view singular[] = {cHour, cMinute, cSecond}, plural[] = {cHours, cMinutes, cSeconds};
    std::wstring text = CountText(days, cDay, cDays);
    for (size_t i = 0; i < 3; ++i) {
        if (parts[i] > 0 && !text.empty())
            text += L", ";
        text += CountText(parts[i], singular[i], plural[i]);
    }
    return text;
}

} // namespace zub
