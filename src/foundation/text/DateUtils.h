// The date and time handling of the whole system: the user locale's date formats, UTC and local time, date texts
// for display, file names, SQL and XML, day and month names, and a duration as words.
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/EnumSet.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

enum class TDateFormat : uint8_t { dfDate, dfDateTimeShort, dfDateTimeLong, dfDateTimeISO, dfTimeShort };
ZUB_ENUM_INFO(TDateFormat, dfDate, dfDateTimeShort, dfDateTimeLong, dfDateTimeISO, dfTimeShort)

/// md_1 to md_30 are the days 1 to 30, md_Last the last day of a month. Stored by ordinal.
enum class TDayOfMonth : uint8_t {
    md_None,
    md_1,
    md_2,
    md_3,
    md_4,
    md_5,
    md_6,
    md_7,
    md_8,
    md_9,
    md_10,
    md_11,
    md_12,
    md_13,
    md_14,
    md_15,
    md_16,
    md_17,
    md_18,
    md_19,
    md_20,
    md_21,
    md_22,
    md_23,
    md_24,
    md_25,
    md_26,
    md_27,
    md_28,
    md_29,
    md_30,
    md_Last
};
ZUB_ENUM_INFO(TDayOfMonth, md_None, md_1, md_2, md_3, md_4, md_5, md_6, md_7, md_8, md_9, md_10, md_11, md_12, md_13,
              md_14, md_15, md_16, md_17, md_18, md_19, md_20, md_21, md_22, md_23, md_24, md_25, md_26, md_27, md_28,
              md_29, md_30, md_Last)
using TDaysOfMonth = TEnumSet<TDayOfMonth>;

/// Days of the week 0 to 7: 0 none, 1 Sunday to 7 Saturday, as DayOfWeek counts them; bit n is day n.
using TDaysOfWeek = std::bitset<8>;

/// Texts follow the user's locale settings (TFormatSettings::Current). Any thread.
class TDateUtils {
public:
    /// The locale's short date format with every "/" replaced by its date separator; read once per run, and again
    /// after ClearShortDateFormat.
    static std::wstring GetShortDateFormat();
    /// Forgets the format read, for a process whose short date format was changed ("/SHORTDATEFORMAT").
    static void ClearShortDateFormat();
    /// EInvalidEnumArgumentException for a value outside the enumeration.
    static std::wstring GetDateFormat(TDateFormat pDateFormat);

    static std::wstring DateTimeToString(std::wstring_view pFormat, TDateTime pDateTime);
    /// '' for a date up to 1970-01-01 00:00 (0 and not-a-number too); the short date, with pWithTime also the
    /// short time. With pCatchInvalidOpError an out-of-range value gives '', else EInvalidOp.
    static std::wstring DateTimeToString(TDateTime pDateTime, bool pWithTime, bool pCatchInvalidOpError);
    /// As above in the form of pDateTimeFormat; dfDateTimeISO is ISO 8601 with the local zone's offset.
    static std::wstring DateTimeToString(TDateTime pDateTime, TDateFormat pDateTimeFormat, bool pCatchInvalidOpError);

    /// "yyyy-mm-dd", "yyyy-mm-dd_hh-nn-ss" and "hh-nn-ss", for names of logs, backups and exports.
    static std::wstring GetPrefixByDate(TDateTime pDate);
    static std::wstring GetPrefixByDateTime(TDateTime pDateTime);
    static std::wstring GetPrefixByTime(TDateTime pTime);

    static TDateTime ExtractDate(TDateTime pDateTime) noexcept;
    static TDateTime ExtractTime(TDateTime pDateTime) noexcept;
    /// Not 0, not not-a-number, and later than pInvalidDateBorder.
    static bool IsValid(TDateTime pDateTime, TDateTime pInvalidDateBorder) noexcept;
    /// 0 when closer than pResolution days; else -1, 0 or 1 with a relative tolerance of 1e-12.
    static int Compare(TDateTime pDateTime1, TDateTime pDateTime2, double pResolution) noexcept;
    static bool Equal(TDateTime pDateTime1, TDateTime pDateTime2, double pResolution) noexcept
    {
        return Compare(pDateTime1, pDateTime2, pResolution) == 0;
    }

    /// pDateStr read with pFormat as short and long date format and the given separators (L'\0' keeps the
    /// locale's). EConvertError for a text that does not parse.
    static TDateTime StringToDateTime(std::wstring_view pDateStr, std::wstring_view pFormat, wchar_t pDateSeparator,
                                      wchar_t pTimeSeparator);
    static TDateTime StringToDateTimeDef(std::wstring_view pDateStr, TDateTime pDefault, std::wstring_view pFormat,
                                         wchar_t pDateSeparator, wchar_t pTimeSeparator);

    /// The time of day is kept.
    static TDateTime GetLastDayOfMonth(TDateTime pDateTime);
    static TDateTime GetFirstDayOfNextMonth(TDateTime pDateTime);
    /// The first day of the next month, moved on to the weekday pDayOfWeek (1 Sunday to 7 Saturday) unless 0.
    static TDateTime GetFirstWeekDayOfNextMonth(TDateTime pDateTime, int pDayOfWeek);

    /// The European rule: from the last Sunday of March 01:00 UTC to the last Sunday of October 01:00 UTC.
    static bool IsUTCSummerTime(TDateTime pDateUTC);
    /// One hour earlier in summer time.
    static TDateTime ExtractDaylightFromUTC(TDateTime pDateUTC);
    /// Through the system's file-time conversion, which applies today's offset; 0 when the result is no valid date.
    static TDateTime UTCToLocal(TDateTime pDateTime) noexcept;
    static TDateTime LocalToUTC(TDateTime pDateTime) noexcept;

    /// The number by the locale's float text, with "." as decimal separator.
    static std::wstring ToSQLString(TDateTime pDateTime);
    static std::wstring ToMSSQLString(TDateTime pDateTime, int32_t pOffset) { return ToSQLString(pDateTime + pOffset); }
    /// The next full hour strictly after pDateTime.
    static TDateTime MoveToNextFullHour(TDateTime pDateTime) noexcept;

    /// '' for 0; "Sunday" to "Saturday" for 1 to 7; EInvalidEnumArgumentException above.
    static std::wstring DayOfWeekToString(int pDayOfWeek);
    static std::wstring DaysOfWeekToString(TDaysOfWeek pDaysOfWeek, std::wstring_view pSeparator);
    /// '' for md_None, "Last" for md_Last, else the day's number.
    static std::wstring DayOfMonthToString(TDayOfMonth pDayOfMonth);
    static std::wstring DaysOfMonthToString(TDaysOfMonth pDaysOfMonth, std::wstring_view pSeparator);
    /// "1 day, 2 hours, 1 minute, 5 seconds"; parts of 0 are left out, so 0 and negative values give ''.
    static std::wstring SecondsToTimeString(int32_t pSecondsValue);
};

} // namespace zub
