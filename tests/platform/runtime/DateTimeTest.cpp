/*
 * These tests fix the meaning of a TDateTime, a double that counts days from 30 December 1899 with
 * the time of day as its fraction. They take it through encoding and decoding, system and file
 * times, text in English and German settings, and ISO 8601 with offsets. Decoded parts are
 * compared exactly, to the millisecond, while raw doubles are mostly compared with a small
 * tolerance. The settings are passed in explicitly for formatting and parsing, so those results do
 * not depend on the user's locale.
 */
#include <gtest/gtest.h>

#include "platform/runtime/DateTime.h"
#include "support/TextSettings.h"

#include <cmath>

namespace zub {

// Before day 0 the whole part counts backwards, but the fraction still runs forwards through the
// day. So -1.25 is day -1, 29 December 1899, plus a quarter of a day: 06:00, not 18:00 of the day
// before.
TEST(DateTimeTest, EncodesAndDecodesAcrossTheWholeRange)
{
    const struct {
        TDateTimeParts parts;
        TDateTime value;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0},
        {{1970, 1, 1, 0, 0, 0, 0}, 25569},
        {{1970, 1, 1, 12, 0, 0, 0}, 25569.5},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
        {{2016, 2, 29, 14, 0, 0, 0}, 42429 + 14.0 / 24},
        {{1, 1, 1, 0, 0, 0, 0}, -693593},
        {{9999, 12, 31, 23, 59, 59, 999}, 2958465 + 86399999.0 / 86400000},
    };
    for (const auto& [parts, value] : cases) {
        EXPECT_DOUBLE_EQ(EncodeDateTime(parts), value) << parts.Year;
        EXPECT_EQ(DecodeDateTime(value), parts) << value;
    }
    // 23:59:59.9996 rounds into the next day.
    EXPECT_EQ(DecodeDateTime(1 - 0.0004 / 86400), (TDateTimeParts{1899, 12, 31, 0, 0, 0, 0}));
    // Days of the week run from 1 for Sunday to 7 for Saturday. Day 0 was a Saturday, so day -1 is
    // a Friday, 6; a plain remainder of a negative number would get this wrong.
    EXPECT_EQ(DayOfWeek(EncodeDate(2015, 2, 1)), 1);
    EXPECT_EQ(DayOfWeek(EncodeDate(2015, 2, 2)), 2);
    EXPECT_EQ(DayOfWeek(-1), 6);
    EXPECT_EQ(DaysInMonth(2016, 2), 29);
    // A century year is a leap year only if 400 divides it: 2000 is one, 1900 is not.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);

    // The Try forms answer invalid parts with an empty result, while the plain forms below throw
    // EConvertError for them.
    EXPECT_FALSE(TryEncodeDate(2015, 2, 29));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0));
    EXPECT_THROW(EncodeDate(2015, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0), EConvertError);
    // Decoding has no parts to offer for a NaN or for a day past the end of 9999 (2958465), so it
    // raises EInvalidOp rather than EConvertError.
    EXPECT_THROW(DecodeDateTime(std::nan("")), EInvalidOp);
    EXPECT_THROW(DecodeDateTime(3e6), EInvalidOp);
}

TEST(DateTimeTest, ConvertsSystemAndFileTimes)
{
    const TDateTime value = EncodeDateTime({2015, 3, 29, 1, 2, 3, 456});
    const SYSTEMTIME system = DateTimeToSystemTime(value);
    EXPECT_EQ(system.wYear, 2015);
    // SYSTEMTIME counts Sunday as 0, one less than DayOfWeek does.
    EXPECT_EQ(system.wDayOfWeek, 0);
    EXPECT_EQ(system.wMilliseconds, 456);
    EXPECT_DOUBLE_EQ(SystemTimeToDateTime(system), value);

    FILETIME fromSystem{};
    // The system's own conversion serves as the reference. It applies no time zone, so equal
    // results show that DateTimeToFileTime does not shift the value either.
    ASSERT_TRUE(SystemTimeToFileTime(&system, &fromSystem));
    const auto fileTime = DateTimeToFileTime(value);
    ASSERT_TRUE(fileTime);
    EXPECT_EQ(fileTime->dwLowDateTime, fromSystem.dwLowDateTime);
    EXPECT_EQ(fileTime->dwHighDateTime, fromSystem.dwHighDateTime);
    EXPECT_DOUBLE_EQ(*FileTimeToDateTime(fromSystem), value);

    EXPECT_DOUBLE_EQ(*FileTimeToDateTime(FILETIME{0, 0}), EncodeDate(1601, 1, 1));
    // A high word of 1 is 2^32 steps of 100 ns, or 429.4967 seconds, cut to 429.496. 1601 lies
    // before day 0, where the fraction's size is the time of day, so a later time means
    // subtracting from the negative day number.
    EXPECT_DOUBLE_EQ(*FileTimeToDateTime(FILETIME{0, 1}), EncodeDate(1601, 1, 1) - 429.496 / 86400);
    // File times with the top bit set are outside what the system converts, and the result is
    // empty.
    EXPECT_FALSE(FileTimeToDateTime(FILETIME{0, 0x80000000}));
    // A FILETIME starts at 1601 and cannot express the day before.
    EXPECT_FALSE(DateTimeToFileTime(EncodeDate(1600, 12, 31)));
    // The three calls read the clock one after the other, so they may differ a little; the
    // tolerance is one second.
    EXPECT_NEAR(Now(), Date() + Time(), 1.0 / 86400);
}

// In a picture, m means the month unless it follows an hour, where it means minutes: hh:mm gives
// 14:05, but d 'of' m ends in the month. The slash stands for the settings' date separator, so
// d/m/yy becomes 2.1.15 in German. An am/pm mark switches the hours to the 12-hour clock, even
// though it comes after them, and midnight then shows as 12.
TEST(DateTimeTest, FormatsPicturesInEachLocale)
{
    const TFormatSettings english = EnglishSettings();
    const TFormatSettings german = GermanSettings();
    const TDateTime value = EncodeDateTime({2015, 1, 2, 14, 5, 9, 7});
    const TDateTime midnight = EncodeDate(2015, 1, 2);
    const struct {
        std::wstring actual, expected;
    } cases[] = {
        {FormatDateTime(L"yyyy-mm-dd_hh-nn-ss", value, english), L"2015-01-02_14-05-09"},
        {FormatDateTime(L"d/m/yy h:n:s.zzz", value, german), L"2.1.15 14:5:9.007"},
        {FormatDateTime(L"dddd, mmmm d", value, german), L"Freitag, Januar 2"},
        {FormatDateTime(L"ddd mmm", value, english), L"Fri Jan"},
        {FormatDateTime(L"hh:mm", value, english), L"14:05"},
        {FormatDateTime(L"h:mm AM/PM|h a/p|hh ampm", value, english), L"2:05 PM|2 p|02 PM"},
        {FormatDateTime(L"h am/pm", midnight, english), L"12 am"},
        {FormatDateTime(L"\"Day\" d 'of' m", value, english), L"Day 2 of 1"},
        {FormatDateTime(L"c", value, english), L"1/2/2015 2:05:09 PM"},
        {FormatDateTime(L"", midnight, german), L"02.01.2015"},
        {FormatDateTime(L"ddddd t", value, german), L"02.01.2015 14:05"},
        {FormatDateTime(L"dddddd", value, german), L"Freitag, 2. Januar 2015"},
        {FormatDateTime(L"tt", value, german), L"14:05:09"},
        {DateToStr(value, english) + L"|" + TimeToStr(value, english), L"1/2/2015|2:05:09 PM"},
        {DateTimeToStr(-1.25, german), L"29.12.1899 06:00:00"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
    EXPECT_THROW(FormatDateTime(L"c", std::nan(""), english), EInvalidOp);
}

// The order of day, month and year comes from ShortDateFormat and the character between them from
// DateSeparator. So 1/2/2015 is 2 January in English but is refused in German, where the separator
// is a full stop.
TEST(DateTimeTest, ParsesTheLocalesDatesAndTimes)
{
    const TFormatSettings english = EnglishSettings();
    const TFormatSettings german = GermanSettings();
    TFormatSettings iso = english;
    // The slash in the pattern is only a placeholder; the text to be parsed has to use the dash
    // set on the next line.
    iso.ShortDateFormat = L"yyyy/mm/dd";
    iso.DateSeparator = L'-';
    const struct {
        const wchar_t* text;
        const TFormatSettings* settings;
        TDateTimeParts parts;
    } cases[] = {
        {L"1/2/2015", &english, {2015, 1, 2}},
        {L" 02.01.2015 ", &german, {2015, 1, 2}},
        {L"2.1.2015 14:05:09", &german, {2015, 1, 2, 14, 5, 9}},
        {L"1/2/2015 2:05 PM", &english, {2015, 1, 2, 14, 5}},
        {L"1/2/2015 12:30 am", &english, {2015, 1, 2, 0, 30}},
        {L"2015-01-02 10:20:30.5", &iso, {2015, 1, 2, 10, 20, 30, 500}},
        {L"3.4.15", &german, {2015, 4, 3}},
    };
    for (const auto& [text, settings, parts] : cases) {
        const auto value = TryStrToDateTime(text, *settings);
        // The assertion stops the test before an empty result is dereferenced.
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(DecodeDateTime(*value), parts) << text;
    }
    EXPECT_DOUBLE_EQ(*TryStrToTime(L"7 PM", english), 19.0 / 24);
    // A time without a date gives only the fraction of a day, here 10.5 / 24, which falls on day
    // 0.
    EXPECT_DOUBLE_EQ(*TryStrToDateTime(L"10:30", german), 10.5 / 24);
    // A date without a year takes the current one, so the expected year has to be read from the
    // clock.
    const int thisYear = DecodeDateTime(Now()).Year;
    EXPECT_EQ(DecodeDateTime(*TryStrToDate(L"24.12", german)).Year, thisYear);
    EXPECT_EQ(DecodeDateTime(*TryStrToDate(L"24.12", german)).Month, 12);

    // Each text must be refused as a whole: a valid beginning is not enough when rubbish, an
    // impossible time or an unfinished time follows. A lone number such as 10 counts as neither a
    // date nor a time.
    for (const wchar_t* bad : {L"", L"2015", L"31.2.2015", L"1.2.2015 25:00", L"1.2.2015 x", L"1/2/2015", L"13 PM",
                               L"10", L"1.2.2015 10:", L"C:\\2015.01.02"})
        EXPECT_FALSE(TryStrToDateTime(bad, german)) << bad;
    try {
        StrToDate(L"31.2.2015", german);
        // Reached only if StrToDate returns, which would mean that 31 February was accepted.
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), L"'31.2.2015' is not a valid date");
    }
    EXPECT_THROW(StrToDateTime(L"x", german), EConvertError);
    EXPECT_THROW(StrToTime(L"25:00", german), EConvertError);
}

// Offsets are minutes east of UTC, so -330 is written as -05:30. The date and time are written as
// they stand and are not shifted by the offset.
TEST(DateTimeTest, Iso8601WithOffset)
{
    const TDateTime value = EncodeDateTime({2015, 1, 2, 10, 20, 30, 45});
    EXPECT_EQ(DateTimeToIso8601(value, 60), L"2015-01-02T10:20:30.045+01:00");
    EXPECT_EQ(DateTimeToIso8601(value, -330), L"2015-01-02T10:20:30.045-05:30");
    // Z is written only when asked for; otherwise a zero offset appears as +00:00.
    EXPECT_EQ(DateTimeToIso8601(value, 0, true), L"2015-01-02T10:20:30.045Z");
    EXPECT_EQ(DateTimeToIso8601(value, 0), L"2015-01-02T10:20:30.045+00:00");

    // The local offset depends on the machine and the date, so the text is not compared with a
    // constant but parsed back and checked against LocalUtcOffsetMinutes.
    const std::wstring local = LocalDateTimeToIso8601(value);
    const auto parsedLocal = TryIso8601ToDateTime(local);
    ASSERT_TRUE(parsedLocal) << local;
    EXPECT_DOUBLE_EQ(parsedLocal->fValue, value);
    EXPECT_EQ(parsedLocal->fOffsetMinutes, LocalUtcOffsetMinutes(value));

    const struct {
        const wchar_t* text;
        TDateTimeParts parts;
        // No value means that the text named no offset, which is different from Z, an offset of 0.
        // Digits after the milliseconds are cut off: .123456 gives 123.
        std::optional<int> offset;
    } cases[] = {
        {L"2015-01-02", {2015, 1, 2}, std::nullopt},
        {L"2015-01-02T10:20", {2015, 1, 2, 10, 20}, std::nullopt},
        {L"2015-01-02 10:20:30Z", {2015, 1, 2, 10, 20, 30}, 0},
        {L"2015-01-02T10:20:30.5+0200", {2015, 1, 2, 10, 20, 30, 500}, 120},
        {L"2015-01-02T10:20:30.123456-07", {2015, 1, 2, 10, 20, 30, 123}, -420},
    };
    for (const auto& [text, parts, offset] : cases) {
        const auto parsed = TryIso8601ToDateTime(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(DecodeDateTime(parsed->fValue), parts) << text;
        EXPECT_EQ(parsed->fOffsetMinutes, offset) << text;
    }
    // Utc subtracts the offset: 00:30 at +01:00 is 23:30 on the previous day, which here also
    // crosses no month but must change the date.
    EXPECT_EQ(DecodeDateTime(TryIso8601ToDateTime(L"2015-01-02T00:30+01:00")->Utc()),
              (TDateTimeParts{2015, 1, 1, 23, 30}));
    for (const wchar_t* bad : {L"", L"2015-1-2", L"2015-02-30", L"2015-01-02T25:00", L"2015-01-02T10:20+19:00",
                               L"2015-01-02T10:20:30.", L"2015-01-02X", L"2015-01-02T10:20 x"})
        EXPECT_FALSE(TryIso8601ToDateTime(bad)) << bad;
}

TEST(DateTimeTest, MomentsWithinOneMillisecondAreTheSame)
{
    // Doubles of this size, about 46384 days, lie less than a microsecond apart, so the fractions
    // of a millisecond used below survive the addition.
    const TDateTime moment = EncodeDate(2026, 12, 28) + EncodeTime(22, 50, 0, 500);
    constexpr double cMillisecond = 1.0 / 86'400'000.0;
    EXPECT_EQ(CompareDateTime(moment, moment + 0.4 * cMillisecond), 0);
    EXPECT_TRUE(SameDateTime(moment, moment - 0.9 * cMillisecond));
    EXPECT_EQ(CompareDateTime(moment, moment + 2 * cMillisecond), -1);
    EXPECT_EQ(CompareDateTime(moment + 2 * cMillisecond, moment), 1);
    EXPECT_FALSE(SameDateTime(moment, moment + 1.5 * cMillisecond));
}

} // namespace zub
