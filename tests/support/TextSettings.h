// Fixed English and German format settings for tests, and a scope that makes settings the current ones.
#pragma once

#include "platform/runtime/FormatSettings.h"

namespace zub {

/// United States English as Windows gives it, written out so that tests do not depend on the machine.
inline TFormatSettings EnglishSettings()
{
    TFormatSettings settings;
    settings.ShortDateFormat = L"m/d/yyyy";
    settings.LongDateFormat = L"dddd, mmmm d, yyyy";
    settings.ShortTimeFormat = L"h:nn ampm";
    settings.LongTimeFormat = L"h:nn:ss ampm";
    settings.CurrencyString = L"$";
    return settings;
}

/// German (Germany) as Windows gives it.
inline TFormatSettings GermanSettings()
{
    TFormatSettings settings;
    settings.DecimalSeparator = L',';
    settings.ThousandSeparator = L'.';
    settings.DateSeparator = L'.';
    settings.ListSeparator = L';';
    settings.ShortDateFormat = L"dd/mm/yyyy";
    settings.LongDateFormat = L"dddd, d. mmmm yyyy";
    settings.ShortTimeFormat = L"hh:nn";
    settings.LongTimeFormat = L"hh:nn:ss";
    settings.TimeAMString = L"";
    settings.TimePMString = L"";
    settings.LongMonthNames = {L"Januar", L"Februar", L"M\u00E4rz", L"April",   L"Mai",      L"Juni",
                               L"Juli",   L"August",  L"September", L"Oktober", L"November", L"Dezember"};
    settings.ShortMonthNames = {L"Jan", L"Feb", L"M\u00E4r", L"Apr", L"Mai", L"Jun",
                                L"Jul", L"Aug", L"Sep",      L"Okt", L"Nov", L"Dez"};
    settings.LongDayNames = {L"Sonntag", L"Montag", L"Dienstag", L"Mittwoch", L"Donnerstag", L"Freitag", L"Samstag"};
    settings.ShortDayNames = {L"So", L"Mo", L"Di", L"Mi", L"Do", L"Fr", L"Sa"};
    settings.CurrencyString = L"\u20AC";
    settings.CurrencyFormat = 3;
    settings.NegCurrFormat = 8;
    return settings;
}

/// Makes pSettings the process-wide settings until the end of the scope.
class TCurrentSettingsScope {
public:
    explicit TCurrentSettingsScope(TFormatSettings pSettings) : fSaved(*TFormatSettings::Current())
    {
        TFormatSettings::SetCurrent(std::move(pSettings));
    }
    TCurrentSettingsScope(const TCurrentSettingsScope&) = delete;
    TCurrentSettingsScope& operator=(const TCurrentSettingsScope&) = delete;
    ~TCurrentSettingsScope() { TFormatSettings::SetCurrent(std::move(fSaved)); }

private:
    TFormatSettings fSaved;
};

} // namespace zub
