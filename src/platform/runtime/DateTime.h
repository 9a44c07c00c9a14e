// Date-time values as doubles (days since 1899-12-30, the fraction being the time of day), their parts, the
// system's SYSTEMTIME and FILETIME, FormatDateTime pictures, locale date parsing and ISO 8601 with offset.
#pragma once

#include "platform/runtime/Exception.h"
#include "platform/runtime/FormatSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// Days since 1899-12-30 00:00; before that day the integer part is negative and the fraction still counts
/// forward from midnight (-1.25 is 1899-12-29 06:00).
using TDateTime = double;

/// The days from 1899-12-30 to 1970-01-01.
inline constexpr TDateTime cUnixDateDelta = 25569;
/// 0001-01-01 00:00 and 9999-12-31 23:59:59.999.
inline constexpr TDateTime cMinDateTime = -693593;
inline constexpr TDateTime cMaxDateTime = 2958465.99999999;

/// A date-time that is not a number or lies outside 0001 to 9999.
class EInvalidOp : public EException {
public:
    ZUB_EXCEPTION_CLASS(EInvalidOp)
    using EException::EException;
};

struct TDateTimeParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    bool operator==(const TDateTimeParts&) const = default;
};

bool IsLeapYear(int pYear) noexcept;
/// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int pYear, int pMonth) noexcept;

/// Year 1 to 9999, month 1 to 12, a day of that month, hour 0 to 23, minute and second 0 to 59, ms 0 to 999.
std::optional<TDateTime> TryEncodeDate(int pYear, int pMonth, int pDay) noexcept;
std::optional<TDateTime> TryEncodeTime(int pHour, int pMinute, int pSecond, int pMillisecond) noexcept;
std::optional<TDateTime> TryEncodeDateTime(const TDateTimeParts& pParts) noexcept;
/// As the Try forms; EConvertError "Invalid argument to date encode" or "... time encode" otherwise.
TDateTime EncodeDate(int pYear, int pMonth, int pDay);
TDateTime EncodeTime(int pHour, int pMinute, int pSecond, int pMillisecond = 0);
TDateTime EncodeDateTime(const TDateTimeParts& pParts);
/// The parts, rounded to the millisecond. Raises EInvalidOp outside cMinDateTime to cMaxDateTime.
TDateTimeParts DecodeDateTime(TDateTime pValue);
/// 1 (Sunday) to 7 (Saturday).
int DayOfWeek(TDateTime pValue);

/// The local date and time now, today at midnight, and the time of day now.
/// -1, 0 or 1; two moments within the same millisecond count as equal.
int CompareDateTime(TDateTime pLeft, TDateTime pRight) noexcept;
bool SameDateTime(TDateTime pLeft, TDateTime pRight) noexcept;

TDateTime Now();
TDateTime Date();
TDateTime Time();

TDateTime SystemTimeToDateTime(const SYSTEMTIME& pTime);
/// Raises EInvalidOp for a value that DecodeDateTime refuses.
SYSTEMTIME DateTimeToSystemTime(TDateTime pValue);
/// The instant of pTime on the same clock (no time-zone change); nullopt when the system cannot convert it.
std::optional<TDateTime> FileTimeToDateTime(const FILETIME& pTime) noexcept;
std::optional<FILETIME> DateTimeToFileTime(TDateTime pValue) noexcept;

/// pValue by a picture of the codes (case does not matter): d dd (day), ddd dddd (day name), ddddd (short date),
/// dddddd (long date), m mm (month; minutes right after an hour), mmm mmmm (month name), yy yyyy, h hh, n nn,
/// s ss, z zzz, t (short time), tt (long time), c (short date and long time, the time left out at midnight),
/// am/pm, a/p, ampm (12-hour clock), "/" (date separator), ":" (time separator), and literals in quotes.
/// An empty picture is "c". Raises EInvalidOp for a value that DecodeDateTime refuses.
std::wstring FormatDateTime(std::wstring_view pPicture, TDateTime pValue);
std::wstring FormatDateTime(std::wstring_view pPicture, TDateTime pValue, const TFormatSettings& pSettings);
/// ShortDateFormat; LongTimeFormat; and "c".
std::wstring DateToStr(TDateTime pValue);
std::wstring DateToStr(TDateTime pValue, const TFormatSettings& pSettings);
std::wstring TimeToStr(TDateTime pValue);
std::wstring TimeToStr(TDateTime pValue, const TFormatSettings& pSettings);
std::wstring DateTimeToStr(TDateTime pValue);
std::wstring DateTimeToStr(TDateTime pValue, const TFormatSettings& pSettings);

/// Parses a date in the order of ShortDateFormat (day, month and year, month first, or year first) with
/// DateSeparator, a time hour[:minute[:second[.millisecond]]] with an optional AM or PM mark, or a date followed
/// by a time; blanks around are allowed. Two numbers give a date in the current year; a year of one or two
/// digits lies within TwoDigitYearCenturyWindow of now.
std::optional<TDateTime> TryStrToDate(std::wstring_view pText, const TFormatSettings& pSettings);
std::optional<TDateTime> TryStrToTime(std::wstring_view pText, const TFormatSettings& pSettings);
std::optional<TDateTime> TryStrToDateTime(std::wstring_view pText, const TFormatSettings& pSettings);
std::optional<TDateTime> TryStrToDateTime(std::wstring_view pText);
/// Raise EConvertError "'%s' is not a valid date" (time; date and time).
TDateTime StrToDate(std::wstring_view pText);
TDateTime StrToDate(std::wstring_view pText, const TFormatSettings& pSettings);
TDateTime StrToTime(std::wstring_view pText);
TDateTime StrToTime(std::wstring_view pText, const TFormatSettings& pSettings);
TDateTime StrToDateTime(std::wstring_view pText);
TDateTime StrToDateTime(std::wstring_view pText, const TFormatSettings& pSettings);

/// Minutes that the local time zone is ahead of UTC at the local time pLocal (120 for summer time in Berlin).
int LocalUtcOffsetMinutes(TDateTime pLocal);
/// "2015-01-02T10:20:30.000+01:00" for a value on a clock pOffsetMinutes ahead of UTC ("Z" for 0 with pUseZ).
std::wstring DateTimeToIso8601(TDateTime pValue, int pOffsetMinutes, bool pUseZ = false);
/// The same with the local zone's offset at that moment.
std::wstring LocalDateTimeToIso8601(TDateTime pLocal);

struct TIso8601DateTime {
    TDateTime fValue = 0;              ///< as written, on the clock of the text
    std::optional<int> fOffsetMinutes; ///< "Z" is 0; nullopt when the text names no zone
    /// The instant in UTC; a text without zone counts as UTC.
    TDateTime Utc() const noexcept { return fValue - fOffsetMinutes.value_or(0) / 1440.0; }
};
/// Reads "YYYY-MM-DD", optionally followed by "T" (or a blank) and "hh:mm", ":ss", a fraction of a second, and "Z"
/// or "+hh:mm", "-hh:mm", "+hhmm", "+hh".
std::optional<TIso8601DateTime> TryIso8601ToDateTime(std::wstring_view pText);

} // namespace zub
