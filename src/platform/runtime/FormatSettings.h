// The separators, date and time formats, names and currency rules that number and date texts follow, as one value,
// and the process-wide current value that texts use when no other is given.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// Locale formats as a plain value. Date and time formats use the codes of FormatDateTime (DateTime.h): "/" and ":"
/// in a format stand for DateSeparator and TimeSeparator.
struct TFormatSettings {
    wchar_t DecimalSeparator = L'.';
    wchar_t ThousandSeparator = L',';
    wchar_t DateSeparator = L'/';
    wchar_t TimeSeparator = L':';
    wchar_t ListSeparator = L',';

    std::wstring ShortDateFormat = L"MM/dd/yyyy";
    std::wstring LongDateFormat = L"dddd, MMMM d, yyyy";
    std::wstring ShortTimeFormat = L"hh:nn";
    std::wstring LongTimeFormat = L"hh:nn:ss";
    std::wstring TimeAMString = L"AM";
    std::wstring TimePMString = L"PM";
    /// January first.
    std::array<std::wstring, 12> ShortMonthNames{L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                 L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    std::array<std::wstring, 12> LongMonthNames{L"January",   L"February", L"March",    L"April",
                                                L"May",       L"June",     L"July",     L"August",
                                                L"September", L"October",  L"November", L"December"};
    /// Sunday first.
    std::array<std::wstring, 7> ShortDayNames{L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    std::array<std::wstring, 7> LongDayNames{L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                             L"Thursday", L"Friday", L"Saturday"};
    /// A two-digit year is placed within this many years before now and (100 - this) after.
    int TwoDigitYearCenturyWindow = 50;

    std::wstring CurrencyString = L"\u00A4";
    /// 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $" (the system's LOCALE_ICURRENCY).
    int CurrencyFormat = 0;
    /// 0 to 15, the system's LOCALE_INEGCURR.
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;

    /// Culture-neutral settings (the values above): "." and ",", English names, "MM/dd/yyyy" and "hh:nn:ss".
    /// For stored values.
    static TFormatSettings Invariant() { return {}; }
    /// The settings of a Windows locale, e.g. L"de-DE"; empty names the user's default locale.
    static TFormatSettings FromLocale(std::wstring_view pLocaleName = {});

    /// A snapshot of the process-wide settings, filled from the user's locale on first use. Any thread.
    static std::shared_ptr<const TFormatSettings> Current();
    /// Replaces the process-wide settings; later Current() calls see the new value, running formatters keep theirs.
    static void SetCurrent(TFormatSettings pSettings);
    /// Reads the user's locale again (after a WM_SETTINGCHANGE, or in tests after switching the locale).
    static void ResetCurrent();
};

} // namespace zub
