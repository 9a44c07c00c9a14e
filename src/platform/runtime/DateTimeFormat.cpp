#include "platform/runtime/DateTime.h"

#include "platform/runtime/DateTimeCalendar.h"
#include "platform/runtime/TextCase.h"

#include <cmath>

namespace zub {

using namespace calendar;

namespace {

// ---- FormatDateTime ----

bool StartsWithNoCase(std::wstring_view pText, size_t pIndex, std::wstring_view pWhat)
{
    return pText.size() - pIndex >= pWhat.size() && SameText(pText.substr(pIndex, pWhat.size()), pWhat);
}

bool HasAmPmAfter(std::wstring_view pPicture, size_t pIndex)
{
    for (size_t i = pIndex; i < pPicture.size(); ++i)
        if (StartsWithNoCase(pPicture, i, L"am/pm") || StartsWithNoCase(pPicture, i, L"a/p") ||
            StartsWithNoCase(pPicture, i, L"ampm"))
            return true;
    return false;
}

class TDateFormatter {
public:
    TDateFormatter(TDateTime pValue, const TFormatSettings& pSettings)
        : fSettings(pSettings), fParts(DecodeDateTime(pValue)), fDayOfWeek(DayOfWeek(pValue)),
          fHasTime(fParts.Hour || fParts.Minute || fParts.Second || fParts.Millisecond)
    {
    }

    void Append(std::wstring& pOut, std::wstring_view pPicture, int pDepth)
    {
        if (pDepth > 2)
            return;
        bool afterHour = false;
        size_t i = 0;
        while (i < pPicture.size()) {
            const wchar_t c = pPicture[i];
            const wchar_t upper = AsciiUpper(c);
            size_t run = 1;
            while (i + run < pPicture.size() && AsciiUpper(pPicture[i + run]) == upper)
                ++run;
            bool wasHour = false;
            switch (upper) {
            case L'"':
            case L'\'': {
                const size_t end = pPicture.find(c, i + 1);
                const size_t stop = end == std::wstring_view::npos ? pPicture.size() : end;
                pOut.append(pPicture.substr(i + 1, stop - i - 1));
                i = stop + 1;
                continue;
            }
            case L'C':
                Append(pOut, fSettings.ShortDateFormat, pDepth + 1);
                if (fHasTime) {
                    pOut += L' ';
                    Append(pOut, fSettings.LongTimeFormat, pDepth + 1);
                }
                run = 1;
                break;
            case L'D':
                if (run == 1)
                    pOut += std::to_wstring(fParts.Day);
                else if (run == 2)
                    pOut += Padded(fParts.Day, 2);
                else if (run == 3)
                    pOut += fSettings.ShortDayNames[static_cast<size_t>(fDayOfWeek - 1)];
                else if (run == 4)
                    pOut += fSettings.LongDayNames[static_cast<size_t>(fDayOfWeek - 1)];
                else if (run == 5)
                    Append(pOut, fSettings.ShortDateFormat, pDepth + 1);
                else
                    Append(pOut, fSettings.LongDateFormat, pDepth + 1);
                break;
            case L'M':
                if (afterHour) {
                    run = std::min<size_t>(run, 2);
                    pOut += run == 1 ? std::to_wstring(fParts.Minute) : Padded(fParts.Minute, 2);
                } else if (run <= 2) {
                    pOut += run == 1 ? std::to_wstring(fParts.Month) : Padded(fParts.Month, 2);
                } else {
                    const auto& names = run == 3 ? fSettings.ShortMonthNames : fSettings.LongMonthNames;
                    pOut += names[static_cast<size_t>(fParts.Month - 1)];
                }
                break;
            case L'Y':
                pOut += run <= 2 ? Padded(fParts.Year % 100, 2) : Padded(fParts.Year, 4);
                break;
            case L'E':
                pOut += run == 1 ? std::to_wstring(fParts.Year) : Padded(fParts.Year % 100, 2);
                break;
            case L'H': {
                run = std::min<size_t>(run, 2);
                int hour = fParts.Hour;
                if (HasAmPmAfter(pPicture, i + run)) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                pOut += run == 1 ? std::to_wstring(hour) : Padded(hour, 2);
                wasHour = true;
                break;
            }
            case L'N':
                run = std::min<size_t>(run, 2);
                pOut += run == 1 ? std::to_wstring(fParts.Minute) : Padded(fParts.Minute, 2);
                break;
            case L'S':
                run = std::min<size_t>(run, 2);
                pOut += run == 1 ? std::to_wstring(fParts.Second) : Padded(fParts.Second, 2);
                break;
            case L'Z':
                run = std::min<size_t>(run, 3);
                pOut += run == 1 ? std::to_wstring(fParts.Millisecond) : Padded(fParts.Millisecond, 3);
                break;
            case L'T':
                run = std::min<size_t>(run, 2);
                Append(pOut, run == 1 ? fSettings.ShortTimeFormat : fSettings.LongTimeFormat, pDepth + 1);
                break;
            case L'A': {
                const bool pm = fParts.Hour >= 12;
                if (StartsWithNoCase(pPicture, i, L"am/pm")) {
                    // The mark keeps the letter case in which the picture writes it.
                    pOut.append(pPicture.substr(pm ? i + 3 : i, 2));
                    run = 5;
                } else if (StartsWithNoCase(pPicture, i, L"a/p")) {
                    pOut += pPicture[pm ? i + 2 : i];
                    run = 3;
                } else if (StartsWithNoCase(pPicture, i, L"ampm")) {
                    pOut += pm ? fSettings.TimePMString : fSettings.TimeAMString;
                    run = 4;
                } else {
                    pOut += c;
                    run = 1;
                }
                i += run;
                continue;
            }
            case L'/':
                run = 1;
                if (fSettings.DateSeparator)
                    pOut += fSettings.DateSeparator;
                i += 1;
                continue;
            case L':':
                run = 1;
                if (fSettings.TimeSeparator)
                    pOut += fSettings.TimeSeparator;
                i += 1;
                continue;
            default:
                pOut += c;
                i += 1;
                continue;
            }
            afterHour = wasHour;
            i += run;
        }
    }

private:
    const TFormatSettings& fSettings;
    TDateTimeParts fParts;
    int fDayOfWeek;
    bool fHasTime;
};

} // namespace

std::wstring FormatDateTime(std::wstring_view pPicture, TDateTime pValue)
{
    return FormatDateTime(pPicture, pValue, *TFormatSettings::Current());
}

std::wstring FormatDateTime(std::wstring_view pPicture, TDateTime pValue, const TFormatSettings& pSettings)
{
    TDateFormatter formatter(pValue, pSettings);
    std::wstring result;
    formatter.Append(result, pPicture.empty() ? std::wstring_view(L"c") : pPicture, 0);
    return result;
}

std::wstring DateToStr(TDateTime pValue)
{
    return DateToStr(pValue, *TFormatSettings::Current());
}

std::wstring DateToStr(TDateTime pValue, const TFormatSettings& pSettings)
{
    return FormatDateTime(pSettings.ShortDateFormat, pValue, pSettings);
}

std::wstring TimeToStr(TDateTime pValue)
{
    return TimeToStr(pValue, *TFormatSettings::Current());
}

std::wstring TimeToStr(TDateTime pValue, const TFormatSettings& pSettings)
{
    return FormatDateTime(pSettings.LongTimeFormat, pValue, pSettings);
}

std::wstring DateTimeToStr(TDateTime pValue)
{
    return DateTimeToStr(pValue, *TFormatSettings::Current());
}

std::wstring DateTimeToStr(TDateTime pValue, const TFormatSettings& pSettings)
{
    return FormatDateTime(L"c", pValue, pSettings);
}

} // namespace zub
