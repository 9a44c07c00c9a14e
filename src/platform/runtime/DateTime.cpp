#include "platform/runtime/DateTime.h"

#include "platform/runtime/TextCase.h"

#include <cmath>

namespace zub {

namespace {

constexpr int64_t cMsPerDay = 86400000;
/// 1601-01-01, the start of FILETIME.
constexpr int64_t cFileTimeEpoch = -109205;

/// Days from 1970-01-01 to a Gregorian date (proleptic), for any year.
constexpr int64_t DaysFromCivil(int64_t pYear, unsigned pMonth, unsigned pDay) noexcept
{
    pYear -= pMonth <= 2;
    const int64_t era = (pYear >= 0 ? pYear : pYear - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(pYear - era * 400);
    const unsigned dayOfYear = (153 * (pMonth + (pMonth > 2 ? -3 : 9)) + 2) / 5 + pDay - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

constexpr void CivilFromDays(int64_t pDays, int& pYear, int& pMonth, int& pDay) noexcept
{
    pDays += 719468;
    const int64_t era = (pDays >= 0 ? pDays : pDays - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(pDays - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    pDay = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    pMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    pYear = static_cast<int>(static_cast<int64_t>(yearOfEra) + era * 400 + (pMonth <= 2));
}

constexpr int64_t cDateDelta = -DaysFromCivil(1899, 12, 30);

[[noreturn]] void RaiseInvalidOp()
{
    throw EInvalidOp(L"Invalid floating point operation");
}

/// Calendar day (days since 1899-12-30) and milliseconds of the day.
void Split(TDateTime pValue, int64_t& pDay, int64_t& pMs)
{
    if (!(pValue >= cMinDateTime - 1 && pValue < cMaxDateTime + 1))
        RaiseInvalidOp();
    const double day = std::trunc(pValue);
    pDay = static_cast<int64_t>(day);
    pMs = std::llround(std::fabs(pValue - day) * cMsPerDay);
    if (pMs >= cMsPerDay) {
        pMs -= cMsPerDay;
        ++pDay;
    }
    if (pDay < cMinDateTime || pDay > static_cast<int64_t>(cMaxDateTime))
        RaiseInvalidOp();
}

TDateTime Join(int64_t pDay, int64_t pMs) noexcept
{
    const double time = static_cast<double>(pMs) / cMsPerDay;
    return pDay >= 0 ? static_cast<double>(pDay) + time : static_cast<double>(pDay) - time;
}

std::wstring Padded(int pValue, size_t pWidth)
{
    std::wstring text = std::to_wstring(pValue);
    if (text.size() < pWidth)
        text.insert(0, pWidth - text.size(), L'0');
    return text;
}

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

// ---- parsing ----

class TDateScanner {
public:
    TDateScanner(std::wstring_view pText, const TFormatSettings& pSettings) : fText(pText), fSettings(pSettings) {}

    size_t Position() const noexcept { return fPosition; }
    void SetPosition(size_t pPosition) noexcept { fPosition = pPosition; }
    bool AtEnd() const noexcept { return fPosition >= fText.size(); }

    void SkipBlanks() noexcept
    {
        while (!AtEnd() && fText[fPosition] <= L' ')
            ++fPosition;
    }

    bool Char(wchar_t pChar) noexcept
    {
        SkipBlanks();
        if (AtEnd() || fText[fPosition] != pChar || pChar == L'\0')
            return false;
        ++fPosition;
        return true;
    }

    bool Number(int& pValue, int& pDigits) noexcept
    {
        SkipBlanks();
        pValue = 0;
        pDigits = 0;
        while (!AtEnd() && fText[fPosition] >= L'0' && fText[fPosition] <= L'9') {
            if (pDigits == 9)
                return false;
            pValue = pValue * 10 + (fText[fPosition++] - L'0');
            ++pDigits;
        }
        return pDigits > 0;
    }

    /// The locale's or the English mark; 0 none, 1 AM, 2 PM.
    int AmPm() noexcept
    {
        SkipBlanks();
        const std::wstring_view rest = fText.substr(fPosition);
        const struct {
            std::wstring_view mark;
            int kind;
        } marks[] = {
            {fSettings.TimeAMString, 1}, {fSettings.TimePMString, 2}, {L"AM", 1}, {L"PM", 2}, {L"A", 1}, {L"P", 2}};
        for (const auto& [mark, kind] : marks) {
            if (!mark.empty() && rest.size() >= mark.size() &&
                LocaleCompareText(rest.substr(0, mark.size()), mark) == 0) {
                fPosition += mark.size();
                return kind;
            }
        }
        return 0;
    }

    std::optional<TDateTime> Date()
    {
        enum class TOrder { DMY, MDY, YMD };
        TOrder order = TOrder::MDY;
        for (const wchar_t c : fSettings.ShortDateFormat) {
            const wchar_t upper = AsciiUpper(c);
            if (upper == L'D' || upper == L'M' || upper == L'Y') {
                order = upper == L'D' ? TOrder::DMY : upper == L'M' ? TOrder::MDY : TOrder::YMD;
                break;
            }
        }
        int n1, n2, n3 = 0, d1, d2, d3 = 0;
        if (!Number(n1, d1) || !Char(fSettings.DateSeparator) || !Number(n2, d2))
            return std::nullopt;
        const size_t beforeThird = fPosition;
        const bool three = Char(fSettings.DateSeparator) && Number(n3, d3);
        if (!three)
            fPosition = beforeThird;
        int year, month, day, yearDigits;
        SYSTEMTIME now;
        GetLocalTime(&now);
        if (!three) {
            year = now.wYear;
            yearDigits = 4;
            if (order == TOrder::DMY) {
                day = n1;
                month = n2;
            } else {
                month = n1;
                day = n2;
            }
        } else {
            switch (order) {
            case TOrder::DMY:
                day = n1, month = n2, year = n3, yearDigits = d3;
                break;
            case TOrder::MDY:
                month = n1, day = n2, year = n3, yearDigits = d3;
                break;
            default:
                year = n1, month = n2, day = n3, yearDigits = d1;
                break;
            }
        }
        if (yearDigits <= 2 && year <= 99) {
            const int window = fSettings.TwoDigitYearCenturyWindow;
            const int century = now.wYear - window;
            year += century / 100 * 100;
            if (window > 0 && year < century)
                year += 100;
        }
        return TryEncodeDate(year, month, day);
    }

    std::optional<TDateTime> Time()
    {
        int mark = AmPm();
        int hour, minute = 0, second = 0, millisecond = 0, digits;
        if (!Number(hour, digits))
            return std::nullopt;
        if (Char(fSettings.TimeSeparator)) {
            if (!Number(minute, digits))
                return std::nullopt;
            if (Char(fSettings.TimeSeparator)) {
                if (!Number(second, digits))
                    return std::nullopt;
                if (Char(fSettings.DecimalSeparator)) {
                    // A fraction of a second: ".5" is 500 ms.
                    int fraction;
                    if (!Number(fraction, digits))
                        return std::nullopt;
                    double ms = fraction * std::pow(10.0, 3 - digits);
                    millisecond = static_cast<int>(std::min(999.0, std::floor(ms + 0.5)));
                }
            }
        } else if (mark == 0) {
            // A lone hour is a time only with an AM or PM mark.
            mark = AmPm();
            if (mark == 0)
                return std::nullopt;
        }
        if (mark == 0)
            mark = AmPm();
        if (mark) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = hour % 12 + (mark == 2 ? 12 : 0);
        }
        return TryEncodeTime(hour, minute, second, millisecond);
    }

private:
    std::wstring_view fText;
    const TFormatSettings& fSettings;
    size_t fPosition = 0;
};

[[noreturn]] void RaiseInvalidDate(std::wstring_view pMessage, std::wstring_view pText)
{
    std::wstring message(pMessage);
    message.replace(message.find(L"%s"), 2, pText);
    throw EConvertError(std::move(message));
}

// ---- ISO 8601 ----

bool Digits(std::wstring_view pText, size_t& pIndex, size_t pCount, int& pValue)
{
    if (pText.size() - pIndex < pCount)
        return false;
    pValue = 0;
    for (size_t k = 0; k < pCount; ++k) {
        const wchar_t c = pText[pIndex + k];
        if (c < L'0' || c > L'9')
            return false;
        pValue = pValue * 10 + (c - L'0');
    }
    pIndex += pCount;
    return true;
}

} // namespace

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

std::optional<TDateTime> TryStrToDate(std::wstring_view pText, const TFormatSettings& pSettings)
{
    TDateScanner scanner(pText, pSettings);
    const auto date = scanner.Date();
    scanner.SkipBlanks();
    return date && scanner.AtEnd() ? date : std::nullopt;
}

std::optional<TDateTime> TryStrToTime(std::wstring_view pText, const TFormatSettings& pSettings)
{
    TDateScanner scanner(pText, pSettings);
    const auto time = scanner.Time();
    scanner.SkipBlanks();
    return time && scanner.AtEnd() ? time : std::nullopt;
}

std::optional<TDateTime> TryStrToDateTime(std::wstring_view pText, const TFormatSettings& pSettings)
{
    TDateScanner scanner(pText, pSettings);
    if (const auto date = scanner.Date()) {
        scanner.SkipBlanks();
        if (scanner.AtEnd())
            return date;
        const auto time = scanner.Time();
        scanner.SkipBlanks();
        if (!time || !scanner.AtEnd())
            return std::nullopt;
        return Join(static_cast<int64_t>(*date), std::llround(*time * cMsPerDay));
    }
    return TryStrToTime(pText, pSettings);
}

std::optional<TDateTime> TryStrToDateTime(std::wstring_view pText)
{
    return TryStrToDateTime(pText, *TFormatSettings::Current());
}

TDateTime StrToDate(std::wstring_view pText)
{
    return StrToDate(pText, *TFormatSettings::Current());
}

TDateTime StrToDate(std::wstring_view pText, const TFormatSettings& pSettings)
{
    if (const auto value = TryStrToDate(pText, pSettings))
        return *value;
    RaiseInvalidDate(L"'%s' is not a valid date", pText);
}

TDateTime StrToTime(std::wstring_view pText)
{
    return StrToTime(pText, *TFormatSettings::Current());
}

TDateTime StrToTime(std::wstring_view pText, const TFormatSettings& pSettings)
{
    if (const auto value = TryStrToTime(pText, pSettings))
        return *value;
    RaiseInvalidDate(L"'%s' is not a valid time", pText);
}

TDateTime StrToDateTime(std::wstring_view pText)
{
    return StrToDateTime(pText, *TFormatSettings::Current());
}

TDateTime StrToDateTime(std::wstring_view pText, const TFormatSettings& pSettings)
{
    if (const auto value = TryStrToDateTime(pText, pSettings))
        return *value;
    RaiseInvalidDate(L"'%s' is not a valid date and time", pText);
}

int LocalUtcOffsetMinutes(TDateTime pLocal)
{
    SYSTEMTIME local{};
    SYSTEMTIME utc{};
    try {
        local = DateTimeToSystemTime(pLocal);
    } catch (const EInvalidOp&) {
        local = {};
    }
    if (local.wYear >= 1601 && TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) {
        const double minutes = (SystemTimeToDateTime(local) - SystemTimeToDateTime(utc)) * 1440;
        return static_cast<int>(std::lround(minutes));
    }
    // Outside what the system converts: the zone's standard offset.
    TIME_ZONE_INFORMATION zone{};
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID)
        return 0;
    return -static_cast<int>(zone.Bias);
}

std::wstring DateTimeToIso8601(TDateTime pValue, int pOffsetMinutes, bool pUseZ)
{
    const TDateTimeParts p = DecodeDateTime(pValue);
    std::wstring text = Padded(p.Year, 4) + L'-' + Padded(p.Month, 2) + L'-' + Padded(p.Day, 2) + L'T' +
                        Padded(p.Hour, 2) + L':' + Padded(p.Minute, 2) + L':' + Padded(p.Second, 2) + L'.' +
                        Padded(p.Millisecond, 3);
    if (pOffsetMinutes == 0 && pUseZ)
        return text + L'Z';
    const int offset = std::abs(pOffsetMinutes);
    return text + (pOffsetMinutes < 0 ? L'-' : L'+') + Padded(offset / 60, 2) + L':' + Padded(offset % 60, 2);
}

std::wstring LocalDateTimeToIso8601(TDateTime pLocal)
{
    return DateTimeToIso8601(pLocal, LocalUtcOffsetMinutes(pLocal));
}

std::optional<TIso8601DateTime> TryIso8601ToDateTime(std::wstring_view pText)
{
    while (!pText.empty() && pText.front() <= L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() <= L' ')
        pText.remove_suffix(1);
    size_t i = 0;
    TDateTimeParts parts;
    if (!Digits(pText, i, 4, parts.Year) || i >= pText.size() || pText[i++] != L'-' ||
        !Digits(pText, i, 2, parts.Month) || i >= pText.size() || pText[i++] != L'-' || !Digits(pText, i, 2, parts.Day))
        return std::nullopt;
    TIso8601DateTime result;
    if (i < pText.size() && (pText[i] == L'T' || pText[i] == L't' || pText[i] == L' ')) {
        ++i;
        if (!Digits(pText, i, 2, parts.Hour) || i >= pText.size() || pText[i++] != L':' ||
            !Digits(pText, i, 2, parts.Minute))
            return std::nullopt;
        if (i < pText.size() && pText[i] == L':') {
            ++i;
            if (!Digits(pText, i, 2, parts.Second))
                return std::nullopt;
            if (i < pText.size() && (pText[i] == L'.' || pText[i] == L',')) {
                ++i;
                double scale = 100;
                double ms = 0;
                const size_t start = i;
                for (; i < pText.size() && pText[i] >= L'0' && pText[i] <= L'9'; ++i, scale /= 10)
                    ms += (pText[i] - L'0') * scale;
                if (i == start)
                    return std::nullopt;
                parts.Millisecond = static_cast<int>(std::min(999.0, std::floor(ms + 0.5)));
            }
        }
        if (i < pText.size()) {
            const wchar_t zone = pText[i++];
            if (zone == L'Z' || zone == L'z') {
                result.fOffsetMinutes = 0;
            } else if (zone == L'+' || zone == L'-') {
                int hours = 0;
                int minutes = 0;
                if (!Digits(pText, i, 2, hours))
                    return std::nullopt;
                if (i < pText.size() && pText[i] == L':')
                    ++i;
                if (i < pText.size() && !Digits(pText, i, 2, minutes))
                    return std::nullopt;
                if (hours > 18 || minutes > 59)
                    return std::nullopt;
                result.fOffsetMinutes = (zone == L'-' ? -1 : 1) * (hours * 60 + minutes);
            } else {
                return std::nullopt;
            }
        }
    }
    if (i != pText.size())
        return std::nullopt;
    const auto value = TryEncodeDateTime(parts);
    if (!value)
        return std::nullopt;
    result.fValue = *value;
    return result;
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
