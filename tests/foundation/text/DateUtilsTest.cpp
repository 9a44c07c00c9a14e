#include "foundation/text/DateUtils.h"
#include "foundation/text/FileTime.h"
#include "platform/runtime/TypeErrors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zub {
namespace {

/// The user locale is German in the second run of these tests (ZUB_TEST_LOCALE), English otherwise. The German
/// short date is the system's "d.M.yyyy".
bool GermanUserLocale()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SNAME, name, LOCALE_NAME_MAX_LENGTH);
    return std::wstring_view(name).starts_with(L"de");
}

std::wstring EnvironmentVariable(const wchar_t* pName)
{
    wchar_t value[64] = {};
    const DWORD length = GetEnvironmentVariableW(pName, value, 64);
    return std::wstring(value, length < 64 ? length : 0);
}

TEST(DateUtilsTest, TextsFollowTheUserLocale)
{
    const TDateTime morning = EncodeDateTime({2015, 1, 2, 10, 20, 30, 0});
    const TDateTime unixNoon = cUnixDateDelta + 0.5;
    const struct {
        std::wstring actual;
        std::wstring_view english, german;
    } cases[] = {
        {TDateUtils::GetShortDateFormat(), L"m/d/yyyy", L"d.m.yyyy"},
        {TDateUtils::GetDateFormat(TDateFormat::dfDateTimeISO), L"m/d/yyyyThh:nn:ss", L"d.m.yyyyThh:nn:ss"},
        {TDateUtils::DateTimeToString(morning, TDateFormat::dfDate, false), L"1/2/2015", L"2.1.2015"},
        {TDateUtils::DateTimeToString(morning, TDateFormat::dfDateTimeShort, false), L"1/2/2015 10:20 AM",
         L"2.1.2015 10:20"},
        {TDateUtils::DateTimeToString(morning, TDateFormat::dfDateTimeLong, false), L"1/2/2015 10:20:30 AM",
         L"2.1.2015 10:20:30"},
        {TDateUtils::DateTimeToString(morning, TDateFormat::dfTimeShort, false), L"10:20 AM", L"10:20"},
        {TDateUtils::DateTimeToString(unixNoon, true, true), L"1/1/1970 12:00 PM", L"1.1.1970 12:00"},
        {TDateUtils::DateTimeToString(unixNoon, false, true), L"1/1/1970", L"1.1.1970"},
        // Dates up to 1970-01-01 00:00 are no dates to show.
        {TDateUtils::DateTimeToString(0, true, true), L"", L""},
        {TDateUtils::DateTimeToString(cUnixDateDelta, true, true), L"", L""},
        {TDateUtils::DateTimeToString(std::nan(""), TDateFormat::dfDate, false), L"", L""},
        // Names, numbers and prefixes are the same everywhere.
        {TDateUtils::ToSQLString(42006.5), L"42006.5", L"42006.5"},
        {TDateUtils::ToMSSQLString(42006.25, 2), L"42008.25", L"42008.25"},
        {TDateUtils::GetPrefixByDateTime(morning), L"2015-01-02_10-20-30", L"2015-01-02_10-20-30"},
        {TDateUtils::GetPrefixByDate(morning), L"2015-01-02", L"2015-01-02"},
        {TDateUtils::GetPrefixByTime(morning), L"10-20-30", L"10-20-30"},
        {TDateUtils::DateTimeToString(L"yyyy mmmm", morning), L"2015 January", L"2015 Januar"},
    };
    const bool german = GermanUserLocale();
    EXPECT_EQ(german, EnvironmentVariable(L"ZUB_TEST_LOCALE").starts_with(L"de"));
    for (const auto& [actual, english, inGerman] : cases)
        EXPECT_EQ(actual, german ? inGerman : english);

    // The ISO form is not the locale's but ISO 8601 with the zone's offset.
    const std::wstring iso = TDateUtils::DateTimeToString(morning, TDateFormat::dfDateTimeISO, false);
    EXPECT_TRUE(iso.starts_with(L"2015-01-02T10:20:30")) << iso;
    // Out of range: empty on request, else the error.
    EXPECT_EQ(TDateUtils::DateTimeToString(1e9, false, true), L"");
    EXPECT_THROW(TDateUtils::DateTimeToString(1e9, false, false), EInvalidOp);
    EXPECT_THROW(TDateUtils::GetDateFormat(static_cast<TDateFormat>(9)), EInvalidEnumArgumentException);
    EXPECT_THROW(TDateUtils::DateTimeToString(morning, static_cast<TDateFormat>(9), true),
                 EInvalidEnumArgumentException);
}

TEST(DateUtilsTest, DurationsAndNamesAsWords)
{
    const struct {
        int32_t seconds;
        std::wstring_view text;
    } durations[] = {
        {0, L""},
        {-5, L""},
        {1, L"1 second"},
        {120, L"2 minutes"},
        {3600, L"1 hour"},
        {3661, L"1 hour, 1 minute, 1 second"},
        {86400, L"1 day"},
        {86400 + 3600 + 60 + 1, L"1 day, 1 hour, 1 minute, 1 second"},
        {2 * 86400 + 5, L"2 days, 5 seconds"},
    };
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(TDateUtils::SecondsToTimeString(seconds), text) << seconds;

    EXPECT_EQ(TDateUtils::DayOfWeekToString(0), L"");
    EXPECT_EQ(TDateUtils::DayOfWeekToString(1), L"Sunday");
    EXPECT_EQ(TDateUtils::DayOfWeekToString(7), L"Saturday");
    EXPECT_THROW(TDateUtils::DayOfWeekToString(8), EInvalidEnumArgumentException);
    EXPECT_EQ(TDateUtils::DaysOfWeekToString(TDaysOfWeek(0b10000011), L", "), L"Sunday, Saturday");
    EXPECT_EQ(TDateUtils::DaysOfMonthToString({TDayOfMonth::md_Last, TDayOfMonth::md_15, TDayOfMonth::md_1}, L"; "),
              L"1; 15; Last");
    EXPECT_EQ(TDateUtils::DaysOfMonthToString({}, L", "), L"");
    EXPECT_EQ(TDateUtils::DayOfMonthToString(TDayOfMonth::md_None), L"");
    EXPECT_EQ(TDateUtils::DayOfMonthToString(TDayOfMonth::md_30), L"30");
}

TEST(DateUtilsTest, CalendarSteps)
{
    const TDateTime leapDay = EncodeDateTime({2016, 2, 10, 14, 0, 0, 0});
    EXPECT_DOUBLE_EQ(TDateUtils::GetLastDayOfMonth(leapDay), EncodeDateTime({2016, 2, 29, 14, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(TDateUtils::GetLastDayOfMonth(EncodeDate(2015, 2, 10)), EncodeDate(2015, 2, 28));
    EXPECT_DOUBLE_EQ(TDateUtils::GetFirstDayOfNextMonth(leapDay), EncodeDateTime({2016, 3, 1, 14, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(TDateUtils::GetFirstDayOfNextMonth(EncodeDate(2015, 12, 31)), EncodeDate(2016, 1, 1));
    // 1 February 2015 was a Sunday.
    EXPECT_DOUBLE_EQ(TDateUtils::GetFirstWeekDayOfNextMonth(EncodeDate(2015, 1, 20), 2), EncodeDate(2015, 2, 2));
    EXPECT_DOUBLE_EQ(TDateUtils::GetFirstWeekDayOfNextMonth(EncodeDate(2015, 1, 20), 1), EncodeDate(2015, 2, 1));
    EXPECT_DOUBLE_EQ(TDateUtils::GetFirstWeekDayOfNextMonth(EncodeDate(2015, 1, 20), 7), EncodeDate(2015, 2, 7));
    EXPECT_DOUBLE_EQ(TDateUtils::GetFirstWeekDayOfNextMonth(EncodeDate(2015, 1, 20), 0), EncodeDate(2015, 2, 1));

    const TDateTime day = EncodeDate(2015, 6, 1);
    EXPECT_DOUBLE_EQ(TDateUtils::MoveToNextFullHour(day + EncodeTime(10, 0, 0)), day + EncodeTime(11, 0, 0));
    EXPECT_DOUBLE_EQ(TDateUtils::MoveToNextFullHour(day + EncodeTime(10, 59, 59)), day + EncodeTime(11, 0, 0));
    EXPECT_DOUBLE_EQ(TDateUtils::MoveToNextFullHour(day + EncodeTime(23, 30, 0)), day + 1);

    EXPECT_EQ(TDateUtils::Compare(1.0, 1.0004, 0.001), 0);
    EXPECT_EQ(TDateUtils::Compare(1.0, 1.002, 0.001), -1);
    EXPECT_EQ(TDateUtils::Compare(1.002, 1.0, 0.001), 1);
    EXPECT_TRUE(TDateUtils::Equal(5, 5 + 1e-14, 0));
    EXPECT_FALSE(TDateUtils::IsValid(std::nan(""), 0));
    EXPECT_FALSE(TDateUtils::IsValid(0, -10));
    EXPECT_TRUE(TDateUtils::IsValid(-5, -10));
    EXPECT_DOUBLE_EQ(TDateUtils::ExtractDate(42006.75), 42006);
    EXPECT_DOUBLE_EQ(TDateUtils::ExtractTime(42006.75), 0.75);
}

TEST(DateUtilsTest, EuropeanSummerTimeInUtc)
{
    const struct {
        TDateTimeParts utc;
        bool summer;
    } cases[] = {
        {{2015, 3, 29, 0, 59, 0, 0}, false}, {{2015, 3, 29, 1, 0, 0, 0}, true},   {{2015, 7, 1, 12, 0, 0, 0}, true},
        {{2015, 10, 25, 1, 0, 0, 0}, true},  {{2015, 10, 25, 1, 1, 0, 0}, false}, {{2016, 3, 27, 1, 0, 0, 0}, true},
        {{2016, 3, 26, 1, 0, 0, 0}, false},  {{2015, 1, 1, 0, 0, 0, 0}, false},
    };
    for (const auto& [utc, summer] : cases) {
        const TDateTime value = EncodeDateTime(utc);
        EXPECT_EQ(TDateUtils::IsUTCSummerTime(value), summer) << utc.Year << "-" << utc.Month << "-" << utc.Day;
        EXPECT_DOUBLE_EQ(TDateUtils::ExtractDaylightFromUTC(value), summer ? value - 1.0 / 24 : value);
    }
}

TEST(DateUtilsTest, ParsesWithAGivenFormat)
{
    EXPECT_DOUBLE_EQ(TDateUtils::StringToDateTime(L"2015-01-02 10:20", L"yyyy/mm/dd", L'-', L':'),
                     EncodeDateTime({2015, 1, 2, 10, 20, 0, 0}));
    EXPECT_DOUBLE_EQ(TDateUtils::StringToDateTime(L"2.1.2015", L"dd/mm/yyyy", L'.', L'\0'), EncodeDate(2015, 1, 2));
    EXPECT_THROW(TDateUtils::StringToDateTime(L"no date", L"dd/mm/yyyy", L'.', L'\0'), EConvertError);
    EXPECT_DOUBLE_EQ(TDateUtils::StringToDateTimeDef(L"31.02.2015", 7, L"dd/mm/yyyy", L'.', L'\0'), 7);
}

TEST(FileTimeTest, ComparesWholeValuesAndShowsOnlyRealTimes)
{
    const TZubFileTime low(int64_t{5}), high(int64_t{5} + (int64_t{1} << 32));
    EXPECT_NE(low, high);
    EXPECT_TRUE(low != high);
    EXPECT_LT(low, high);
    EXPECT_EQ(high.HighDateTime(), 1u);
    EXPECT_EQ(high.LowDateTime(), 5u);
    const FILETIME asSystem = high;
    EXPECT_EQ(TZubFileTime(asSystem), high);
    EXPECT_EQ(static_cast<uint64_t>(high), (uint64_t{1} << 32) + 5);

    const TZubFileTime a(int64_t{1000}), b(int64_t{1100});
    EXPECT_EQ(b.Compare(a, 100), 1);
    EXPECT_EQ(a.Compare(b, 100), -1);
    EXPECT_EQ(a.Compare(b, 101), 0);

    // A high word of 0 is no time, whatever the low word holds.
    EXPECT_EQ(low.ToString(true), L"");
    EXPECT_EQ(low.ToString(TDateFormat::dfDate), L"");
    const TZubFileTime real = TZubFileTime::FromLocalDateTime(EncodeDateTime({2015, 1, 2, 10, 20, 30, 0}));
    EXPECT_EQ(
        real.ToString(TDateFormat::dfDateTimeLong),
        TDateUtils::DateTimeToString(EncodeDateTime({2015, 1, 2, 10, 20, 30, 0}), TDateFormat::dfDateTimeLong, false));
}

/// Run with TZ=Europe/Berlin (its own test entry); in any zone the conversions must round-trip.
TEST(FileTimeTest, LocalTimeRoundTripsAndIsoTextCarriesTheOffset)
{
    const TDateTime winter = EncodeDateTime({2015, 1, 2, 10, 20, 30, 123});
    const TDateTime summer = EncodeDateTime({2015, 7, 2, 10, 20, 30, 0});
    for (const TDateTime local : {winter, summer}) {
        const TZubFileTime fileTime = TZubFileTime::FromLocalDateTime(local);
        ASSERT_NE(fileTime.Date, 0u);
        EXPECT_DOUBLE_EQ(fileTime.ToLocalDateTime(), local);
        EXPECT_EQ(TZubFileTime::FromLocalDateTime(fileTime.ToLocalDateTime()), fileTime);
        EXPECT_NEAR(TDateUtils::LocalToUTC(TDateUtils::UTCToLocal(local)), local, 1e-8);
    }
    if (EnvironmentVariable(L"TZ") != L"Europe/Berlin")
        GTEST_SKIP() << "the zone's own offsets are checked with TZ=Europe/Berlin";
    // The file-time conversion applies today's offset; the ISO text carries the zone's offset at that date.
    TIME_ZONE_INFORMATION zone{};
    const bool daylightNow = GetTimeZoneInformation(&zone) == TIME_ZONE_ID_DAYLIGHT;
    const TZubFileTime winterUtc = TZubFileTime::FromLocalDateTime(winter);
    FILETIME expected{};
    SYSTEMTIME utc = DateTimeToSystemTime(winter - (daylightNow ? 2.0 : 1.0) / 24);
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &expected));
    EXPECT_EQ(winterUtc, TZubFileTime(expected));
    EXPECT_TRUE(TDateUtils::DateTimeToString(winter, TDateFormat::dfDateTimeISO, false).ends_with(L"+01:00"));
    EXPECT_TRUE(TDateUtils::DateTimeToString(summer, TDateFormat::dfDateTimeISO, false).ends_with(L"+02:00"));
}

} // namespace
} // namespace zub
