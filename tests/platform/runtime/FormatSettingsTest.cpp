#include <gtest/gtest.h>

#include "platform/runtime/FormatSettings.h"
#include "support/TextSettings.h"

#include <thread>

namespace zub {

TEST(FormatSettingsTest, ReadsWindowsLocalesInOurCodes)
{
    const TFormatSettings german = TFormatSettings::FromLocale(L"de-DE");
    EXPECT_EQ(german.DecimalSeparator, L',');
    EXPECT_EQ(german.ThousandSeparator, L'.');
    EXPECT_EQ(german.DateSeparator, L'.');
    // "dd.MM.yyyy" or "d.M.yyyy" by the system's version: the separator becomes "/", the month "m".
    EXPECT_EQ(german.ShortDateFormat.find_first_not_of(L"dmy/"), std::wstring::npos) << german.ShortDateFormat;
    EXPECT_NE(german.ShortDateFormat.find(L"m/yyyy"), std::wstring::npos) << german.ShortDateFormat;
    EXPECT_EQ(german.LongTimeFormat, L"hh:nn:ss");
    // The long date keeps its own full stop, whatever the date separator becomes.
    EXPECT_EQ(german.LongDateFormat.find(L'/'), std::wstring::npos) << german.LongDateFormat;
    EXPECT_EQ(german.LongMonthNames[2], L"M\u00E4rz");
    EXPECT_EQ(german.LongDayNames[0], L"Sonntag");
    EXPECT_EQ(german.CurrencyString, L"\u20AC");

    const TFormatSettings english = TFormatSettings::FromLocale(L"en-US");
    EXPECT_EQ(english.DecimalSeparator, L'.');
    EXPECT_EQ(english.ShortDateFormat, L"m/d/yyyy");
    EXPECT_EQ(english.LongTimeFormat, L"h:nn:ss ampm");
    EXPECT_EQ(english.LongDayNames[6], L"Saturday");
    EXPECT_EQ(english.ShortMonthNames[11], L"Dec");
    EXPECT_EQ(english.CurrencyString, L"$");
}

TEST(FormatSettingsTest, CurrentStartsFromTheUserLocaleAndCanChange)
{
    // Run with ZUB_TEST_LOCALE, the user locale must really be the one asked for.
    wchar_t asked[32] = {};
    if (GetEnvironmentVariableW(L"ZUB_TEST_LOCALE", asked, 32)) {
        wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SNAME, name, LOCALE_NAME_MAX_LENGTH);
        EXPECT_EQ(std::wstring(name).substr(0, 2), std::wstring(asked).substr(0, 2));
    }
    const TFormatSettings user = TFormatSettings::FromLocale();
    EXPECT_EQ(TFormatSettings::Current()->DecimalSeparator, user.DecimalSeparator);
    EXPECT_EQ(TFormatSettings::Current()->ShortDateFormat, user.ShortDateFormat);
    {
        TFormatSettings changed = *TFormatSettings::Current();
        changed.ShortDateFormat = L"dd.mm.yyyy";
        changed.DateSeparator = L'.';
        TCurrentSettingsScope scope(changed);
        const auto snapshot = TFormatSettings::Current();
        EXPECT_EQ(snapshot->ShortDateFormat, L"dd.mm.yyyy");
        // A snapshot stays valid and unchanged while another thread replaces the settings.
        std::thread([] { TFormatSettings::SetCurrent(GermanSettings()); }).join();
        EXPECT_EQ(snapshot->ShortDateFormat, L"dd.mm.yyyy");
        EXPECT_EQ(TFormatSettings::Current()->DecimalSeparator, L',');
    }
    EXPECT_EQ(TFormatSettings::Current()->ShortDateFormat, user.ShortDateFormat);
}

} // namespace zub
